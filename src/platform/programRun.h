#pragma once
// Running a helper program of the desktop (fc-match, a file dialog) and taking what it prints. The
// program is looked up on PATH and started with an argument list, never through a shell, so nothing in
// an argument can become a command. Its standard input and error are /dev/null, its standard output is
// collected, and it inherits no other open file of ours (audio or MIDI devices). The calling thread
// waits until the program ends; any thread may call it.

#include <string>
#include <vector>

struct ProgramRun {
  bool started = false;  // false when the program could not be started (not on PATH, for example)
  int startError = 0;    // errno of the failed start
  int exitStatus = -1;   // -1 when it did not exit on its own (ended by a signal)
  std::string output;    // everything it wrote to its standard output
};

ProgramRun runProgram(const std::vector<std::string>& argv);
