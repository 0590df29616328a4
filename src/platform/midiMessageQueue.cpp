/*
 * Each message sits in the byte ring as a 4-byte length and then its bytes. Positions are running
 * byte counts, reduced modulo kCapacity only where bytes are copied, so written minus read is the
 * bytes in use.
 */
#include "midiMessageQueue.h"

#include <cstring>

bool MidiMessageQueue::push(const unsigned char* data, size_t size) {
  const size_t at = written_.load(std::memory_order_relaxed);
  const size_t used = at - read_.load(std::memory_order_acquire);
  // With 65530 bytes in use, a 3-byte message needs 7 but only 6 remain, so it is dropped whole.
  if (size > UINT32_MAX || sizeof(uint32_t) + size > kCapacity - used) return false;
  const uint32_t length = static_cast<uint32_t>(size);
  write(at, reinterpret_cast<const unsigned char*>(&length), sizeof length);
  write(at + sizeof length, data, size);
  // Published only after both copies, so the popper never reads unwritten bytes.
  written_.store(at + sizeof length + size, std::memory_order_release);
  return true;
}

bool MidiMessageQueue::pop(std::vector<unsigned char>& message) {
  const size_t at = read_.load(std::memory_order_relaxed);
  if (at == written_.load(std::memory_order_acquire)) return false;
  uint32_t length = 0;
  read(at, reinterpret_cast<unsigned char*>(&length), sizeof length);
  message.resize(length);
  read(at + sizeof length, message.data(), length);
  read_.store(at + sizeof length + length, std::memory_order_release);
  return true;
}

void MidiMessageQueue::write(size_t at, const unsigned char* data, size_t size) {
  if (size == 0) return;
  const size_t start = at % kCapacity;
  // A copy past the ring's end splits: at 65534, 4 bytes go 2 at the end, 2 from index 0.
  const size_t first = size < kCapacity - start ? size : kCapacity - start;
  std::memcpy(ring_.data() + start, data, first);
  std::memcpy(ring_.data(), data + first, size - first);
}

void MidiMessageQueue::read(size_t at, unsigned char* data, size_t size) const {
  if (size == 0) return;
  const size_t start = at % kCapacity;
  const size_t first = size < kCapacity - start ? size : kCapacity - start;
  std::memcpy(data, ring_.data() + start, first);
  std::memcpy(data + first, ring_.data(), size - first);
}
