/*
 * Resolves data file names against one root string held under a mutex, and builds the program's
 * absolute data folder from environment variables. Results come back with '/' separators and no
 * trailing one.
 */
#include "ofDataPath.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace fs = std::filesystem;

namespace {

std::mutex rootMutex;
std::string dataRoot = "data";

std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Reached only when neither PUBLIC nor HOME gives a value; a missing entry or home directory
// yields empty.
std::string homeFromPasswordDatabase() {
  const passwd* entry = getpwuid(getuid());
  return entry && entry->pw_dir ? entry->pw_dir : "";
}

// Lexically tidied ("a//b/./c" -> "a/b/c"), without a trailing separator unless it is the root.
std::string tidy(const fs::path& path) {
  std::string text = path.lexically_normal().generic_string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

std::string makeAbsolute(const std::string& path) {
  std::error_code error;
  const fs::path workingDirectory = fs::current_path(error);
  // If the working directory cannot be read, a relative path is only tidied and stays relative.
  return tidy(fs::path(path).is_absolute() || error ? fs::path(path) : workingDirectory / path);
}

}  // namespace

std::string cutgraphDataFolder() {
  std::string base = environmentValue("PUBLIC");
  if (base.empty()) base = environmentValue("HOME");
  if (base.empty()) base = homeFromPasswordDatabase();
  if (base.empty()) base = makeAbsolute(".");
  // Made absolute here, once: a relative root would be resolved again by every data path made from it.
  return makeAbsolute((fs::path(base) / "Documents" / "Dorvane").string());
}

void ofEnableDataPath() {}

void ofSetDataPathRoot(const std::string& root) {
  std::lock_guard<std::mutex> lock(rootMutex);
  dataRoot = root;
}

std::string ofToDataPath(const std::string& path, bool absolute) {
  std::string resolved = path;
  // An absolute path skips the root and the lock, and comes back untidied unless absolute is set.
  if (!fs::path(path).is_absolute()) {
    std::lock_guard<std::mutex> lock(rootMutex);
    // Root "data" with "fonts/a.ttf" gives "data/fonts/a.ttf"; an empty path gives "data", since
    // tidy drops the trailing separator that joining adds.
    resolved = tidy(fs::path(dataRoot) / path);
  }
  return absolute ? makeAbsolute(resolved) : resolved;
}

std::string ofFilePath::getAbsolutePath(const std::string& path, bool relativeToData) {
  return relativeToData ? ofToDataPath(path, true) : makeAbsolute(path);
}
