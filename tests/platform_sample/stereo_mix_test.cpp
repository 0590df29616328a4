/*
 * Checks that maxiMix::stereo splits a signal between two channels with equal-power gains, and
 * that a pan below zero or above one goes to the nearest edge while NaN goes to the centre.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ofxMaxim.h"

TEST(StereoMix, PansWithEqualPowerAndClampsThePan) {
  struct PanCase {
    double pan, left, right;
  };
  const double half = std::sqrt(0.5);
  // Each row keeps left² + right² = 1; at 0.25, for example, the gains are sqrt(0.75) ≈ 0.866 and
  // 0.5.
  const PanCase cases[] = {{0.5, half, half},
                           {0.0, 1.0, 0.0},
                           {1.0, 0.0, 1.0},
                           {0.25, std::sqrt(0.75), 0.5},
                           {-3.0, 1.0, 0.0},
                           {7.0, 0.0, 1.0},
                           {std::numeric_limits<double>::quiet_NaN(), half, half}};
  maxiMix mix;
  for (const PanCase& c : cases) {
    SCOPED_TRACE(c.pan);
    // Filled with 99 so that any channel stereo leaves unwritten fails the comparison.
    double out[2] = {99, 99};
    mix.stereo(-0.8, out, c.pan);
    EXPECT_DOUBLE_EQ(out[0], -0.8 * c.left);
    EXPECT_DOUBLE_EQ(out[1], -0.8 * c.right);
  }
}
