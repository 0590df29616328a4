#pragma once
// The bytes an input port delivers, read as one MIDI byte stream, so that what a sender packs into its
// events arrives as whole messages: a message may carry running status (its status byte left out after
// one of the same kind), realtime bytes (clock, start, stop, active sensing) may stand between the bytes
// of another message, and one event may hold several messages or a part of one. Data bytes with no
// status in force (after system exclusive or a system common message, or before any status) and a
// message cut short by the next status byte are no message and are dropped; system exclusive cut short
// so is told.
//
// Not shared: one thread reads the stream.

#include <cstddef>
#include <vector>

class MidiByteStream {
 public:
  // System exclusive is held back up to this many bytes, its end included. One that grows longer (a
  // sender that never ends it) is dropped whole, and so are its further data bytes.
  static constexpr size_t kMaxSysexBytes = 1 << 16;

  struct Message {
    const unsigned char* data = nullptr;
    size_t size = 0;            // 0: the byte completed no message
    bool sysexDropped = false;  // the byte made a system exclusive message too long: it was dropped
    bool sysexCutShort = false;  // the byte, a status byte, came before a system exclusive's end: it was dropped
  };

  // Takes the next byte. Returns the message it completes, with its status byte written out; valid
  // until the next call.
  Message take(unsigned char byte);
  // Forgets any message begun and the running status (a new port's stream starts afresh).
  void reset();

 private:
  // The message gathered, handed out.
  Message completed(bool sysexCutShort);

  std::vector<unsigned char> gathering_;  // the message begun: its status byte, then its data so far
  std::vector<unsigned char> complete_;
  unsigned char realtime_ = 0;
  unsigned char runningStatus_ = 0;  // 0: none in force
  size_t dataBytes_ = 0;             // the data bytes the message begun takes
  bool inSysex_ = false;
};
