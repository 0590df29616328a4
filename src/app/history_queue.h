#pragma once
// The session history's storage: fixed-capacity queues that never allocate after construction, and the
// one short lock that guards all of them.
//
// The audio thread appends to the queues on every buffer while the main thread trims, clears and copies
// them, so every access happens under one HistoryLock. Each holder keeps it only for a bounded, small
// amount of work (one entry per queue, at most 100 trims per queue, or one copy of the visible window),
// which is why a spinlock serves: the audio thread never waits longer than such a copy takes, and
// neither side ever sleeps or allocates while holding it.

#include <atomic>
#include <cstddef>
#include <iterator>
#include <vector>

class HistoryLock {
 public:
  void lock() {
    while (locked_.test_and_set(std::memory_order_acquire)) {
      // Only the main thread can hold the lock for long enough to matter; the audio thread spins on.
    }
  }
  void unlock() { locked_.clear(std::memory_order_release); }

 private:
  std::atomic_flag locked_ = ATOMIC_FLAG_INIT;
};

// A double-ended queue of at most `capacity` values, oldest first, in one buffer reserved up front.
// Appending to a full queue drops its oldest value first, so a queue that nobody trims stays bounded.
template <typename T>
class HistoryQueue {
 public:
  explicit HistoryQueue(size_t capacity) : values_(capacity) {}

  size_t size() const { return size_; }
  size_t capacity() const { return values_.size(); }
  bool empty() const { return size_ == 0; }

  // Index 0 is the oldest value; the caller keeps index below size().
  const T& operator[](size_t index) const { return values_[slot(index)]; }
  T& operator[](size_t index) { return values_[slot(index)]; }
  const T& back() const { return (*this)[size_ - 1]; }

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;

    const_iterator(const HistoryQueue* queue, size_t index) : queue_(queue), index_(index) {}
    reference operator*() const { return (*queue_)[index_]; }
    const_iterator& operator++() {
      ++index_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++index_;
      return before;
    }
    bool operator==(const const_iterator& other) const { return index_ == other.index_; }
    bool operator!=(const const_iterator& other) const { return index_ != other.index_; }

   private:
    const HistoryQueue* queue_;
    size_t index_;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size_}; }

  void push_back(T value) {
    if (size_ == values_.size()) pop_front();
    values_[slot(size_)] = value;
    ++size_;
  }
  void pop_front() {
    if (size_ == 0) return;
    head_ = (head_ + 1) % values_.size();
    --size_;
  }
  // `count` copies of value, capped at the capacity.
  void assign(size_t count, T value) {
    head_ = 0;
    size_ = count < values_.size() ? count : values_.size();
    for (size_t i = 0; i < size_; ++i) values_[i] = value;
  }
  // Appends the values at indices [from, to) to out.
  void copyRange(size_t from, size_t to, std::vector<T>& out) const {
    for (size_t i = from; i < to; ++i) out.push_back((*this)[i]);
  }

 private:
  size_t slot(size_t index) const { return (head_ + index) % values_.size(); }

  std::vector<T> values_;
  size_t head_ = 0;
  size_t size_ = 0;
};
