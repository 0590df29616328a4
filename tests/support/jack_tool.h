#pragma once
// What the small JACK test clients share: opening a client on a named server and waiting on a flag the
// process callback sets.

#include <jack/jack.h>

#include <atomic>
#include <chrono>

// Opens `clientName` on `serverName` (JACK_DEFAULT_SERVER's server when null) without ever starting a
// server; prints why on standard error and returns null when that fails.
jack_client_t* openJackClient(const char* clientName, const char* serverName);

// Waits until `flag` is set or `timeout` has passed; true when it was set.
bool waitForFlag(const std::atomic<bool>& flag, std::chrono::milliseconds timeout);

// Counts the process cycles a client's callback runs, so that another thread can wait for cycles that
// really ran rather than for the time they take on a quiet machine: on a busy one, or with a client late
// for a synchronous server, they take longer.
class CycleCounter {
 public:
  // The process thread, at the end of each cycle.
  void ended() { count_.fetch_add(1, std::memory_order_release); }
  // Any other thread: waits until `cycles` cycles have ended from now on (the first may have begun
  // before), or until a hang is plain; false then.
  bool waitFor(int cycles, std::chrono::milliseconds timeout = std::chrono::seconds(60)) const;

 private:
  std::atomic<unsigned long> count_{0};
};
