#include "settings_numbers.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

const char* afterBlanks(const std::string& text) {
  const char* start = text.c_str();
  while (*start != '\0' && std::isspace(static_cast<unsigned char>(*start))) ++start;
  return start;
}

constexpr unsigned int kLargestBuffer = 512;
constexpr unsigned int kBufferForZero = 256;

}  // namespace

std::optional<int> readLeadingInt(const std::string& text) {
  const char* start = afterBlanks(text);
  errno = 0;
  const long long value = std::strtoll(start, nullptr, 10);
  if (errno == ERANGE || value < INT_MIN || value > INT_MAX) return std::nullopt;
  return static_cast<int>(value);
}

std::optional<double> readLeadingReal(const std::string& text) {
  const char* start = afterBlanks(text);
  errno = 0;
  const double value = std::strtod(start, nullptr);
  if (errno == ERANGE && std::fabs(value) > 1.0) return std::nullopt;  // too large; tiny values read as 0
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

unsigned char colourChannelFromInt(std::optional<int> value) {
  if (!value || *value < -32768 || *value > 32767) return 0;
  return static_cast<unsigned char>(*value & 0xFF);
}

unsigned int soundBufferSize(unsigned int frames) {
  if (frames == 0) return kBufferForZero;
  if (frames >= kLargestBuffer) return kLargestBuffer;
  unsigned int size = 1;
  while (size < frames) size *= 2;
  return size;
}
