#pragma once
// What MIDI input and output share: which MIDI system to use, listing ports, finding a port by a stored
// name, opening one, and routing RtMidi's errors to the log.

#include <rtmidi/RtMidi.h>

#include <string>
#include <vector>

// The ALSA sequencer where the system has one, else JACK MIDI (machines without sound hardware).
RtMidi::Api midiApiToUse();

// The port name without the " client:port" numbers ALSA appends, which change from run to run.
std::string withoutClientPortNumbers(const std::string& portName);

// The index in `ports` of the port a stored name means: the one of exactly that name, else the first
// that differs from it only in ALSA's client:port numbers; -1 when none does.
int findMidiPort(const std::vector<std::string>& ports, const std::string& storedName);

// Each throws nothing: RtMidi's errors are logged under `module`.
void logMidiErrors(RtMidi& midi, const char* module);
std::vector<std::string> listMidiPorts(RtMidi* midi, const char* module);
void logMidiPorts(const std::vector<std::string>& ports, const char* module);
bool openMidiPort(RtMidi* midi, unsigned int index, const char* ownPortName, const char* module);
void closeMidiPort(RtMidi* midi, const char* module);
