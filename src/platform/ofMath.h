#pragma once
// Range mapping and clamping on single-precision values.

#include <cfloat>
#include <cmath>

// Maps value from [inputMin, inputMax] onto [outputMin, outputMax]. Input bounds closer together than
// FLT_EPSILON give outputMin rather than a division by (almost) zero. With clamp the result stays
// between the output bounds, whichever way round they are given.
inline float ofMap(float value, float inputMin, float inputMax, float outputMin, float outputMax,
                   bool clamp = false) {
  if (std::fabs(inputMin - inputMax) < FLT_EPSILON) return outputMin;
  float out = (value - inputMin) / (inputMax - inputMin) * (outputMax - outputMin) + outputMin;
  if (clamp) {
    const float low = outputMin < outputMax ? outputMin : outputMax;
    const float high = outputMin < outputMax ? outputMax : outputMin;
    out = out < low ? low : (out > high ? high : out);
  }
  return out;
}

inline float ofClamp(float value, float min, float max) {
  return value < min ? min : (value > max ? max : value);
}
