#pragma once
// A JACK client standing in for an audio interface: the sound stream lists it as a device whose input
// channels are the client's capture ports and whose output channels are its playback ports, and MIDI
// input lists each of its MIDI outputs as a port. Its capture ports carry silence, so whatever a test
// feeds into the program's ports is what it records.

#include <jack/jack.h>

#include <string>
#include <vector>

class FakeJackDevice {
 public:
  FakeJackDevice(const std::string& name, int inputChannels, int outputChannels, int midiOutputs = 0);
  ~FakeJackDevice();
  FakeJackDevice(const FakeJackDevice&) = delete;
  FakeJackDevice& operator=(const FakeJackDevice&) = delete;

  bool ok() const { return client_ != nullptr; }

 private:
  static int process(jack_nframes_t frames, void* self);

  jack_client_t* client_ = nullptr;
  std::vector<jack_port_t*> capturePorts_;  // filled before activation, then only read
};
