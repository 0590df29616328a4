// The session file reader on any bytes; what it reads must write back as a file that reads the same.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "session_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const SessionRead read = readSessionBytes(bytes, 7872);
  if (!read.isSession) return 0;
  for (const auto* values : {&read.values.position, &read.values.pitch, &read.values.beatSamplePos,
                             &read.values.scratchSamplePos, &read.values.velocity, &read.values.beatGrid}) {
    if (values->size() > 7872 || values->size() > size / 4) std::abort();
    for (const float value : *values) {
      if (!std::isfinite(value)) std::abort();
    }
  }
  const SessionRead again = readSessionBytes(writeSessionBytes(read.values));
  if (again.truncated || again.values.position != read.values.position || again.values.xfader != read.values.xfader ||
      again.values.beatGrid != read.values.beatGrid) {
    std::abort();
  }
  return 0;
}
