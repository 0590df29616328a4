#pragma once
// Opening and closing the JACK clients a test runs in its own process, beside the program's. libjack
// does not survive two clients of one process opened or closed at once, which is why the program holds
// its gate for each (jackClientGate.h): a test's client must hold it too. Without it, a test's device
// closing while a MIDI port's client closed on the port's thread hung both inside libjack.
//
// Any thread. The gate is waited for as the program's main thread waits for it; a client is opened or
// closed without it only when a stopped server holds it longer.

#include <jack/jack.h>

#include <memory>

jack_client_t* openInProcessJackClient(const char* name, jack_options_t options);
// Deactivates the client, then closes it.
void closeInProcessJackClient(jack_client_t* client);

struct InProcessJackClientCloser {
  void operator()(jack_client_t* client) const { closeInProcessJackClient(client); }
};
// A client opened with openInProcessJackClient, closed with closeInProcessJackClient when it goes.
using InProcessJackClient = std::unique_ptr<jack_client_t, InProcessJackClientCloser>;
