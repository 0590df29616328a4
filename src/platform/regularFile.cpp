#include "regularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "ofLog.h"
#include "ofStringUtils.h"

namespace {

constexpr const char* kMissing = "the file is missing";
constexpr const char* kNotRegular = "not a regular file";

std::string openProblem(int error) {
  return error == ENOENT || error == ENOTDIR ? kMissing : std::strerror(error);
}

// Opens a regular file for reading; -1, with the reason in `error`, when it is not one. Non-blocking, so
// that opening a FIFO returns at once; its type is then seen on the open file, where it cannot change
// any more.
int openRegular(const std::string& path, std::uint64_t& size, std::string& error) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = openProblem(errno);
    return -1;
  }
  struct stat info {};
  const bool described = fstat(fd, &info) == 0;
  if (!described || !S_ISREG(info.st_mode)) {
    error = described ? kNotRegular : std::strerror(errno);
    close(fd);
    return -1;
  }
  size = static_cast<std::uint64_t>(info.st_size);
  return fd;
}

std::string largerThan(std::size_t maxBytes) { return "larger than " + humanByteSize(maxBytes); }

// Appends to contents until it holds `wanted` bytes or the file ends; false, with the reason in `error`,
// when a read fails.
bool readUpTo(int fd, std::size_t wanted, std::string& contents, std::string& error) {
  char buffer[65536];
  while (contents.size() < wanted) {
    const std::size_t left = wanted - contents.size();
    const ssize_t got = read(fd, buffer, left < sizeof buffer ? left : sizeof buffer);
    if (got == 0) return true;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = std::strerror(errno);
      return false;
    }
    contents.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

}  // namespace

std::string regularFileProblem(const std::string& path) {
  struct stat info {};
  if (path.empty()) return kMissing;
  if (stat(path.c_str(), &info) != 0) return openProblem(errno);
  return S_ISREG(info.st_mode) ? "" : kNotRegular;
}

bool isRegularFile(const std::string& path) { return regularFileProblem(path).empty(); }

bool readRegularFile(const std::string& path, std::size_t maxBytes, std::string& contents, std::string& error) {
  contents.clear();
  std::uint64_t size = 0;
  const int fd = openRegular(path, size, error);
  if (fd < 0) return false;
  bool ok = size <= maxBytes;
  if (!ok) error = largerThan(maxBytes);
  // One byte more than allowed tells a file that grew while being read.
  if (ok) ok = readUpTo(fd, maxBytes < SIZE_MAX ? maxBytes + 1 : maxBytes, contents, error);
  if (ok && contents.size() > maxBytes) {
    error = largerThan(maxBytes);
    ok = false;
  }
  close(fd);
  if (!ok) contents.clear();
  return ok;
}

bool readRegularFileStart(const std::string& path, std::size_t headBytes, std::string& head, std::uint64_t& size,
                          std::string& error) {
  head.clear();
  const int fd = openRegular(path, size, error);
  if (fd < 0) return false;
  const bool ok = readUpTo(fd, headBytes, head, error);
  close(fd);
  if (!ok) head.clear();
  return ok;
}

std::string moveAside(const std::string& path, const std::string& label) {
  for (int n = 1; n < 1000; ++n) {
    const std::string aside = path + "." + label + "-" + std::to_string(n);
    struct stat existing {};
    if (lstat(aside.c_str(), &existing) == 0) continue;
    if (std::rename(path.c_str(), aside.c_str()) == 0) return aside;
    ofLogError("moveAside") << "could not keep \"" << path << "\" as \"" << aside << "\": " << std::strerror(errno);
    return "";
  }
  ofLogError("moveAside") << "no free name beside \"" << path << "\"";
  return "";
}
