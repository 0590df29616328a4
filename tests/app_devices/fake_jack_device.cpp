/*
 * Opens a JACK client, registers audio outputs named capture_N, audio inputs named playback_N and
 * MIDI outputs named midi_N, then activates it. Once active, the process callback writes silence
 * to every capture port each cycle. If opening, setting the callback or activating fails, client_
 * is left null, which ok() reports.
 */
#include "fake_jack_device.h"

#include <algorithm>

FakeJackDevice::FakeJackDevice(const std::string& name, int inputChannels, int outputChannels, int midiOutputs) {
  jack_status_t status;
  // No server is started and no other name is taken, so a missing server or a clashing name leaves
  // client_ null.
  client_ = jack_client_open(name.c_str(), static_cast<jack_options_t>(JackNoStartServer | JackUseExactName), &status);
  if (!client_) return;
  for (int i = 1; i <= inputChannels; ++i) {
    const std::string port = "capture_" + std::to_string(i);
    // Only capture ports are kept, because they are the only ones process writes.
    capturePorts_.push_back(jack_port_register(client_, port.c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0));
  }
  for (int i = 1; i <= outputChannels; ++i) {
    const std::string port = "playback_" + std::to_string(i);
    jack_port_register(client_, port.c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
  }
  for (int i = 1; i <= midiOutputs; ++i) {
    const std::string port = "midi_" + std::to_string(i);
    jack_port_register(client_, port.c_str(), JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
  }
  // The callback is set before activation, so the client never runs a cycle without it.
  if (jack_set_process_callback(client_, &FakeJackDevice::process, this) != 0 || jack_activate(client_) != 0) {
    jack_client_close(client_);
    client_ = nullptr;
  }
}

FakeJackDevice::~FakeJackDevice() {
  if (client_) jack_client_close(client_);
}

int FakeJackDevice::process(jack_nframes_t frames, void* self) {
  for (jack_port_t* port : static_cast<FakeJackDevice*>(self)->capturePorts_) {
    auto* samples = static_cast<jack_default_audio_sample_t*>(jack_port_get_buffer(port, frames));
    // Each buffer holds exactly `frames` samples for this cycle.
    std::fill_n(samples, frames, 0.0f);
  }
  return 0;
}
