#pragma once
// Waits for something another thread does, with a deadline so a fault fails the test instead of
// hanging it. The deadline is one only a hang reaches, never a measure of speed: a busy machine is slow.

#include <chrono>
#include <thread>

// What a step may take before the test calls it a hang, as tests/support/wait-for.bash's scripts do.
constexpr std::chrono::seconds kHangLimit{60};

template <class Predicate>
bool waitUntil(Predicate done, std::chrono::milliseconds timeout = kHangLimit) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}
