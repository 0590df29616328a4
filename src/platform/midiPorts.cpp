/*
 * Shared helpers for MIDI input and output built around an RtMidi object: choosing ALSA or JACK,
 * listing and logging port names, matching a stored port name against the current list, and
 * opening and closing a port. Each call that reaches RtMidi catches exceptions and logs them under
 * the caller's module name, so none passes on. A null RtMidi pointer gives an empty list, false or
 * no action. The index findMidiPort returns refers into a list such as listMidiPorts builds, which
 * is the index openMidiPort takes.
 */
#include "midiPorts.h"

#include <unistd.h>

#include <cctype>

#include "platformLog.h"

namespace {

// Debug warnings are dropped, warnings are logged as warnings and every other type as an error.
// `module` comes back as the user data given to logMidiErrors.
void logRtMidiError(RtMidiError::Type type, const std::string& text, void* module) {
  if (type == RtMidiError::DEBUG_WARNING) return;
  platformLog(type == RtMidiError::WARNING ? PlatformLogLevel::warning : PlatformLogLevel::error,
              static_cast<const char*>(module), text);
}

void logFailure(const char* module, const char* what, const std::exception& e) {
  platformLog(PlatformLogLevel::error, module, std::string(what) + ": " + e.what());
}

}  // namespace

// The sequencer device node is only tested for existence; if it is missing, JACK is used.
RtMidi::Api midiApiToUse() { return access("/dev/snd/seq", F_OK) == 0 ? RtMidi::LINUX_ALSA : RtMidi::UNIX_JACK; }

std::string withoutClientPortNumbers(const std::string& portName) {
  // The suffix is a blank, digits, a colon and digits.
  size_t at = portName.size();
  // Moves `at` left over the run of digits that ends just before it, and reports whether it passed
  // at least one digit.
  const auto skipDigits = [&] {
    const size_t end = at;
    while (at > 0 && std::isdigit(static_cast<unsigned char>(portName[at - 1]))) --at;
    return at < end;
  };
  // There must be a port number preceded by a colon. Anything else, including a name made only of
  // digits, is returned unchanged.
  if (!skipDigits() || at == 0 || portName[at - 1] != ':') return portName;
  --at;
  if (!skipDigits() || at == 0 || portName[at - 1] != ' ') return portName;
  // For "Synth 20:0": the first skip stops at 9 before "0", the colon moves it to 8, the second
  // skip stops at 6 before "20", and the blank at 5 gives "Synth".
  return portName.substr(0, at - 1);
}

// Every exact match is tried before any numbers are stripped. A port whose name matches exactly
// therefore wins over one that differs only in its numbers. Among loose matches, the first in the
// list wins.
int findMidiPort(const std::vector<std::string>& ports, const std::string& storedName) {
  for (size_t i = 0; i < ports.size(); ++i) {
    if (ports[i] == storedName) return static_cast<int>(i);
  }
  const std::string stored = withoutClientPortNumbers(storedName);
  for (size_t i = 0; i < ports.size(); ++i) {
    if (withoutClientPortNumbers(ports[i]) == stored) return static_cast<int>(i);
  }
  return -1;
}

// RtMidi keeps the pointer rather than the characters, so `module` has to stay valid for as long
// as errors can be reported.
void logMidiErrors(RtMidi& midi, const char* module) {
  // With a handler set RtMidi reports through it instead of printing and throwing.
  midi.setErrorCallback(&logRtMidiError, const_cast<char*>(module));
}

std::vector<std::string> listMidiPorts(RtMidi* midi, const char* module) {
  std::vector<std::string> ports;
  if (!midi) return ports;
  try {
    const unsigned int count = midi->getPortCount();
    // Names read before an exception stay in the list, so a failure part way through yields a
    // partial list.
    for (unsigned int i = 0; i < count; ++i) ports.push_back(midi->getPortName(i));
  } catch (const std::exception& e) {
    logFailure(module, "listing ports", e);
  }
  return ports;
}

void logMidiPorts(const std::vector<std::string>& ports, const char* module) {
  platformLog(PlatformLogLevel::notice, module, std::to_string(ports.size()) + " ports available");
  for (size_t i = 0; i < ports.size(); ++i) {
    platformLog(PlatformLogLevel::notice, module, std::to_string(i) + ": " + ports[i]);
  }
}

bool openMidiPort(RtMidi* midi, unsigned int index, const char* ownPortName, const char* module) {
  if (!midi) return false;
  try {
    midi->openPort(index, ownPortName);
    // The result comes from isPortOpen, which also covers a failure that went to the error
    // callback instead of throwing.
    return midi->isPortOpen();
  } catch (const std::exception& e) {
    logFailure(module, "opening a port", e);
    return false;
  }
}

void closeMidiPort(RtMidi* midi, const char* module) {
  if (!midi) return;
  try {
    midi->closePort();
  } catch (const std::exception& e) {
    logFailure(module, "closing the port", e);
  }
}
