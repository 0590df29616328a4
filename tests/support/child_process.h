#pragma once
// Runs a program from a test with an argument list, never through a shell, and waits for it or stops
// it by its process id.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "wait_until.h"

class ChildProcess {
 public:
  // Starts the program (looked up on PATH when the name has no slash); pid() is -1 when it could not.
  explicit ChildProcess(const std::vector<std::string>& argv);
  // Stops the program if it still runs: SIGTERM, then SIGKILL.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  // Waits up to `timeout` for the program to end: its exit status, or -1 when it did not end in time
  // or was ended by a signal.
  int wait(std::chrono::milliseconds timeout);

 private:
  pid_t pid_ = -1;
  int status_ = -1;
};

// Runs the program to its end and returns its standard output; `exitStatus` gets its exit status (-1
// when it could not start, was ended by a signal, or ran past `limit` and was killed: JACK's own tools
// have been seen to hang for ever inside libjack on a busy machine).
std::string runForOutput(const std::vector<std::string>& argv, int& exitStatus,
                         std::chrono::milliseconds limit = kHangLimit);
