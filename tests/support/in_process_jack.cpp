#include "in_process_jack.h"

#include "jackClientGate.h"

jack_client_t* openInProcessJackClient(const char* name, jack_options_t options) {
  const JackClientGateHold gate = holdJackClientGate();
  jack_status_t status{};
  return jack_client_open(name, options, &status);
}

void closeInProcessJackClient(jack_client_t* client) {
  const JackClientGateHold gate = holdJackClientGate();
  jack_deactivate(client);
  jack_client_close(client);
}
