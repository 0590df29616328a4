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

// Sleeps for `cycles` of the server's process cycles, so what was written last reaches its readers.
void sleepForCycles(jack_client_t* client, int cycles);
