#pragma once
// The session history's storage: one ring of entries, one column per history queue, handed between the
// audio thread and the main thread without either ever waiting for the other.
//
// - The audio thread is the only appender. It writes the values of the slot past the newest entry and
//   then publishes the new end (release). A full ring takes no new entry: the audio thread counts it as
//   dropped instead, and the main thread reports the count (takeDropped).
// - The main thread alone moves the start: trimming hands the oldest slots back to the audio thread,
//   which reads the start (acquire) before it writes a slot, so it never writes a slot the main thread
//   may still read. The main thread also overwrites values inside [start, end) (clearing, opening a
//   session), never the slot being appended.
// - Values are relaxed atomics: the audio thread may read an entry for the replay while the main thread
//   overwrites it, and sees either whole value, the old or the new.
//
// Entries are numbered from the first ever appended, so an entry keeps its number while the start moves;
// a history index (0 the oldest entry) is that number minus the start.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

class HistoryRing {
 public:
  // Room for about six minutes of 256-frame buffers at 44.1 kHz while the main thread does not trim
  // (a file dialog held open).
  static constexpr size_t kCapacity = 65536;
  static_assert((kCapacity & (kCapacity - 1)) == 0, "slots are taken by masking");

  // The entries [start, end) at one moment; index i of it is entry start + i.
  struct View {
    uint64_t start = 0;
    uint64_t end = 0;
    size_t size() const { return static_cast<size_t>(end - start); }
    bool empty() const { return end == start; }
    uint64_t entry(size_t index) const { return start + index; }
  };

  static size_t slot(uint64_t entry) { return static_cast<size_t>(entry & (kCapacity - 1)); }

  // Any thread.
  View view() const {
    // The start never passes the end: the main thread moves it only up to an end it has read, and the
    // end only grows. Either thread sees a start it or the other wrote, never one past its end.
    const uint64_t end = end_.load(std::memory_order_acquire);
    return {start_.load(std::memory_order_acquire), end};
  }
  size_t size() const { return view().size(); }

  // Audio thread: the number of the entry to write next, or false when the ring is full (the entry is
  // counted as dropped). Write every column at that entry, then publish().
  bool beginAppend(uint64_t& entry) {
    entry = end_.load(std::memory_order_relaxed);
    if (entry - start_.load(std::memory_order_acquire) >= kCapacity) {
      dropped_.fetch_add(1, std::memory_order_relaxed);
      return false;
    }
    return true;
  }
  void publish(uint64_t entry) { end_.store(entry + 1, std::memory_order_release); }

  // Main thread: drops the `count` oldest entries (no more than there are).
  void dropOldest(size_t count) {
    const View now = view();
    start_.store(now.start + (count < now.size() ? count : now.size()), std::memory_order_release);
  }
  // Main thread: the history becomes the newest `count` entries up to the end, taking older slots back
  // when it holds fewer; the caller then writes every entry it took back. Returns the new view.
  View keepNewest(size_t count) {
    const uint64_t end = end_.load(std::memory_order_acquire);
    if (count > kCapacity / 2) count = kCapacity / 2;
    // Entries are numbered from kCapacity, so there is always room to take slots back.
    start_.store(end - count, std::memory_order_release);
    return {end - count, end};
  }
  // Main thread: entries the audio thread could not append since the last call.
  uint64_t takeDropped() { return dropped_.exchange(0, std::memory_order_relaxed); }

 private:
  std::atomic<uint64_t> start_{kCapacity};
  std::atomic<uint64_t> end_{kCapacity};
  std::atomic<uint64_t> dropped_{0};
};

// One history queue: a column of the ring's entries, read like a double-ended queue by history index.
template <typename T>
class HistoryColumn {
 public:
  explicit HistoryColumn(const HistoryRing& ring) : ring_(ring), values_(new std::atomic<T>[HistoryRing::kCapacity]) {
    static_assert(std::atomic<T>::is_always_lock_free, "the audio thread must never take a lock");
    for (size_t i = 0; i < HistoryRing::kCapacity; ++i) values_[i].store(T{}, std::memory_order_relaxed);
  }
  HistoryColumn(const HistoryColumn&) = delete;
  HistoryColumn& operator=(const HistoryColumn&) = delete;

  // By entry number, any thread; the caller keeps it inside a view it took.
  T at(uint64_t entry) const { return values_[HistoryRing::slot(entry)].load(std::memory_order_relaxed); }
  void write(uint64_t entry, T value) { values_[HistoryRing::slot(entry)].store(value, std::memory_order_relaxed); }

  // By history index, as the queues are read on the main thread, which alone moves the start: index 0 is
  // the oldest entry, and the caller keeps the index below size().
  size_t size() const { return ring_.size(); }
  bool empty() const { return size() == 0; }
  T operator[](size_t index) const { return at(ring_.view().entry(index)); }
  void set(size_t index, T value) { write(ring_.view().entry(index), value); }
  T back() const { return at(ring_.view().end - 1); }

  // Appends the entries [from, to) of `view` to out.
  void copyRange(const HistoryRing::View& view, size_t from, size_t to, std::vector<T>& out) const {
    for (size_t i = from; i < to; ++i) out.push_back(at(view.entry(i)));
  }

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = T;

    const_iterator(const HistoryColumn* column, uint64_t entry) : column_(column), entry_(entry) {}
    T operator*() const { return column_->at(entry_); }
    const_iterator& operator++() {
      ++entry_;
      return *this;
    }
    bool operator==(const const_iterator& other) const { return entry_ == other.entry_; }
    bool operator!=(const const_iterator& other) const { return entry_ != other.entry_; }

   private:
    const HistoryColumn* column_;
    uint64_t entry_;
  };
  // Over the entries as they stand when begin() is called; main thread.
  const_iterator begin() const { return {this, ring_.view().start}; }
  const_iterator end() const { return {this, ring_.view().end}; }

 private:
  const HistoryRing& ring_;
  std::unique_ptr<std::atomic<T>[]> values_;
};
