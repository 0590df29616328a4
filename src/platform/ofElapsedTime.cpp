/*
 * Measures time from a steady-clock point taken during static initialisation, unless an atomic
 * override value is set.
 */
#include "ofElapsedTime.h"

#include <atomic>
#include <chrono>
#include <limits>

namespace {

using Clock = std::chrono::steady_clock;

// Taken during static initialisation, before main runs.
const Clock::time_point programStart = Clock::now();

// The largest value marks "no override", so setting an override to it is the same as clearing it.
constexpr uint64_t noOverride = std::numeric_limits<uint64_t>::max();
std::atomic<uint64_t> overrideMicros{noOverride};

}  // namespace

uint64_t ofGetElapsedTimeMicros() {
  const uint64_t forced = overrideMicros.load();
  if (forced != noOverride) return forced;
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - programStart).count();
}

// Truncates: 1999 microseconds reads as 1 millisecond.
uint64_t ofGetElapsedTimeMillis() { return ofGetElapsedTimeMicros() / 1000; }

void ofSetElapsedTimeOverrideMicros(uint64_t micros) { overrideMicros = micros; }
void ofClearElapsedTimeOverride() { overrideMicros = noOverride; }
