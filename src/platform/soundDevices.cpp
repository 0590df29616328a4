#include "soundDevices.h"

#include <alsa/asoundlib.h>

#include "ofLog.h"

namespace {

void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// Nested silencers (a stream's set-up lists the devices) leave ALSA's handler to the outermost.
int alsaSilencers = 0;

bool jackServerRunning() {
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

}  // namespace

AlsaMessagesSilenced::AlsaMessagesSilenced() {
  if (alsaSilencers++ == 0) snd_lib_error_set_handler(&ignoreAlsaMessage);
}

AlsaMessagesSilenced::~AlsaMessagesSilenced() {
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
  const ofSoundDevice::Api concrete = concreteSoundApi(api);
  // The default interface offers ALSA's hardware devices only, not its plug-in devices such as "default".
  const bool hardwareOnly = concrete != api && concrete == ofSoundDevice::Api::ALSA;
  std::vector<ofSoundDevice> devices;
  const AlsaMessagesSilenced quiet;
  try {
    RtAudio audio(toRtAudioApi(concrete));
    audio.showWarnings(false);
    const unsigned int count = audio.getDeviceCount();
    for (unsigned int id = 0; id < count; ++id) {
      const RtAudio::DeviceInfo info = audio.getDeviceInfo(id);
      if (!info.probed || (hardwareOnly && !isAlsaHardwareDevice(info.name))) continue;
      ofSoundDevice device;
      device.api = concrete;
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
    ofLogError("ofSoundStream", std::string("listing devices: ") + e.what());
  }
  return devices;
}

std::optional<ofSoundDevice> findSoundDevice(const std::vector<ofSoundDevice>& devices, const ofSoundDevice& wanted) {
  for (const ofSoundDevice& device : devices) {
    if (device.deviceID == wanted.deviceID && device.name == wanted.name) return device;
  }
  for (const ofSoundDevice& device : devices) {
    if (device.name == wanted.name) return device;
  }
  return std::nullopt;
}
