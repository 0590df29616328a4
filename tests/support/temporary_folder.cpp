/*
 * Gives each test a fresh mkdtemp folder, file helpers, an environment variable restored on
 * destruction, and a redirection of standard output into a file inside its own folder.
 */
#include "temporary_folder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

TemporaryFolder::TemporaryFolder() {
  std::string pattern = (fs::temp_directory_path() / "cutgraph-test-XXXXXX").string();
  // mkdtemp replaces the trailing XXXXXX in place, so the buffer itself becomes the new path.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing when removal fails.
  fs::remove_all(path_, ignored);
}

std::vector<std::string> TemporaryFolder::names() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(path_)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void writeText(const std::string& path, const std::string& text) {
  // Truncates any existing file; binary mode writes the bytes unchanged.
  std::ofstream(path, std::ios::binary) << text;
}

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

ScopedEnvironment::ScopedEnvironment(const char* name, const char* value) : name_(name) {
  const char* old = std::getenv(name);
  // Kept apart from oldValue_ so the destructor can tell an unset variable from an empty one.
  hadValue_ = old != nullptr;
  if (old) oldValue_ = old;
  if (value) setenv(name, value, 1);
  else unsetenv(name);
}

ScopedEnvironment::~ScopedEnvironment() {
  if (hadValue_) setenv(name_.c_str(), oldValue_.c_str(), 1);
  else unsetenv(name_.c_str());
}

StdoutRecording::StdoutRecording() : savedStdout_(dup(STDOUT_FILENO)) {
  // Flushes before the swap so output already buffered by stdio reaches the old destination, not
  // the recording.
  std::fflush(stdout);
  const int file = open(folder_.file("stdout").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (savedStdout_ < 0 || file < 0 || dup2(file, STDOUT_FILENO) < 0) throw std::runtime_error("cannot record stdout");
  // File descriptor 1 now refers to the file, so this descriptor is no longer needed.
  close(file);
}

StdoutRecording::~StdoutRecording() {
  // Flushes first so buffered output lands in the recording before descriptor 1 is restored.
  std::fflush(stdout);
  dup2(savedStdout_, STDOUT_FILENO);
  close(savedStdout_);
}

std::string StdoutRecording::text() const {
  // Flushes so the file holds what stdio has buffered so far.
  std::fflush(stdout);
  return readText(folder_.file("stdout"));
}
