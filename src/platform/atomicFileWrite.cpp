#include "atomicFileWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

#include "ofLog.h"

namespace {

std::atomic<unsigned> temporaryCounter{0};

// As many as the system itself follows in one path.
constexpr int kMostLinksFollowed = 40;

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

// The file a path finally names: every symbolic link on the way followed, a relative one from its own
// folder, so that writing replaces the file the link points to and the link stays. A dangling link
// names the file it would create. Empty, with errno set, when the links loop.
std::string finalTarget(const std::string& path) {
  std::string target = path;
  for (int link = 0; link < kMostLinksFollowed; ++link) {
    struct stat info {};
    if (lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return target;
    std::string pointsTo(static_cast<size_t>(info.st_size > 0 ? info.st_size : PATH_MAX), '\0');
    const ssize_t length = readlink(target.c_str(), pointsTo.data(), pointsTo.size());
    if (length <= 0) return target;  // gone since: the write makes a plain file there
    pointsTo.resize(static_cast<size_t>(length));
    target = pointsTo.front() == '/' ? pointsTo : folderOf(target) + "/" + pointsTo;
  }
  errno = ELOOP;
  return "";
}

// A new file beside the target, created exclusively so that no other writer's file is reused. Its name
// is short whatever the target's is: a target's name may take all the bytes a name can have.
int createTemporary(const std::string& path, std::string& temporaryPath) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporaryPath = folderOf(path) + "/.tmp-" + std::to_string(getpid()) + "-" + std::to_string(temporaryCounter++);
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

bool writeFileAtomically(const std::string& named, const std::string& contents, std::string* problem) {
  const std::string path = finalTarget(named);
  if (path.empty()) return fail("cannot follow the links of", named, errno, problem);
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
