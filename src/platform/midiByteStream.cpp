#include "midiByteStream.h"

namespace {

constexpr unsigned char kSysexStart = 0xF0;
constexpr unsigned char kSysexEnd = 0xF7;
constexpr unsigned char kFirstRealtime = 0xF8;
constexpr unsigned char kFirstSystem = 0xF0;

bool isStatus(unsigned char byte) { return byte & 0x80; }

// Data bytes after a status byte other than system exclusive's.
size_t dataBytesOf(unsigned char status) {
  switch (status & 0xF0) {
    case 0xC0:  // program change
    case 0xD0:  // channel aftertouch
      return 1;
    case 0xF0:
      break;
    default:  // note off and on, poly aftertouch, control change, pitch bend
      return 2;
  }
  switch (status) {
    case 0xF1:  // time code quarter frame
    case 0xF3:  // song select
      return 1;
    case 0xF2:  // song position
      return 2;
    default:  // tune request, and the undefined 0xF4 and 0xF5
      return 0;
  }
}

}  // namespace

MidiByteStream::Message MidiByteStream::take(unsigned char byte) {
  if (byte >= kFirstRealtime) {
    realtime_ = byte;
    return {&realtime_, 1};
  }
  if (isStatus(byte)) {
    // Any status byte ends a message begun, system exclusive included; a system message ends the
    // running status.
    const bool sysexEnds = inSysex_ && byte == kSysexEnd;
    const bool sysexCutShort = inSysex_ && !sysexEnds;
    inSysex_ = byte == kSysexStart;
    runningStatus_ = byte < kFirstSystem ? byte : 0;
    if (sysexEnds) {
      gathering_.push_back(byte);
      return completed(false);
    }
    gathering_.assign(1, byte);
    dataBytes_ = byte == kSysexEnd ? 0 : dataBytesOf(byte);
    if (byte == kSysexEnd) gathering_.clear();  // an end with no start
    if (inSysex_ || dataBytes_ > 0 || gathering_.empty()) return {nullptr, 0, false, sysexCutShort};
    return completed(sysexCutShort);
  } else if (inSysex_) {
    // Room is kept for the closing byte.
    if (gathering_.size() + 1 < kMaxSysexBytes) {
      gathering_.push_back(byte);
      return {};
    }
    // With no status in force, the rest of it is dropped as data bytes without one.
    inSysex_ = false;
    gathering_.clear();
    return {nullptr, 0, true};
  } else {
    if (gathering_.empty()) {
      if (runningStatus_ == 0) return {};  // a data byte with no status in force
      gathering_.assign(1, runningStatus_);
      dataBytes_ = dataBytesOf(runningStatus_);
    }
    gathering_.push_back(byte);
    if (gathering_.size() < 1 + dataBytes_) return {};
  }
  return completed(false);
}

MidiByteStream::Message MidiByteStream::completed(bool sysexCutShort) {
  complete_.swap(gathering_);
  gathering_.clear();
  return {complete_.data(), complete_.size(), false, sysexCutShort};
}

void MidiByteStream::reset() {
  gathering_.clear();
  runningStatus_ = 0;
  dataBytes_ = 0;
  inSysex_ = false;
}
