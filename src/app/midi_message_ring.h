#pragma once
// The last ten MIDI messages received, shared between the one thread that receives them and the
// threads that read them (the audio thread for every buffer, the main thread for MIDI learn).
//
// Guarding: lock-free and allocation-free. Each message is packed into one 32-bit atomic slot, so a
// reader never sees half a message; the count of messages ever received is an atomic the writer
// advances after it has filled the slot. Readers walk from the newest message back: a message that
// arrives meanwhile can only overwrite the oldest slot, which a reader reaches last, and then it reads
// a message newer than any it has seen, which is still among the last ten. Nobody waits.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "ofxMidiMessage.h"

// The fields of a message the application judges. Status is the message kind without the channel
// (176 for a control change; system messages keep their whole status byte); channel is 1 to 16 for
// channel messages. Only control changes are judged, so value keeps its low eight bits.
struct QueuedMidiMessage {
  int status = 0;
  int channel = 0;
  int control = 0;
  int value = 0;

  bool isControlChange() const { return status == MIDI_CONTROL_CHANGE; }
};

class MidiMessageRing {
 public:
  static constexpr size_t kCapacity = 10;

  // The receiving thread only.
  void push(const QueuedMidiMessage& message) {
    const uint64_t received = received_.load(std::memory_order_relaxed);
    slots_[received % kCapacity].store(pack(message), std::memory_order_relaxed);
    received_.store(received + 1, std::memory_order_release);
  }

  size_t size() const {
    const uint64_t received = received_.load(std::memory_order_acquire);
    return received < kCapacity ? static_cast<size_t>(received) : kCapacity;
  }

  // The newest message for which matches(message) holds; false when none of the last ten does.
  template <class Predicate>
  bool findNewest(Predicate matches, QueuedMidiMessage& found) const {
    const uint64_t received = received_.load(std::memory_order_acquire);
    const uint64_t held = received < kCapacity ? received : kCapacity;
    for (uint64_t back = 1; back <= held; ++back) {
      const QueuedMidiMessage message = unpack(slots_[(received - back) % kCapacity].load(std::memory_order_relaxed));
      if (matches(message)) {
        found = message;
        return true;
      }
    }
    return false;
  }

 private:
  static uint32_t pack(const QueuedMidiMessage& m) {
    return (byte(m.status) << 24) | (byte(m.channel) << 16) | (byte(m.control) << 8) | byte(m.value);
  }
  static QueuedMidiMessage unpack(uint32_t bits) {
    return {static_cast<int>(bits >> 24), static_cast<int>((bits >> 16) & 0xFF), static_cast<int>((bits >> 8) & 0xFF),
            static_cast<int>(bits & 0xFF)};
  }
  static uint32_t byte(int value) { return static_cast<uint32_t>(value) & 0xFFu; }

  std::array<std::atomic<uint32_t>, kCapacity> slots_{};
  std::atomic<uint64_t> received_{0};
};
