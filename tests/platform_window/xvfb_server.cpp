/*
 * Starts an Xvfb server for one test and learns its display number through a pipe, keeping the
 * server's stderr in a log file inside the object's temporary folder. The constructor spawns the
 * server, reads digits until a line break and stores ":N" only when some arrived, so running()
 * needs both a process id and a display. The destructor ends the server by process id and reaps
 * it. runOnDisplay spawns any program with its stdout sent to /dev/null and waits for its exit
 * status.
 */
#include "xvfb_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "wait_until.h"

extern char** environ;

namespace {

// Builds a null-terminated argv of pointers into the strings of args, which must outlive the call;
// any spawn failure gives -1.
pid_t spawn(const std::vector<std::string>& args, posix_spawn_file_actions_t* actions) {
  std::vector<char*> argv;
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  return posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

int waitFor(pid_t pid) {
  int status = 0;
  // A signal interrupting waitpid is retried; any other error gives -1.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  // A child ended by a signal gives -1, so a crash never reads as an exit status.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// log_ is built from folder_, which works because folder_ is declared before it.
XvfbServer::XvfbServer() : log_(folder_.file("xvfb.log")) {
  int ends[2];
  // Without a pipe, pid_ stays -1 and display_ empty, so running() is false.
  if (pipe(ends) != 0) return;
  fcntl(ends[0], F_SETFD, FD_CLOEXEC);  // only the write end goes to the server
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_ = spawn(
      {"Xvfb", "-displayfd", std::to_string(ends[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"},
      &actions);
  posix_spawn_file_actions_destroy(&actions);
  // The parent drops its copy of the write end so that a server that dies gives end-of-file
  // instead of a read that waits.
  close(ends[1]);

  // The server writes its display number and a line break once it accepts clients; one that fails
  // ends, and the pipe with it, without a number.
  std::string number;
  pollfd readable{ends[0], POLLIN, 0};
  const int hangLimitMs = static_cast<int>(std::chrono::milliseconds(kHangLimit).count());
  // Each byte waits at most kHangLimit; a timeout or poll error ends reading with the digits so
  // far. Example: the server writes "3\n", so number is "3" and display_ ":3".
  while (pid_ > 0 && poll(&readable, 1, hangLimitMs) > 0) {
    char c = 0;
    // A read of 0 bytes (the server ended) or an error stops reading.
    if (read(ends[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(ends[0]);
  // With no digits display_ stays empty and running() is false, though a started server is still
  // stopped by the destructor.
  if (!number.empty()) display_ = ":" + number;
}

std::string XvfbServer::log() const { return readText(log_); }

// SIGTERM, then a blocking wait that reaps the process.
XvfbServer::~XvfbServer() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitFor(pid_);
}

int runOnDisplay(const std::vector<std::string>& argv) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const pid_t pid = spawn(argv, &actions);
  posix_spawn_file_actions_destroy(&actions);
  return pid > 0 ? waitFor(pid) : -1;
}
