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

std::vector<ofSoundDevice> jackDevices(jack_client_t* client) {
  return jackSoundDevices(jackPortRuns(client), jack_get_sample_rate(client));
}

// With the gate held: what `ask` finds out through a client opened for it, or `none` without a server.
template <class Answer, class Ask>
Answer askJack(Ask ask, Answer none) {
  // Without a server libjack would tell standard error at length; none is the answer here.
  jack_set_error_function([](const char*) {});
  jack_status_t status{};
  jack_client_t* client = jack_client_open("cutgraph-list", JackNoStartServer, &status);
  if (client == nullptr) return none;
  Answer answer = ask(client);
  jack_client_close(client);
  return answer;
}

bool jackServerRunning() {
  // A server whose clients' openings hold the gate past its bound does not answer: none to use.
  const JackClientGateHold gate = holdJackClientGate();
  if (!gate.owns_lock()) return false;
  return askJack([](jack_client_t* client) { return !jackPortRuns(client).empty(); }, false);
}

bool isAlsaHardwareDevice(const std::string& name) { return name.rfind("hw:", 0) == 0; }

std::vector<ofSoundDevice> listingFailed(const RtAudioError& e) {
  ofLogError("ofSoundStream", std::string("listing devices: ") + e.what());
  return {};
}

// The first `count` devices `alsa` numbers; a device that fails to answer ends the list there.
std::vector<ofSoundDevice> alsaDevices(RtAudio& alsa, unsigned int count, bool hardwareOnly) {
  std::vector<ofSoundDevice> devices;
  try {
    for (unsigned int id = 0; id < count; ++id) {
      const RtAudio::DeviceInfo info = alsa.getDeviceInfo(id);
      if (!info.probed || (hardwareOnly && !isAlsaHardwareDevice(info.name))) continue;
      ofSoundDevice device;
      device.api = ofSoundDevice::Api::ALSA;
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
    const JackClientGateHold gate = holdJackClientGate();
    if (!gate.owns_lock()) {
      ofLogError("ofSoundStream", "listing devices: the JACK server did not answer");
      return {};
    }
    std::vector<ofSoundDevice> devices = askJack(&jackDevices, std::vector<ofSoundDevice>{});
    if (!devices.empty() || !eitherInterface) return devices;
  }
  try {
    RtAudio alsa(RtAudio::LINUX_ALSA);
    alsa.showWarnings(false);
    // The default interface offers ALSA's hardware devices only, not its plug-in devices such as "default".
    return alsaDevices(alsa, alsa.getDeviceCount(), eitherInterface);
  } catch (const RtAudioError& e) {
    return listingFailed(e);
  }
}

// Each run of one client's audio ports is a device, numbered in the server's order as RtAudio numbers
// them, with the ports of that run for its channels. A JACK client's name is exact: a client whose name
// begins the device's ("system-usb" beside "system", common among PipeWire's nodes) lends it no ports,
// or the stream would be opened with more channels than the wiring finds. Asked through one client
// (jackDevices, or a stream's own), where RtAudio opens and closes one for the count and one for each
// device: each opening and closing is a moment for libjack to fail in (jackClientGate.h).
std::vector<ofSoundDevice> jackSoundDevices(const std::vector<JackPortRun>& runs, unsigned int sampleRate) {
  std::vector<ofSoundDevice> devices;
  for (size_t run = 0; run < runs.size(); ++run) {
    ofSoundDevice device;
    device.api = ofSoundDevice::Api::JACK;
    device.name = runs[run].client;
    device.deviceID = static_cast<int>(run);
    device.inputChannels = runs[run].outputs;
    device.outputChannels = runs[run].inputs;
    // JACK names no default device: the first is taken for one.
    device.isDefaultInput = run == 0 && device.inputChannels > 0;
    device.isDefaultOutput = run == 0 && device.outputChannels > 0;
    device.sampleRates = {sampleRate};
    devices.push_back(device);
  }
  for (ofSoundDevice& device : devices) device.sameNameIndex = ofSameNameIndex(devices, device);
  return devices;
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
