#pragma once
// Equal-power stereo panner.

#include <algorithm>
#include <cmath>

class maxiMix {
 public:
  // pan 0 is hard left, 1 hard right, 0.5 the centre, where each side gets input × √0.5. A pan
  // outside 0..1 is clamped; one that is not a number is taken as the centre.
  void stereo(double input, double out[2], double pan) const {
    pan = std::isnan(pan) ? 0.5 : std::clamp(pan, 0.0, 1.0);
    out[0] = input * std::sqrt(1.0 - pan);
    out[1] = input * std::sqrt(pan);
  }
};
