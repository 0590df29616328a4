#include "soundDevices.h"

#include <alsa/asoundlib.h>
#include <jack/jack.h>

#include <mutex>

#include "jackClientGate.h"
#include "jackConnections.h"
#include "ofLog.h"

namespace {

void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// Nested silencers (a stream's set-up lists the devices) leave ALSA's handler to the outermost. A
// stream may be set up in the background while another thread lists devices.
std::mutex alsaSilencersMutex;
int alsaSilencers = 0;

bool jackServerRunning() {
  // A server whose clients' openings hold the gate past its bound does not answer: none to use.
  const JackClientGateHold gate = holdJackClientGate();
  if (!gate.owns_lock()) return false;
  try {
    // RtAudio's JACK back end never starts a server; it counts no devices when none runs.
    RtAudio probe(RtAudio::UNIX_JACK);
    probe.showWarnings(false);
    return probe.getDeviceCount() > 0;
  } catch (const RtAudioError&) {
    return false;
  }
}

bool isAlsaHardwareDevice(const std::string& name) { return name.rfind("hw:", 0) == 0; }

std::vector<ofSoundDevice> listingFailed(const RtAudioError& e) {
  ofLogError("ofSoundStream", std::string("listing devices: ") + e.what());
  return {};
}

// The first `count` devices `audio` numbers, as devices of `api`; a device that fails to answer ends the
// list there.
std::vector<ofSoundDevice> devicesOf(RtAudio& audio, unsigned int count, ofSoundDevice::Api api, bool hardwareOnly) {
  std::vector<ofSoundDevice> devices;
  try {
    for (unsigned int id = 0; id < count; ++id) {
      const RtAudio::DeviceInfo info = audio.getDeviceInfo(id);
      if (!info.probed || (hardwareOnly && !isAlsaHardwareDevice(info.name))) continue;
      ofSoundDevice device;
      device.api = api;
      device.name = info.name;
      device.deviceID = static_cast<int>(id);
      device.inputChannels = info.inputChannels;
      device.outputChannels = info.outputChannels;
      device.isDefaultInput = info.isDefaultInput;
      device.isDefaultOutput = info.isDefaultOutput;
      device.sampleRates = info.sampleRates;
      devices.push_back(device);
    }
  } catch (const RtAudioError& e) {
    listingFailed(e);
  }
  for (ofSoundDevice& device : devices) device.sameNameIndex = ofSameNameIndex(devices, device);
  return devices;
}

bool namesRepeat(const std::vector<ofSoundDevice>& devices) {
  for (const ofSoundDevice& device : devices) {
    if (ofSameNameIndex(devices, device) > 0) return true;
  }
  return false;
}

// RtAudio gives every JACK device of a repeated name the ports of all of them: each gets the counts of
// its own run of ports instead. A client for the question is opened only then.
void countOwnPortsOfRepeatedNames(std::vector<ofSoundDevice>& devices) {
  if (!namesRepeat(devices)) return;
  jack_status_t status{};
  jack_client_t* client = jack_client_open("cutgraph-list", JackNoStartServer, &status);
  if (!client) return;
  const std::vector<JackPortRun> runs = jackPortRuns(client);
  jack_client_close(client);
  for (ofSoundDevice& device : devices) {
    const size_t run = static_cast<size_t>(device.deviceID);
    // The server's ports may have changed since RtAudio read them: only a run of the same name counts.
    if (run >= runs.size() || runs[run].client != device.name) continue;
    device.inputChannels = runs[run].outputs;
    device.outputChannels = runs[run].inputs;
  }
}

}  // namespace

AlsaMessagesSilenced::AlsaMessagesSilenced() {
  const std::lock_guard<std::mutex> lock(alsaSilencersMutex);
  if (alsaSilencers++ == 0) snd_lib_error_set_handler(&ignoreAlsaMessage);
}

AlsaMessagesSilenced::~AlsaMessagesSilenced() {
  const std::lock_guard<std::mutex> lock(alsaSilencersMutex);
  if (--alsaSilencers == 0) snd_lib_error_set_handler(nullptr);
}

ofSoundDevice::Api concreteSoundApi(ofSoundDevice::Api api) {
  if (api == ofSoundDevice::Api::ALSA || api == ofSoundDevice::Api::JACK) return api;
  return jackServerRunning() ? ofSoundDevice::Api::JACK : ofSoundDevice::Api::ALSA;
}

RtAudio::Api toRtAudioApi(ofSoundDevice::Api concreteApi) {
  return concreteApi == ofSoundDevice::Api::JACK ? RtAudio::UNIX_JACK : RtAudio::LINUX_ALSA;
}

std::vector<ofSoundDevice> listSoundDevices(ofSoundDevice::Api api) {
  const AlsaMessagesSilenced quiet;
  const bool eitherInterface = api != ofSoundDevice::Api::ALSA && api != ofSoundDevice::Api::JACK;
  if (api != ofSoundDevice::Api::ALSA) {
    // RtAudio opens and closes a JACK client for the count and for each device it describes.
    const JackClientGateHold gate = holdJackClientGate();
    if (!gate.owns_lock()) {
      ofLogError("ofSoundStream", "listing devices: the JACK server did not answer");
      return {};
    }
    try {
      RtAudio jack(RtAudio::UNIX_JACK);
      jack.showWarnings(false);
      // JACK's own count says whether a server runs, so no client is opened only to ask (each costs a
      // connection to the server).
      const unsigned int count = jack.getDeviceCount();
      if (count > 0 || !eitherInterface) {
        std::vector<ofSoundDevice> devices = devicesOf(jack, count, ofSoundDevice::Api::JACK, false);
        countOwnPortsOfRepeatedNames(devices);
        return devices;
      }
    } catch (const RtAudioError& e) {
      if (!eitherInterface) return listingFailed(e);
    }
  }
  try {
    RtAudio alsa(RtAudio::LINUX_ALSA);
    alsa.showWarnings(false);
    // The default interface offers ALSA's hardware devices only, not its plug-in devices such as "default".
    return devicesOf(alsa, alsa.getDeviceCount(), ofSoundDevice::Api::ALSA, eitherInterface);
  } catch (const RtAudioError& e) {
    return listingFailed(e);
  }
}

std::optional<ofSoundDevice> findSoundDevice(const std::vector<ofSoundDevice>& devices, const ofSoundDevice& wanted) {
  for (const ofSoundDevice& device : devices) {
    if (device.deviceID == wanted.deviceID && device.name == wanted.name) return device;
  }
  for (const ofSoundDevice& device : devices) {
    if (device.name == wanted.name && device.sameNameIndex == wanted.sameNameIndex) return device;
  }
  for (const ofSoundDevice& device : devices) {
    if (device.name == wanted.name) return device;
  }
  return std::nullopt;
}
