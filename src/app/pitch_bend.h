#pragma once
// The pitch bend that follows the record: none (8192) while the record runs within `smoothing` of its
// 33 rpm velocity, the bend up to 16383 at 12 record milliseconds per buffer and down to 0 at a
// standstill. The record's direction is ignored. Values the maths cannot place (not a number) bend
// nothing.

#include <cmath>

#include "ofMath.h"

constexpr int kPitchBendCentre = 8192;
constexpr int kPitchBendTop = 16383;
// The velocity, in record milliseconds per buffer, of full bend up.
constexpr float kFullBendVelocity = 12.0f;

inline int pitchBendValueFor(float velocity, double rpm33Velocity, double smoothing) {
  const float speed = std::fabs(velocity);
  const auto c = static_cast<float>(rpm33Velocity);
  if (speed >= rpm33Velocity + smoothing) {
    return static_cast<int>(ofMap(speed, c, kFullBendVelocity, kPitchBendCentre, kPitchBendTop, true));
  }
  if (speed < rpm33Velocity - smoothing) {
    return static_cast<int>(ofMap(speed, 0.0f, c, 0.0f, kPitchBendCentre, true));
  }
  return kPitchBendCentre;
}
