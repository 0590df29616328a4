#pragma once
// Carries whole MIDI messages from the thread that receives them to the thread that hands them to the
// listeners. One thread pushes, one pops; neither locks, and pushing never allocates, so the receiving
// side may be JACK's process thread.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

class MidiMessageQueue {
 public:
  static constexpr size_t kCapacity = 1 << 16;  // bytes, each message taking 4 more for its length

  // Receiving thread. False when the message does not fit; it is then dropped.
  bool push(const unsigned char* data, size_t size);
  // Delivering thread. False when the queue is empty.
  bool pop(std::vector<unsigned char>& message);

 private:
  void write(size_t at, const unsigned char* data, size_t size);
  void read(size_t at, unsigned char* data, size_t size) const;

  std::array<unsigned char, kCapacity> ring_{};
  // Running byte counts; only the pusher stores `written_` and only the popper stores `read_`, each
  // with release after touching the bytes, and the other side loads it with acquire.
  std::atomic<size_t> written_{0};
  std::atomic<size_t> read_{0};
};
