#pragma once
// The 1-based channel pairs the user chooses against the channels the running device has, as pure
// functions: the pair a stream uses is held to the device's channels, while the chosen pair is kept as
// chosen (and saved so), and the user is told when the two differ.

#include <algorithm>
#include <string>

// The channel a stream of `channels` channels uses for the 1-based `chosen` one: 0 and below read as
// the first, past the last as the last.
inline int usedChannel(int chosen, int channels) { return std::clamp(chosen, 1, std::max(1, channels)); }

// What the user is told when a device of `channels` channels lacks one of the chosen pair; empty when
// it has both or no stream runs (channels 0). `direction` is "input" or "output".
inline std::string missingChannelsText(const std::string& direction, int left, int right, int channels) {
  if (channels <= 0) return "";
  const int usedLeft = usedChannel(left, channels);
  const int usedRight = usedChannel(right, channels);
  if (usedLeft == left && usedRight == right) return "";
  return "The audio device has " + std::to_string(channels) + " " + direction + " channel" +
         (channels == 1 ? "" : "s") + ", so the chosen " + direction + " channels " + std::to_string(left) +
         " and " + std::to_string(right) + " are not there: " + std::to_string(usedLeft) + " and " +
         std::to_string(usedRight) + " are used instead. The choice is kept for a device that has them.";
}
