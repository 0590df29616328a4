#pragma once
// A JACK client standing in for an audio interface: the sound stream lists it as a device whose input
// channels are the client's capture ports and whose output channels are its playback ports, and MIDI
// input lists each of its MIDI outputs as a port. It never writes its capture ports: JACK's port
// buffers start zeroed, so they carry silence and whatever a test feeds into the program's own ports is
// what the program records. (Writing them from a process callback in this process would be a race to
// ThreadSanitizer, which cannot see the JACK graph's ordering.)

#include <jack/jack.h>

#include <string>

class FakeJackDevice {
 public:
  // The MIDI outputs are named midiPrefix followed by 1, 2, ...
  FakeJackDevice(const std::string& name, int inputChannels, int outputChannels, int midiOutputs = 0,
                 const std::string& midiPrefix = "midi_");
  ~FakeJackDevice();
  FakeJackDevice(const FakeJackDevice&) = delete;
  FakeJackDevice& operator=(const FakeJackDevice&) = delete;

  bool ok() const { return client_ != nullptr; }

 private:
  jack_client_t* client_ = nullptr;
};
