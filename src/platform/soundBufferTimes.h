#pragma once
// How long the sound stream's listeners take per buffer, and how many buffers the interface reported
// late (an input overflow or an output underflow), over every stream one ofSoundStream opened.
//
// Guarding: the audio thread records, any thread reads; every value is one lock-free atomic with
// relaxed order, since each stands alone. Recording neither allocates, blocks nor locks. A stream left
// behind by a close that gave up may still record beside the next stream's thread, so the worst value is
// raised by compare-exchange, never overwritten by a smaller one.

#include <atomic>
#include <cstdint>

// The longest of the durations recorded, in whole microseconds; 0 before the first.
class WorstMicros {
 public:
  void record(uint64_t micros) {
    uint64_t worst = worst_.load(std::memory_order_relaxed);
    while (micros > worst && !worst_.compare_exchange_weak(worst, micros, std::memory_order_relaxed)) {
    }
  }
  uint64_t get() const { return worst_.load(std::memory_order_relaxed); }

 private:
  std::atomic<uint64_t> worst_{0};
  static_assert(std::atomic<uint64_t>::is_always_lock_free, "the audio thread must not lock");
};

// What the stream's audio threads record: the listeners' worst calls and the late buffers.
struct SoundBufferTimings {
  WorstMicros audioIn;
  WorstMicros audioOut;
  std::atomic<uint64_t> xruns{0};
};

// A reading of SoundBufferTimings.
struct ofSoundBufferTimes {
  uint64_t audioInWorstMicros = 0;
  uint64_t audioOutWorstMicros = 0;
  uint64_t xruns = 0;
};
