#include "jackClientGate.h"

#include <dlfcn.h>
#include <jack/jack.h>

namespace {
thread_local int closingWholeClients = 0;
}  // namespace

std::timed_mutex& jackClientGate() {
  static std::timed_mutex gate;
  return gate;
}

JackClosingWholeClient::JackClosingWholeClient() { ++closingWholeClients; }
JackClosingWholeClient::~JackClosingWholeClient() { --closingWholeClients; }

// Stands in for libjack's own for the whole program and calls it; see JackClosingWholeClient.
extern "C" int jack_port_unregister(jack_client_t* client, jack_port_t* port) {
  using Unregister = int (*)(jack_client_t*, jack_port_t*);
  static const auto libjackUnregister = reinterpret_cast<Unregister>(dlsym(RTLD_NEXT, "jack_port_unregister"));
  if (libjackUnregister == nullptr) return -1;
  if (closingWholeClients > 0) jack_deactivate(client);
  return libjackUnregister(client, port);
}
