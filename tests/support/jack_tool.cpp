/*
 * Helpers shared by the JACK test tools: opening a client that never starts a server, and polling
 * waits on atomics the process callback updates.
 */
#include "jack_tool.h"

#include <cstdio>
#include <thread>

jack_client_t* openJackClient(const char* clientName, const char* serverName) {
  jack_status_t status{};
  // JackServerName is set only when a name is given, since it makes libjack read the extra
  // server-name argument.
  const int options = JackNoStartServer | (serverName ? JackServerName : 0);
  jack_client_t* client = jack_client_open(clientName, static_cast<jack_options_t>(options), &status, serverName);
  if (!client) std::fprintf(stderr, "cannot open JACK client %s (status 0x%x)\n", clientName, static_cast<unsigned>(status));
  return client;
}

bool waitForFlag(const std::atomic<bool>& flag, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!flag.load()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

bool CycleCounter::waitFor(int cycles, std::chrono::milliseconds timeout) const {
  // The target is fixed at entry, so cycles that ended before the call never count: from a count
  // of 10, waitFor(2) returns once the count reaches 12.
  const unsigned long until = count_.load(std::memory_order_acquire) + static_cast<unsigned long>(cycles);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (count_.load(std::memory_order_acquire) < until) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}
