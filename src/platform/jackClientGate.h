#pragma once
// How this program opens and closes its JACK clients.
//
// libjack is not safe for clients of one process opened and closed at the same time on several threads:
// ThreadSanitizer sees races inside it, and a server that goes away meanwhile crashes it. So every
// opening and closing of a JACK client in this program (MIDI clients, the sound stream's, probes) holds
// jackClientGate(). A thread that may not wait long (the main thread) takes it with try_lock_for; the
// holder may wait on a server that stopped answering for as long as the server is stopped.
//
// Closing a client with a port: unregistering the port while the client is active races libjack's own
// notification thread, which walks the client's port list to tell it of latency changes, and crashes
// it now and then. Inside a JackClosingWholeClient on a thread, a port is unregistered only after its
// client has been deactivated: for code that closes a client through a library (RtMidi) that unregisters
// its ports first.

#include <mutex>

std::timed_mutex& jackClientGate();

class JackClosingWholeClient {
 public:
  JackClosingWholeClient();
  ~JackClosingWholeClient();
  JackClosingWholeClient(const JackClosingWholeClient&) = delete;
  JackClosingWholeClient& operator=(const JackClosingWholeClient&) = delete;
};
