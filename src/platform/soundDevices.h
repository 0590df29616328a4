#pragma once
// Device listing for the sound stream: which interface "default" means on this system and what devices
// an interface has. RtAudio numbers devices by position, so a device is looked up again by name when a
// stream opens (under JACK the numbers shift as clients come and go).

#include <rtaudio/RtAudio.h>

#include <optional>
#include <vector>

#include "jackConnections.h"
#include "ofSoundStream.h"

// While one lives, ALSA's library keeps its own error lines off standard error: probing a machine
// without sound hardware prints a dozen about cards it cannot find, and standard error is for the
// program's own messages (the callers report what the probing found). Any thread.
class AlsaMessagesSilenced {
 public:
  AlsaMessagesSilenced();
  ~AlsaMessagesSilenced();
  AlsaMessagesSilenced(const AlsaMessagesSilenced&) = delete;
  AlsaMessagesSilenced& operator=(const AlsaMessagesSilenced&) = delete;
};

// ALSA or JACK: JACK while a JACK server runs, else ALSA, for UNSPECIFIED and DEFAULT.
ofSoundDevice::Api concreteSoundApi(ofSoundDevice::Api api);
RtAudio::Api toRtAudioApi(ofSoundDevice::Api concreteApi);

std::vector<ofSoundDevice> listSoundDevices(ofSoundDevice::Api api);
// JACK's devices as listSoundDevices numbers them, from the server's port runs and its sample rate.
std::vector<ofSoundDevice> jackSoundDevices(const std::vector<JackPortRun>& runs, unsigned int sampleRate);

// The device of `devices` that `wanted` names: the one with its number if the name still agrees, else
// the one at its place among the devices of its name, else the first of that name.
std::optional<ofSoundDevice> findSoundDevice(const std::vector<ofSoundDevice>& devices, const ofSoundDevice& wanted);
