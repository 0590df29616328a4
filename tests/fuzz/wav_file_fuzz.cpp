// Sound files as the sample player loads them, then played at odd speeds: whatever the header claims,
// nothing is read outside the data and every value played is a number, also after a file that did not
// load.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "maxiSample.h"

namespace {

std::string wavPath() {
  static const std::string path = "/tmp/cutgraph-fuzz-wav-" + std::to_string(getpid()) + ".wav";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream file(wavPath(), std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  // One sample loaded again and again, as the program's beat sample is on every change of beat: a file
  // that does not load leaves a sample that still plays (the sound before it, or silence).
  static maxiSample sample;
  sample.load(wavPath(), 0);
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
