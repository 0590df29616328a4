#pragma once
// Time since the program started, from a monotonic clock. Splash timing, tap tempo and the jog wheel
// read it; the jog wheel does so on the MIDI thread. Lock-free: the override is one atomic value.

#include <cstdint>

uint64_t ofGetElapsedTimeMillis();
uint64_t ofGetElapsedTimeMicros();

// Tests drive the clock: while an override is set, both functions report it (in microseconds)
// instead of the real time.
void ofSetElapsedTimeOverrideMicros(uint64_t micros);
void ofClearElapsedTimeOverride();
