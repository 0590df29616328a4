/*
 * Turns audio device names into labels that tell apart devices sharing a name, and maps a stored
 * label back to devices. audioDevicesForName tries labels first, then name matching, then the name
 * with a " (N)" suffix removed.
 */
#include "audio_device_labels.h"

#include <cctype>

namespace {

// The name before a trailing " (N)" with N a number of 2 or more; empty when there is none.
std::string nameBeforeCopyNumber(const std::string& label) {
  const size_t open = label.rfind(" (");
  if (open == std::string::npos || label.back() != ')') return "";
  // For "Mic (2)": open is 3, size 7, so one character, "2", is taken.
  const std::string digits = label.substr(open + 2, label.size() - open - 3);
  // At most three digits and no leading zero, so "(0)" or "(007)" is kept as part of the name.
  if (digits.empty() || digits.size() > 3 || digits[0] == '0') return "";
  for (const char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return "";
  }
  // audioDeviceLabel never writes " (1)", so that suffix is taken as part of the name.
  return digits == "1" ? "" : label.substr(0, open);
}

}  // namespace

std::string audioDeviceLabel(const std::vector<ofSoundDevice>& devices, const ofSoundDevice& device) {
  const int index = ofSameNameIndex(devices, device);
  // Index 0 is the first of its name and keeps it bare; index 1 gets " (2)".
  return index == 0 ? device.name : device.name + " (" + std::to_string(index + 1) + ")";
}

std::vector<ofSoundDevice> audioDevicesForName(const std::vector<ofSoundDevice>& devices, const std::string& stored) {
  for (const ofSoundDevice& device : devices) {
    if (audioDeviceLabel(devices, device) == stored) return {device};
  }
  std::vector<ofSoundDevice> matching = ofMatchingSoundDevices(devices, stored);
  const std::string name = nameBeforeCopyNumber(stored);
  if (matching.empty() && !name.empty()) matching = ofMatchingSoundDevices(devices, name);
  return matching;
}
