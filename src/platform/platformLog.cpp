#include "platformLog.h"

#include <cstdio>

void platformLog(PlatformLogLevel level, const std::string& module, const std::string& message) {
  const char* name = level == PlatformLogLevel::error ? "error" : level == PlatformLogLevel::warning ? "warning" : "notice";
  char padded[16];
  std::snprintf(padded, sizeof padded, "%-7s", name);
  const std::string line = std::string("[") + padded + "] " + module + ": " + message + "\n";
  // One fwrite per line: stdio locks the stream for the call, so lines from threads never interleave.
  std::FILE* out = level == PlatformLogLevel::error ? stderr : stdout;
  std::fwrite(line.data(), 1, line.size(), out);
  std::fflush(out);
}
