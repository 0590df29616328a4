#include "in_process_jack.h"

#include <map>

#include "jackClientGate.h"

namespace {
// The client generation each open client was opened at; guarded by the gate.
std::map<jack_client_t*, unsigned int>& openedAt() {
  static std::map<jack_client_t*, unsigned int> generations;
  return generations;
}
}  // namespace

jack_client_t* openInProcessJackClient(const char* name, jack_options_t options) {
  const JackClientGateHold gate = holdJackClientGate();
  jack_status_t status{};
  jack_client_t* client = jack_client_open(name, options, &status);
  if (client != nullptr) openedAt()[client] = jackClientGeneration();
  return client;
}

void closeInProcessJackClient(jack_client_t* client) {
  const JackClientGateHold gate = holdJackClientGate();
  const auto opened = openedAt().find(client);
  const bool kept = opened != openedAt().end() && opened->second == jackClientGeneration();
  if (opened != openedAt().end()) openedAt().erase(opened);
  // One that libjack has freed, at an opening after its server went, is not closed again.
  if (!kept) return;
  jack_deactivate(client);
  jack_client_close(client);
}
