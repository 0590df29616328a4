#pragma once
// One received MIDI message: its bytes and the fields read from them.

#include <cstddef>
#include <vector>

// The message kind: for channel messages the status byte without its channel, for system messages the
// whole status byte.
enum MidiStatus {
  MIDI_UNKNOWN = 0x00,
  MIDI_NOTE_OFF = 0x80,
  MIDI_NOTE_ON = 0x90,
  MIDI_POLY_AFTERTOUCH = 0xA0,
  MIDI_CONTROL_CHANGE = 0xB0,
  MIDI_PROGRAM_CHANGE = 0xC0,
  MIDI_AFTERTOUCH = 0xD0,
  MIDI_PITCH_BEND = 0xE0,
  MIDI_SYSEX = 0xF0,
  MIDI_TIME_CLOCK = 0xF8,
  MIDI_ACTIVE_SENSING = 0xFE,
};

class ofxMidiMessage {
 public:
  ofxMidiMessage() = default;
  // Reads exactly `size` bytes: a field whose byte the message does not have stays 0, so 1- and 2-byte
  // messages are read safely.
  ofxMidiMessage(const unsigned char* data, size_t size);

  MidiStatus status = MIDI_UNKNOWN;
  int channel = 0;   // 1 to 16 for channel messages, 0 for the others
  int pitch = 0;     // note on and off, poly aftertouch
  int velocity = 0;  // note on and off
  int control = 0;   // control change
  int value = 0;     // control change, program change, aftertouch, poly aftertouch; pitch bend 0 to 16383
  std::vector<unsigned char> bytes;
};
