#pragma once
// A virtual X server for one test: started with -displayfd so that parallel tests each get a free
// display, stopped by its process id. Its own output is kept, to tell why it did not start. It never
// resets (which would refuse clients connecting as the last one leaves). Run the tests inside
// tests/support/x-isolated, as the end-to-end scripts are.

#include <sys/types.h>

#include <string>
#include <vector>

#include "temporary_folder.h"

class XvfbServer {
 public:
  XvfbServer();
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  bool running() const { return pid_ > 0 && !display_.empty(); }
  const std::string& display() const { return display_; }  // ":N"
  std::string log() const;                                    // what the server wrote to stderr

 private:
  TemporaryFolder folder_;
  std::string log_;
  pid_t pid_ = -1;
  std::string display_;
};

// Runs a program with an argument list (no shell) on the test's display and waits for it; returns its
// exit status, or -1 when it could not run. Its standard output is dropped.
int runOnDisplay(const std::vector<std::string>& argv);
