// Sound files as the sample player loads them, then played at odd speeds: whatever the header claims,
// nothing is read outside the data and every value played is a number, also after a file that did not
// load.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "input_file.h"
#include "maxiSample.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string wavPath = processFile("wav", ".wav");
  writeInput(wavPath, data, size);
  // One sample loaded again and again, as the program's beat sample is on every change of beat: a file
  // that does not load leaves a sample that still plays (the sound before it, or silence).
  static maxiSample sample;
  sample.load(wavPath, 0);
  for (const double speed : {1.0, -1.0, 0.5, 2.75, -3.5, 1e9}) {
    for (int i = 0; i < 64; ++i) {
      if (!std::isfinite(sample.play(speed))) std::abort();
    }
  }
  sample.setPosition(1.0);
  for (int i = 0; i < 8; ++i) sample.playOnce();
  sample.getLength();
  return 0;
}
