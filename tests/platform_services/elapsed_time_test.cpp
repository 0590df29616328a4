/*
 * Checks the elapsed-time clock. A test can set it to a chosen microsecond count, and the real
 * clock starts near zero at program start and never goes back between reads.
 */
#include <gtest/gtest.h>

#include "ofElapsedTime.h"

namespace {

TEST(ElapsedTime, TestsCanDriveTheClock) {
  ofSetElapsedTimeOverrideMicros(5'000'999);
  EXPECT_EQ(ofGetElapsedTimeMicros(), 5'000'999u);
  EXPECT_EQ(ofGetElapsedTimeMillis(), 5'000u);  // whole milliseconds, truncated
  ofSetElapsedTimeOverrideMicros(5'001'000);
  EXPECT_EQ(ofGetElapsedTimeMillis(), 5'001u);
  // Left set, the override would hold the clock still for every later test.
  ofClearElapsedTimeOverride();
}

TEST(ElapsedTime, RealClockCountsFromProgramStartAndNeverGoesBack) {
  const uint64_t first = ofGetElapsedTimeMicros();
  EXPECT_LT(first, 60'000'000u) << "a test program is minutes old at most";
  uint64_t previous = first;
  for (int i = 0; i < 1000; ++i) {
    const uint64_t now = ofGetElapsedTimeMicros();
    ASSERT_GE(now, previous);
    previous = now;
  }
  // Millis is read first, so it cannot exceed a later micros reading divided by 1000.
  EXPECT_LE(ofGetElapsedTimeMillis(), ofGetElapsedTimeMicros() / 1000);
}

}  // namespace
