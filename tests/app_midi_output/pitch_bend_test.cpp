// The pitch bend for a record velocity, with its dead zone around the 33 rpm velocity.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "pitch_bend.h"

namespace {

TEST(PitchBend, VelocityMapsOntoTheBendAroundItsDeadZone) {
  struct Case {
    float velocity;
    double rpm33;
    double smoothing;
    int bend;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {5.3f, 5.3, 0.5, 8192},    {5.0f, 5.3, 0.5, 8192},   {5.79f, 5.3, 0.5, 8192},  // the dead zone
      {4.7f, 5.3, 0.5, 7264},    // below it: 4.7 / 5.3 of 8192
      {0.0f, 5.3, 0.5, 0},       {2.65f, 5.3, 0.5, 4096},  {5.8f, 5.3, 0.5, 8803},
      {12.0f, 5.3, 0.5, 16383},  {40.0f, 5.3, 0.5, 16383},
      {-5.8f, 5.3, 0.5, 8803},   {-2.65f, 5.3, 0.5, 4096}, {-40.0f, 5.3, 0.5, 16383},  // backwards
      {5.31f, 5.3, 0.0, 8204},   {5.3f, 5.3, 0.0, 8192},   // no dead zone
      {12.5f, 12.0, 0.5, 8192},  // input bounds that coincide give the lower output bound
      {14.0f, 13.0, 0.5, 8192},  // a 33 rpm velocity above full bend
      {nan, 5.3, 0.5, 8192},     {inf, 5.3, 0.5, 16383},   {3.0f, 5.3, nan, 8192},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pitchBendValueFor(c.velocity, c.rpm33, c.smoothing), c.bend)
        << "velocity " << c.velocity << ", 33 rpm " << c.rpm33 << ", smoothing " << c.smoothing;
  }
}

}  // namespace
