/*
 * Finds a preset's name among listed names: first through findMidiPort's exact or numbered match,
 * then as a case-blind substring once port numbers are trimmed from both sides.
 */
#include "mixer_names.h"

#include <algorithm>
#include <cctype>

#include "midiPort.h"

namespace {

// The cast through unsigned char keeps std::tolower defined for bytes above 127.
std::string lowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// "Traktor Kontrol Z2 MIDI 0" without the " 0" RtMidi adds on Windows; a name without one as it is.
std::string withoutWindowsPortNumber(const std::string& name) {
  size_t at = name.size();
  while (at > 0 && std::isdigit(static_cast<unsigned char>(name[at - 1]))) --at;
  // "Z2 MIDI 0" trims to "Z2 MIDI"; a name without trailing digits, or not preceded by a blank,
  // stays whole.
  if (at == name.size() || at < 2 || name[at - 1] != ' ') return name;
  return name.substr(0, at - 1);
}

}  // namespace

int findMixerName(const std::vector<std::string>& names, const std::string& presetName) {
  // An empty string is a substring of every name, so it would match the first.
  if (presetName.empty()) return -1;
  const int exactOrNumbered = findMidiPort(names, presetName);
  if (exactOrNumbered >= 0) return exactOrNumbered;

  const std::string wanted = lowerCase(withoutWindowsPortNumber(presetName));
  for (size_t i = 0; i < names.size(); ++i) {
    if (lowerCase(withoutClientPortNumbers(names[i])).find(wanted) != std::string::npos) return static_cast<int>(i);
  }
  return -1;
}
