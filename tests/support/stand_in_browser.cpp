#include "stand_in_browser.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "wait_until.h"

namespace {

const char* const kOpenerName = "xdg-open";

// Whether a child of this process that runs `name` has not yet ended (an ended one waiting to be
// reaped does not count).
bool childRunning(const std::string& name) {
  const std::string parent = std::to_string(getpid());
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;  // not a process, or gone since
    // "pid (name) state ppid ...": the name may hold blanks and parentheses of its own.
    const auto open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) continue;
    std::istringstream rest(line.substr(close + 1));
    std::string state, ppid;
    rest >> state >> ppid;
    if (ppid == parent && state != "Z" && line.substr(open + 1, close - open - 1) == name) return true;
  }
  return false;
}

std::string writtenStandIn(const TemporaryFolder& folder) {
  const std::string script = folder.file(kOpenerName);
  writeText(script, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$BROWSED\"\n");
  if (chmod(script.c_str(), 0755) != 0) throw std::runtime_error("cannot make " + script + " a program");
  return folder.path() + ":" + std::getenv("PATH");
}

}  // namespace

StandInBrowser::StandInBrowser()
    : path_("PATH", writtenStandIn(folder_).c_str()), log_("BROWSED", folder_.file("browsed").c_str()) {}

std::vector<std::string> StandInBrowser::takeAddresses() {
  if (!waitUntil([] { return !childRunning(kOpenerName); })) ADD_FAILURE() << "the stand-in browser did not end";
  const std::string log = folder_.file("browsed");
  std::vector<std::string> addresses;
  if (!std::filesystem::exists(log)) return addresses;
  std::istringstream lines(readText(log));
  for (std::string line; std::getline(lines, line);) addresses.push_back(line);
  std::filesystem::remove(log);
  return addresses;
}
