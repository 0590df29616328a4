#pragma once
// A value handed whole from one writer thread to one reader thread (a triple buffer): the writer fills a
// slot of its own and swaps it into the middle; the reader swaps the middle in when it holds something
// newer. Neither side ever waits for the other, and the reader never sees a value half written.
//
// Guard: publish() from the one writer thread only, read() from the one reader thread only. The
// exchange on `middle_` is acq_rel both ways: its release hands over the slot just written (writer) or
// just finished with (reader), its acquire takes the other side's. T is copied by assignment, so a T
// that allocates would allocate on the reader's side too: keep T plain.

#include <array>
#include <atomic>
#include <cstdint>

template <typename T>
class Published {
 public:
  void publish(const T& value) {
    slots_[back_] = value;
    back_ = middle_.exchange(static_cast<uint8_t>(back_ | kFresh), std::memory_order_acq_rel) & kSlot;
  }

  // The newest value published, or the one read last when nothing newer has come; T{} before any.
  const T& read() {
    if (middle_.load(std::memory_order_relaxed) & kFresh) {
      front_ = middle_.exchange(front_, std::memory_order_acq_rel) & kSlot;
    }
    return slots_[front_];
  }

 private:
  static constexpr uint8_t kSlot = 0x3;
  static constexpr uint8_t kFresh = 0x4;
  std::array<T, 3> slots_{};
  uint8_t back_ = 0;                // writer only
  std::atomic<uint8_t> middle_{1};  // a slot index, with kFresh while the reader has not taken it
  uint8_t front_ = 2;               // reader only
};
