/*
 * Spawns programs from argument lists through posix_spawnp with the inherited environment.
 * ChildProcess tracks one process id: wait polls with WNOHANG every 5 ms until a deadline, and
 * once the child is reaped it clears pid_ and keeps the status, so later waits and the destructor
 * return it without another waitpid. runForOutput sends the child's stdout into a pipe, reads it
 * under a deadline, kills the child when the deadline passes, then reaps it.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace {

// The pointers stay valid only while argv lives; exec needs the trailing nullptr.
std::vector<char*> argumentPointers(const std::vector<std::string>& argv) {
  std::vector<char*> pointers;
  for (const std::string& arg : argv) pointers.push_back(const_cast<char*>(arg.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// A child ended by a signal gives -1.
int exitStatusOf(int waitStatus) { return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1; }

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv) {
  std::vector<char*> args = argumentPointers(argv);
  if (posix_spawnp(&pid_, args[0], nullptr, nullptr, args.data(), environ) != 0) pid_ = -1;
}

ChildProcess::~ChildProcess() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  // Three seconds after SIGTERM; wait gives -1 both on timeout and on death by a signal, but only
  // a timeout leaves pid_ positive, since reaping sets it to -1.
  if (wait(std::chrono::milliseconds(3000)) == -1 && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

int ChildProcess::wait(std::chrono::milliseconds timeout) {
  // Never started or already reaped: the kept status, -1 for a program that never started.
  if (pid_ <= 0) return status_;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int waitStatus = 0;
    if (waitpid(pid_, &waitStatus, WNOHANG) == pid_) {
      pid_ = -1;
      status_ = exitStatusOf(waitStatus);
      return status_;
    }
    // Checked after each waitpid attempt, so even a zero timeout looks once.
    if (std::chrono::steady_clock::now() > deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

std::string runForOutput(const std::vector<std::string>& argv, int& exitStatus, std::chrono::milliseconds limit) {
  exitStatus = -1;
  int pipeEnds[2];
  // Close-on-exec, so only the child's standard output holds the write end, not whatever it starts in turn.
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The duplicate on stdout has no close-on-exec, so it survives into the child's program.
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  std::vector<char*> args = argumentPointers(argv);
  pid_t pid = -1;
  const bool started = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes its write end so that read sees end-of-file once the child and its own
  // children stop writing.
  close(pipeEnds[1]);
  std::string output;
  char chunk[256];
  const auto deadline = std::chrono::steady_clock::now() + limit;
  bool overran = false;
  // n starts at 1 only to enter the loop; a read of 0 (end-of-file) or an error ends it.
  for (ssize_t n = 1; started && n > 0;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd readable{pipeEnds[0], POLLIN, 0};
    // The time left is recomputed each pass: with a 1000 ms limit and 400 ms gone, poll waits up
    // to 600 ms; none left counts as a timeout without polling.
    const int ready = left.count() <= 0 ? 0 : poll(&readable, 1, static_cast<int>(left.count()));
    // A signal cut the wait short: the read below could still wait past the limit.
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) {
      overran = true;
      kill(pid, SIGKILL);
      break;
    }
    n = read(pipeEnds[0], chunk, sizeof chunk);
    if (n > 0) output.append(chunk, n);
    // An interrupted read is retried.
    if (n < 0 && errno == EINTR) n = 1;
  }
  close(pipeEnds[0]);
  int waitStatus = 0;
  // A killed child is still reaped, but exitStatus stays -1 after an overrun.
  if (started && waitpid(pid, &waitStatus, 0) == pid && !overran) exitStatus = exitStatusOf(waitStatus);
  return output;
}
