// The frame-rate cap as arithmetic on given times.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ofFramePacer.h"

namespace {

using Clock = ofFramePacer::Clock;
using std::chrono::milliseconds;

double msAfter(Clock::time_point start, Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(t - start).count();
}

// At 50 per second a frame lasts 20 ms. Finishing at 0 gives 20; finishing at 25, after that slot,
// gives the next slot at 40. Finishing at 200 is far past 60, so it returns 200 at once, and the
// next frame is counted from there.
TEST(FramePacerTest, SpacesFramesAtTheTargetRateWithoutCatchingUp) {
  ofFramePacer pacer;
  pacer.setTargetRate(50);
  const Clock::time_point t0;
  EXPECT_NEAR(msAfter(t0, pacer.frameDone(t0)), 20, 1e-3);
  EXPECT_NEAR(msAfter(t0, pacer.frameDone(t0 + milliseconds(25))), 40, 1e-3);  // a quick frame waits
  // Far behind: start at once, then keep the pace from there without a burst of frames.
  EXPECT_NEAR(msAfter(t0, pacer.frameDone(t0 + milliseconds(200))), 200, 1e-3);
  // The next slot is 200 + 20, not one of the slots missed between 60 and 200.
  EXPECT_NEAR(msAfter(t0, pacer.frameDone(t0 + milliseconds(201))), 220, 1e-3);
}

// With the start known, a 300 ms first frame is already past its 20 ms slot and returns at once;
// pacing then continues from 300 (305 gives 320). A 5 ms first frame still waits until 20.
TEST(FramePacerTest, AFirstFrameLongerThanAFrameIsFollowedAtOnceWhenItsStartIsKnown) {
  ofFramePacer pacer;
  pacer.setTargetRate(50);
  const Clock::time_point t0;
  pacer.firstFrameStarts(t0);
  EXPECT_NEAR(msAfter(t0, pacer.frameDone(t0 + milliseconds(300))), 300, 1e-3);
  EXPECT_NEAR(msAfter(t0, pacer.frameDone(t0 + milliseconds(305))), 320, 1e-3);

  ofFramePacer quick;
  quick.setTargetRate(50);
  quick.firstFrameStarts(t0);
  EXPECT_NEAR(msAfter(t0, quick.frameDone(t0 + milliseconds(5))), 20, 1e-3);
}

// Zero, negative, NaN and infinite rates all leave the target at 60, so the first frame waits 1000
// / 60 ≈ 16.667 ms.
TEST(FramePacerTest, ARateThatIsNotPositiveKeepsSixty) {
  for (float rate : {0.0f, -30.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    ofFramePacer pacer;
    pacer.setTargetRate(rate);
    EXPECT_EQ(pacer.getTargetRate(), 60) << rate;
    const Clock::time_point t0;
    EXPECT_NEAR(msAfter(t0, pacer.frameDone(t0)), 1000.0 / 60, 1e-3) << rate;
  }
}

// Before any frame the measured rate reports the target. After 200 frames 25 ms apart it must
// settle within 0.1 of 1000 / 25 = 40.
TEST(FramePacerTest, MeasuresTheRateReached) {
  ofFramePacer pacer;
  pacer.setTargetRate(120);
  EXPECT_EQ(pacer.getMeasuredRate(), 120);
  Clock::time_point t;
  for (int frame = 0; frame < 200; ++frame) {
    pacer.frameDone(t);
    t += milliseconds(25);  // a machine that manages 40 frames per second
  }
  EXPECT_NEAR(pacer.getMeasuredRate(), 40, 0.1);
}

}  // namespace
