#include "atomicFileWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "ofLog.h"

namespace {

std::atomic<unsigned> temporaryCounter{0};

bool fail(const char* what, const std::string& path, int error, std::string* problem) {
  const std::string reason = std::string(what) + " \"" + path + "\": " + std::strerror(error);
  ofLogError("writeFileAtomically") << reason;
  if (problem) *problem = reason;
  return false;
}

std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A new file beside the target, created exclusively so that no other writer's file is reused.
int createTemporary(const std::string& path, std::string& temporaryPath) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporaryPath = path + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(temporaryCounter++);
    const int fd = open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool writeAll(int fd, const std::string& contents) {
  const char* data = contents.data();
  size_t left = contents.size();
  while (left > 0) {
    const ssize_t written = write(fd, data, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = EIO;
      return false;
    }
    data += written;
    left -= static_cast<size_t>(written);
  }
  return true;
}

// Makes the rename itself survive a crash. Some file systems refuse to sync a folder; the new file is
// in place by then, so that is not a failure of the write.
void syncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// A file its owner made read-only stays as it is. Root passes the access check, so a file without any
// write bit counts as protected too, as a read-only file does for every user elsewhere. 0 when the file
// may be written (or is not there), else why not.
int writeProtection(const std::string& path) {
  struct stat existing {};
  if (stat(path.c_str(), &existing) != 0 || !S_ISREG(existing.st_mode)) return 0;
  if ((existing.st_mode & 0222) == 0) return EACCES;
  return access(path.c_str(), W_OK) == 0 ? 0 : errno;
}

}  // namespace

bool writeFileAtomically(const std::string& path, const std::string& contents, std::string* problem) {
  // The rename below needs only the folder's permission; the file's own must be honoured here.
  if (const int protection = writeProtection(path)) return fail("cannot write", path, protection, problem);
  std::string temporaryPath;
  const int fd = createTemporary(path, temporaryPath);
  if (fd < 0) return fail("cannot create a temporary file beside", path, errno, problem);

  // The first step that fails, with its reason.
  const char* failedStep = nullptr;
  int error = 0;
  auto check = [&](bool done, const char* step) {
    if (!done && !failedStep) {
      failedStep = step;
      error = errno;
    }
  };
  // A replaced file keeps the permissions its owner gave it.
  struct stat existing {};
  if (stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    check(fchmod(fd, existing.st_mode & 07777) == 0, "cannot set the permissions for");
  }
  if (!failedStep) check(writeAll(fd, contents), "cannot write");
  if (!failedStep) check(fsync(fd) == 0, "cannot flush");
  check(close(fd) == 0, "cannot close");
  if (!failedStep) check(rename(temporaryPath.c_str(), path.c_str()) == 0, "cannot replace");
  if (failedStep) {
    unlink(temporaryPath.c_str());
    return fail(failedStep, path, error, problem);
  }
  syncFolder(folderOf(path));
  return true;
}
