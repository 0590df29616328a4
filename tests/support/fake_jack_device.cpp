/*
 * Opens an in-process JACK client under exactly the given name without starting a server,
 * registers numbered capture, playback and MIDI ports on it, and activates it with a process
 * callback that does nothing. When setting the callback or activating fails, the client is closed
 * and ok() turns false.
 */
#include "fake_jack_device.h"

#include "in_process_jack.h"

namespace {

void registerPorts(jack_client_t* client, const char* prefix, int count, const char* type, unsigned long flags) {
  // Numbering starts at 1: prefix "capture_" with count 2 gives capture_1 and capture_2; a count
  // of 0 registers none.
  for (int i = 1; i <= count; ++i) {
    const std::string port = prefix + std::to_string(i);
    jack_port_register(client, port.c_str(), type, flags, 0);
  }
}

// The client takes part in every cycle, as a device's driver does, so the graph runs on through it.
int takePartInCycle(jack_nframes_t, void*) { return 0; }

}  // namespace

FakeJackDevice::FakeJackDevice(const std::string& name, int inputChannels, int outputChannels, int midiOutputs,
                               const std::string& midiPrefix) {
  client_ = openInProcessJackClient(name.c_str(), static_cast<jack_options_t>(JackNoStartServer | JackUseExactName));
  if (!client_) return;
  // Capture ports are outputs of the client, since they feed the graph as a device's inputs do.
  registerPorts(client_, "capture_", inputChannels, JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput);
  registerPorts(client_, "playback_", outputChannels, JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput);
  registerPorts(client_, midiPrefix.c_str(), midiOutputs, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput);
  // Activation is tried only once the callback is set.
  if (jack_set_process_callback(client_, &takePartInCycle, nullptr) != 0 || jack_activate(client_) != 0) {
    closeInProcessJackClient(client_);
    client_ = nullptr;
  }
}

FakeJackDevice::~FakeJackDevice() {
  if (client_) closeInProcessJackClient(client_);
}
