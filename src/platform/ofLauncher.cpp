/*
 * Checks an address or file path and hands it to xdg-open, started with posix_spawnp and an
 * argument vector rather than a command line. Each public function refuses bad input first and
 * logs a one-line copy of it; startOpener then spawns the child and reaps it in the background.
 */
#include "ofLauncher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>

#include "ofLog.h"
#include "regularFile.h"

extern char** environ;

namespace {

bool startsWithIgnoringCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

// Space, tab, newline, NUL and every other byte up to space, and DEL, count; bytes above 0x7f
// pass.
bool hasBlankOrControl(const std::string& text) {
  for (unsigned char c : text) {
    if (c <= ' ' || c == 0x7f) return true;
  }
  return false;
}

// For log lines: one line, whatever the refused text holds.
std::string printable(const std::string& text) {
  // Space is kept; other control bytes and DEL become '?', so "a\nb" logs as "a?b".
  std::string shown = text;
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < ' ' || c == 0x7f) c = '?';
  }
  return shown;
}

bool startOpener(const std::string& argument, const char* module) {
  std::string program = "xdg-open";
  std::string target = argument;
  // posix_spawnp takes non-const char pointers, so the two strings are copies whose buffers must
  // outlive the call.
  char* const argv[] = {program.data(), target.data(), nullptr};
  // The handler, and the browser it may become, get no open file of ours (audio or MIDI devices).
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptors 3 and up are closed in the child; stdin, stdout and stderr stay open.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    ofLogError(module) << "cannot start xdg-open: " << std::strerror(error);
    return false;
  }
  // Only reaps the child so it does not linger as a zombie; its exit status is thrown away.
  std::thread([pid] {
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace

bool ofLaunchBrowser(const std::string& url, bool /*uriEncodeQuery*/) {
  const bool web = startsWithIgnoringCase(url, "http://") || startsWithIgnoringCase(url, "https://");
  if (!web || hasBlankOrControl(url)) {
    ofLogWarning("ofLaunchBrowser") << "refused to open \"" << printable(url)
                                    << "\": only http and https addresses without blanks are opened";
    return false;
  }
  return startOpener(url, "ofLaunchBrowser");
}

bool ofOpenDocument(const std::string& path) {
  if (const std::string problem = regularFileProblem(path); !problem.empty()) {
    ofLogWarning("ofOpenDocument") << "refused to open \"" << printable(path) << "\": " << problem;
    return false;
  }
  // Passing error makes absolute report failure there instead of throwing.
  std::error_code error;
  // Absolute, so that a name beginning with '-' cannot pass for an option.
  return startOpener(std::filesystem::absolute(path, error).string(), "ofOpenDocument");
}
