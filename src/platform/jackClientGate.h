#pragma once
// How this program opens and closes its JACK clients.
//
// libjack is not safe for clients of one process opened and closed at the same time on several threads:
// ThreadSanitizer sees races inside it, and a server that goes away meanwhile crashes it. So every
// opening and closing of a JACK client in this program (MIDI clients, the sound stream's, the device
// listing and probes) holds jackClientGate(), never on the audio thread. The holder may wait on a server
// that stopped answering for as long as the server is stopped, so a taker that may not wait that long
// (anything the main thread calls) takes it through holdJackClientGate.
//
// Closing a client with a port: unregistering the port while the client is active races libjack's own
// notification thread, which walks the client's port list to tell it of latency changes: now and then
// it crashes there, or the closing and that thread wait on each other for ever. Inside a JackClosingWholeClient on a thread, a port is unregistered only after its
// client has been deactivated: for code that closes a client through a library (RtMidi) that unregisters
// its ports first.

#include <jack/jack.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "jackAnswerWait.h"

// The gate: a lock that can also be waited for only so long, and taken again by its holder (a use of a
// client may close it). Built on a condition variable, whose timed wait ThreadSanitizer follows (it
// does not follow a timed mutex's).
class JackClientGate {
 public:
  void lock();
  bool try_lock_for(std::chrono::milliseconds wait);
  void unlock();

 private:
  std::mutex mutex_;
  std::condition_variable freed_;
  std::thread::id holder_;  // guarded by mutex_; no thread while free
  int holds_ = 0;           // guarded by mutex_; the holder's takings not yet given back
};
JackClientGate& jackClientGate();
using JackClientGateHold = std::unique_lock<JackClientGate>;

// How long a taker waits for the gate: far beyond what opening or closing takes on a server that
// answers, even a loaded one, so only a holder stuck on a stopped server makes it run out.
constexpr std::chrono::milliseconds kJackGateWait{5000};

// Any thread but the audio thread. The gate, held; not held (owns_lock() false) when it did not come
// free within jackAnswerWait(kJackGateWait), and the caller then goes on as if the server had not
// answered.
JackClientGateHold holdJackClientGate();

class JackClosingWholeClient {
 public:
  JackClosingWholeClient();
  ~JackClosingWholeClient();
  JackClosingWholeClient(const JackClosingWholeClient&) = delete;
  JackClosingWholeClient& operator=(const JackClosingWholeClient&) = delete;
};

// libjack keeps one server per process. Once any client has been told that its server went, the next
// client opened in the process (by any thread or library, with or without a server to join) first
// closes and frees every client the process still has. jackClientGeneration() counts those freeings:
// a client opened at generation g may be used, given ports or closed only with the gate held and while
// the generation is still g; after that it is gone, and its pointer is never used again.
//
// With the gate held. Every JACK client the process opens is counted, through this program's stand-in
// for jack_client_open.
unsigned int jackClientGeneration();
// Counts a server loss told to a client: called on libjack's thread of the client by every shutdown
// callback's stand-in (jackShutdownGuard.cpp), before the callback runs.
void jackServerLossTold();

// A server that has gone (killed, crashed) leaves its clients in this process unusable: libjack crashes
// when one of them is closed or given a port after another opening has freed it (above). A loss flag is
// raised by libjack's shutdown notice; a client whose server has gone is let go of without closing it
// (its memory stays taken until libjack frees it).
//
// Inside a JackWatchingNewClients on a thread, each client that thread activates gets `loss` raised
// when its server goes: for code that opens clients through a library (RtMidi) that does not hand
// them out. `loss` must outlive the clients.
class JackWatchingNewClients {
 public:
  explicit JackWatchingNewClients(std::atomic<bool>& loss);
  ~JackWatchingNewClients();
  JackWatchingNewClients(const JackWatchingNewClients&) = delete;
  JackWatchingNewClients& operator=(const JackWatchingNewClients&) = delete;
};
// A new flag for JackWatchingNewClients or jackRaiseOnServerLoss, lowered. Flags are kept for the
// program's life: libjack holds the address with the client, and a closed client's registration may
// be taken up again by a later client (jackShutdownGuard.cpp).
std::atomic<bool>& newJackServerLossFlag();
// Raises `loss` when the client's server goes; the client must not be active yet.
void jackRaiseOnServerLoss(jack_client_t* client, std::atomic<bool>& loss);
