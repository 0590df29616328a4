#pragma once
// A fresh folder for one test, removed with everything in it when the test ends.

#include <string>
#include <vector>

class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  std::vector<std::string> names() const;  // what the folder holds, sorted

 private:
  std::string path_;
};

void writeText(const std::string& path, const std::string& text);
std::string readText(const std::string& path);

// Sets an environment variable for the life of the object, then puts back what was there.
class ScopedEnvironment {
 public:
  // A null value unsets the variable.
  ScopedEnvironment(const char* name, const char* value);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::string name_;
  bool hadValue_;
  std::string oldValue_;
};

// Standard output sent to a file for the life of the object, readable while it records, so a test can
// wait for a line another thread logs without a moment in which that line escapes the recording.
class StdoutRecording {
 public:
  StdoutRecording();
  ~StdoutRecording();  // standard output goes where it went before
  StdoutRecording(const StdoutRecording&) = delete;
  StdoutRecording& operator=(const StdoutRecording&) = delete;

  std::string text() const;  // everything written since the recording began

 private:
  TemporaryFolder folder_;
  int savedStdout_;
};
