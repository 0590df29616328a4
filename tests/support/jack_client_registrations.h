#pragma once
// The names of the clients a JACK server registers while a watcher of the test's own is open, in the
// server's order: for tests of how many clients the program opens for a task, each of which is a
// chance for libjack to fail (jackClientGate.h). The watcher is a client of JACK_DEFAULT_SERVER's
// server, opened in the test's process (in_process_jack.h).

#include <mutex>
#include <string>
#include <vector>

#include "in_process_jack.h"

class JackClientRegistrations {
 public:
  JackClientRegistrations();
  bool ok() const { return client_ != nullptr; }
  // Any thread.
  std::vector<std::string> names() const;
  long count(const std::string& name) const;

 private:
  static void registered(const char* name, int added, void* watcher);  // libjack's notification thread

  mutable std::mutex mutex_;
  std::vector<std::string> names_;  // guarded by mutex_
  // Last, so closed first: its callback touches the members above.
  InProcessJackClient client_;
};
