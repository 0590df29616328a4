/*
 * Decodes a message's status byte and data bytes into the named fields while keeping the raw
 * bytes. System messages get only a status, channel messages also a channel from 1 to 16.
 */
#include "ofxMidiMessage.h"

ofxMidiMessage::ofxMidiMessage(const unsigned char* data, size_t size) : bytes(data, data + size) {
  // A message that starts with a data byte has no status to read it by.
  if (size == 0 || data[0] < 0x80) return;
  // Each field is masked to 7 bits, so it stays within 0..127; an index past size reads as 0.
  const auto dataByte = [&](size_t index) { return index < size ? data[index] & 0x7F : 0; };
  if (data[0] >= 0xF0) {
    status = static_cast<MidiStatus>(data[0]);
    return;
  }
  status = static_cast<MidiStatus>(data[0] & 0xF0);
  channel = (data[0] & 0x0F) + 1;
  switch (status) {
    case MIDI_NOTE_OFF:
    case MIDI_NOTE_ON:
      pitch = dataByte(1);
      velocity = dataByte(2);
      break;
    case MIDI_POLY_AFTERTOUCH:
      pitch = dataByte(1);
      value = dataByte(2);
      break;
    case MIDI_CONTROL_CHANGE:
      control = dataByte(1);
      value = dataByte(2);
      break;
    case MIDI_PROGRAM_CHANGE:
    case MIDI_AFTERTOUCH:
      value = dataByte(1);
      break;
    case MIDI_PITCH_BEND:
      // The low seven bits come first: bytes 0x00 0x40 give 0 | 0x40 << 7 = 8192, the centre.
      value = dataByte(1) | dataByte(2) << 7;
      break;
    default:
      break;
  }
}
