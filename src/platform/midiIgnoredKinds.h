#pragma once
// The kinds of whole MIDI message an input may be told to hand to no listener: system exclusive,
// timing (time code quarter frames and clock) and active sensing.

struct MidiIgnoredKinds {
  bool sysex = false;
  bool timing = false;
  bool sense = false;

  // Any thread. Whether the whole message beginning with `status` is of an ignored kind.
  bool ignores(unsigned char status) const {
    switch (status) {
      case 0xF0:
        return sysex;
      case 0xF1:
      case 0xF8:
        return timing;
      case 0xFE:
        return sense;
      default:
        return false;
    }
  }
};
