#include "regularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "ofLog.h"

bool isRegularFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool readRegularFile(const std::string& path, std::size_t maxBytes, std::string& contents, std::string& error) {
  contents.clear();
  // Non-blocking, so that opening a FIFO returns at once; its type is then seen on the open file, where
  // it cannot change any more.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  struct stat info {};
  bool ok = fstat(fd, &info) == 0;
  if (!ok) {
    error = std::strerror(errno);
  } else if (!S_ISREG(info.st_mode)) {
    error = "not a regular file";
    ok = false;
  } else if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
    error = "larger than " + std::to_string(maxBytes) + " bytes";
    ok = false;
  }
  char buffer[65536];
  while (ok) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = std::strerror(errno);
      ok = false;
    } else if (contents.size() + static_cast<size_t>(got) > maxBytes) {
      error = "larger than " + std::to_string(maxBytes) + " bytes";  // it grew while being read
      ok = false;
    } else {
      contents.append(buffer, static_cast<size_t>(got));
    }
  }
  close(fd);
  if (!ok) contents.clear();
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
