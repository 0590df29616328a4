#include "ofQuitSignals.h"

#include <signal.h>

#include <atomic>

namespace {

std::atomic<bool> quitSignalled{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void onQuitSignal(int) { quitSignalled.store(true); }

}  // namespace

void ofHandleQuitSignals() {
  struct sigaction quit {};
  quit.sa_handler = onQuitSignal;
  sigemptyset(&quit.sa_mask);
  // SA_RESETHAND: the next signal of the kind takes its default, for a user who insists.
  quit.sa_flags = SA_RESTART | SA_RESETHAND;
  sigaction(SIGINT, &quit, nullptr);
  sigaction(SIGTERM, &quit, nullptr);

  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

bool ofQuitSignalled() { return quitSignalled.load(); }
