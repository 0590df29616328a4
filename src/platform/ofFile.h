#pragma once
// A file opened as a stream, for code that writes and reads its own binary formats. Relative paths
// resolve in the data folder. Owned by whoever opens it; not shared between threads.

#include <fstream>
#include <string>

class ofFile : public std::fstream {
 public:
  enum Mode {
    ReadOnly,
    WriteOnly,  // creates the file or empties an existing one
  };

  ofFile() = default;

  // False when the file could not be opened.
  bool open(const std::string& path, Mode mode = ReadOnly, bool binaryMode = false);
  bool isOpen() const { return is_open(); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};
