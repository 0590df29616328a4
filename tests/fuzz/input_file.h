#pragma once
// For targets whose code reads files: the input written where that code reads it.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

// A file of this process alone, so targets may run side by side: /tmp/cutgraph-fuzz-<name>-<pid><extension>.
inline std::string processFile(const std::string& name, const std::string& extension) {
  return "/tmp/cutgraph-fuzz-" + name + "-" + std::to_string(getpid()) + extension;
}

inline void writeInput(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}
