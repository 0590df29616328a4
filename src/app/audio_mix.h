#pragma once
// The audio output's rules as plain records and pure functions: the crossfader ramp, the scratch gain
// rule, the output channels, and the settings the audio thread works with.

#include <algorithm>
#include <cmath>
#include <limits>

// Entry values of the crossfader queue.
constexpr int kCrossfaderOpen = 127;
constexpr int kCrossfaderClosed = 0;

// In the replay, an inverted session counts 0 as open; live only 127 is open.
inline bool entryIsOpen(int crossfader, bool invertCuts) {
  return invertCuts ? crossfader == kCrossfaderClosed : crossfader == kCrossfaderOpen;
}

// The curve's reading of the same switch: an entry is drawn closed only when it holds the value that
// closes it, so a value that is neither (only a damaged session holds one) is drawn open.
inline bool entryIsClosed(int crossfader, bool invertCuts) {
  return crossfader == (invertCuts ? kCrossfaderOpen : kCrossfaderClosed);
}

// The crossfader gain after one more history entry: a step of `step` towards open (1) or closed (0).
inline float rampedCrossfaderGain(float gain, bool open, float step) {
  const float next = std::clamp(gain + (open ? step : -step), 0.0f, 1.0f);
  // A step that is not a number would hold the gain there for good.
  return std::isfinite(next) ? next : (open ? 1.0f : 0.0f);
}

// The scratch speed smoothed by one more frame.
inline float smoothedSpeed(float smoothed, float speed) {
  return static_cast<float>(0.8 * smoothed + (1.0 - 0.8) * speed);
}

// The scratch sample's gain for a smoothed speed: a quarter of the volume while the record barely
// moves, rising linearly to the full volume at 0.95 of normal speed.
inline float scratchGainFor(float smoothed, float volume) {
  constexpr float kSlow = 0.25f;
  constexpr float kFast = 0.95f;
  const float magnitude = std::fabs(smoothed);
  if (magnitude < kSlow) return kSlow * volume;
  if (magnitude > kFast) return volume;
  return kSlow * volume + (magnitude - kSlow) / (kFast - kSlow) * (volume - kSlow * volume);
}

// A speed the sample players can follow: one that is not finite (a damaged session's pitch) is a
// record standing still, so one bad entry cannot silence the output for good.
inline float finiteSpeed(double speed) {
  return std::fabs(speed) <= std::numeric_limits<float>::max() ? static_cast<float>(speed) : 0.0f;
}

// The settings of the output as the audio thread uses them for one buffer.
struct AudioOutputSettings {
  bool playbackEnabled = false;
  bool cutsActive = true;
  bool invertCuts = false;
  bool loopSession = false;
  bool onboard = true;
  int leftChannel = 1;  // 1-based output channels of the chosen device
  int rightChannel = 2;
  float xfaderCurve = 0.333f;
  float beatVolume = 1.0f;
  float scratchVolume = 0.65f;
  float pitchMultiplier = 1.0f;
  float beatSpeed = 1.0f;
  float scratchRateRatio = 1.0f;
};

// Where a frame's left and right go in an interleaved buffer of `channels` channels: the default
// output's first two channels, or the chosen pair, each held to the channels the buffer has.
struct OutputPair {
  int left = 0;  // 0-based
  int right = 1;
};
inline OutputPair outputPairFor(const AudioOutputSettings& settings, int channels) {
  const int left = settings.onboard ? 1 : settings.leftChannel;
  const int right = settings.onboard ? 2 : settings.rightChannel;
  return {std::clamp(left, 1, channels) - 1, std::clamp(right, 1, channels) - 1};
}
