// The audio device: listed at start-up, opened when the splash ends and again when the user picks one,
// and the decoder set up for the stream it gives. Main thread only; the stream's callbacks run on the
// audio thread from the moment a set-up succeeds.

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <utility>

#include "audio_device_labels.h"
#include "maxiSettings.h"
#include "ofElapsedTime.h"
#include "jackAnswerWait.h"
#include "ofApp.h"
#include "ofLog.h"
#include "settings_numbers.h"

namespace {

constexpr unsigned int kRateForZero = 44100;
constexpr unsigned int kTraktorZ2Rate = 48000;
// A timecode pair needs two input channels.
constexpr unsigned int kFewestInputChannels = 2;

// Frames the decoder converts per call for a stream that delivers buffers of `frames`: the whole buffer
// while it fits the decoder's input block, else the block, and audioIn decodes the buffer in pieces.
unsigned int decoderFramesFor(unsigned int frames) {
  if (frames == 0) return soundBufferSize(0);
  return std::min(frames, static_cast<unsigned int>(kMaxDecoderFrames));
}

}  // namespace

void ofApp::listAudioDevices() {
  if (!audioDevicesListedAhead.valid()) {
    audioDevices = soundStream.getDeviceList();
  } else if (audioDevicesListedAhead.wait_for(jackAnswerWait()) == std::future_status::ready) {
    audioDevices = audioDevicesListedAhead.get();
  } else {
    // A server that does not answer leaves the list empty, not the window blank.
    audioDevicesListing->overdue();
    audioDevicesListedAhead = {};
    audioDevices.clear();
  }
  audioDeviceCount = 0;
  for (const ofSoundDevice& device : audioDevices) {
    // A first start knows no device names: the log tells them, as the Audio tab does.
    const bool offered = device.inputChannels >= kFewestInputChannels;
    ofLogNotice("audio device") << (offered ? "" : "not offered, fewer than two inputs: ") << "\"" << device.name
                                << "\", " << device.inputChannels << " in, " << device.outputChannels << " out";
    if (!offered) {
      ++skippedInputDevices;
      continue;
    }
    const size_t index = static_cast<size_t>(audioDeviceCount);
    if (index >= audioDeviceNames.size()) audioDeviceNames.resize(index + 1);
    audioDeviceNames[index] = audioDeviceLabel(audioDevices, device);
    ++audioDeviceCount;
  }
}

void ofApp::openAudioAtStartup() {
  // Matched in the list setup has just read: reading it again would cost the JACK server a client.
  const std::vector<ofSoundDevice> candidates = audioDevicesForName(audioDevices, audioDeviceName);
  std::cout << "Found audio device after settings load..." << audioDeviceName << std::endl;
  applyStreamRateAndBufferSize();

  if (candidates.empty()) {
    std::cout << "--- Error in new audio device! --- " << std::endl;
    audioDeviceError = true;
    streamSettings.setInListener(this);
    streamSettings.setOutListener(this);
    finishAudioAtStartup();
    return;
  }
  useDevice(candidates.front());
  streamSettings.setOutListener(this);
  streamSettings.setInListener(this);
  streamSettings.numBuffers = 1;
  // This interface runs at 48 kHz whatever was configured; only the exact name says it is one.
  if (audioDeviceName == kTraktorZ2) {
    streamSampleRate = kTraktorZ2Rate;
    streamSettings.sampleRate = streamSampleRate;
    std::cout << "Setting Traktor stuff on init..." << std::endl;
  }
  // Found: what follows is whether it opens, which the stream's set-up tells apart. The main screen
  // comes up meanwhile; update() finishes once the stream has opened or failed.
  audioDeviceError = false;
  audioOpeningAtStartup = true;
  soundStream.setupInBackground(streamSettings);
}

void ofApp::finishAudioAtStartupOnceOpened() {
  if (audioOpeningAtStartup && !soundStream.isSettingUp()) finishAudioAtStartup();
}

void ofApp::finishAudioAtStartup() {
  if (std::exchange(audioOpeningAtStartup, false)) {
    takeStreamSetupResult(soundStream.takeBackgroundSetup().value_or(false));
  }
  if (onboardAudioOut && soundStream.isOpen()) {
    // The device's stream just opened already sends to the default output with the settings the
    // onboard opening would ask for: opening it a second time would change nothing, yet cost start-up
    // a second JACK client and its wiring.
    useOnboardOutputSettings();
    streamNeedsSetup = false;
  } else if (onboardAudioOut) {
    openOnboardAudioOut();
  }
  followRunningStream();
}

void ofApp::openAudioDevice() { openAudioDevice(soundStream.getDeviceList()); }

void ofApp::openAudioDevice(const std::vector<ofSoundDevice>& listed) {
  if (audioOpeningAtStartup) finishAudioAtStartup();
  const std::vector<ofSoundDevice> candidates = audioDevicesForName(listed, audioDeviceName);
  if (candidates.empty()) {
    std::cout << "Error opening audio device!" << std::endl;
    tellUser("The audio device \"" + audioDeviceName + "\" was not found.");
  } else {
    // The running stream uses the channel counts as strides until it is closed.
    soundStream.close();
    streamNeedsSetup = true;
    useDevice(candidates.front());
    audioDeviceError = false;
  }

  streamSettings.numBuffers = 1;
  if (streamSampleRate != 0 && audioDeviceName == kTraktorZ2) {
    streamSampleRate = kTraktorZ2Rate;
    std::cout << "Setting Traktor stuff..." << std::endl;
  }
  applyStreamRateAndBufferSize();

  if (streamNeedsSetup) {
    startStream();
    streamNeedsSetup = false;
  }
  followRunningStream();
}

void ofApp::openOnboardAudioOut() {
  if (audioOpeningAtStartup) finishAudioAtStartup();
  if (!onboardAudioOut) return;
  soundStream.close();
  streamNeedsSetup = true;
  useOnboardOutputSettings();
  startStream();
  streamNeedsSetup = false;
  followRunningStream();
}

void ofApp::useOnboardOutputSettings() {
  outputChannelCount = 2;
  streamSettings.numOutputChannels = 2;
  applyStreamRateAndBufferSize();
  std::cout << "Used onboard samplerate: " << streamSampleRate << std::endl;
  std::cout << "Used onboard buffer: " << streamBufferSize << std::endl;
}

void ofApp::changeDecoder(unsigned int sampleRate) {
  if (seratoSelected) {
    timecodeFormat = "serato_2a";
    vinylLabel = "Serato";
  } else if (traktorSelected) {
    timecodeFormat = "traktor_a";
    vinylLabel = "Traktor";
  } else {
    vinylLabel = "Custom";
  }
  setupDecoder(sampleRate);
}

void ofApp::useDevice(const ofSoundDevice& device) {
  streamSettings.setInDevice(device);
  // Onboard output keeps whatever output device the settings have: none unless one was chosen before.
  if (onboardAudioOut) {
    outputChannelCount = 2;
  } else {
    streamSettings.setOutDevice(device);
    outputChannelCount = static_cast<int>(device.outputChannels);
  }
  streamSettings.numOutputChannels = static_cast<unsigned int>(outputChannelCount);
  inputChannelCount = static_cast<int>(device.inputChannels);
  streamSettings.numInputChannels = device.inputChannels;
}

void ofApp::setupDecoder(unsigned int sampleRate) {
  const unsigned int frames = decoderFramesFor(streamBufferSize);
  timecodeReader.setup(sampleRate, frames, timecodeFormat);
  decoderSampleRate = sampleRate;
  decoderSetupFrames.store(frames);
}

void ofApp::applyStreamRateAndBufferSize() {
  if (streamSampleRate == 0) streamSampleRate = kRateForZero;
  // The stream rounds the size up to a power of two, so asking for one keeps the two in agreement.
  streamBufferSize = soundBufferSize(streamBufferSize);
  streamSettings.sampleRate = streamSampleRate;
  streamSettings.bufferSize = streamBufferSize;
}

void ofApp::startStream() { takeStreamSetupResult(soundStream.setup(streamSettings)); }

void ofApp::takeStreamSetupResult(bool opened) {
  if (!opened) {
    // The device exists but would not open: unlike a missing one, the user is told why.
    audioOpenProblem = soundStream.getLastError();
    const ofSoundDevice* device = streamSettings.getInDevice();
    const std::string which = device != nullptr ? "The audio device \"" + device->name + "\"" : "The audio output";
    tellUser(which + " would not open: " + audioOpenProblem);
    return;
  }
  audioOpenProblem.clear();
  takeRunningStreamFormat();
}

void ofApp::takeRunningStreamFormat() {
  // A read-back that failed (0) keeps what was asked for.
  if (const unsigned int rate = soundStream.getSampleRate()) streamSampleRate = rate;
  if (const unsigned int frames = soundStream.getBufferSize()) streamBufferSize = decoderFramesFor(frames);
}

void ofApp::followRunningStream() {
  // An opener that found no device changes the asked-for rate (a stored 0, the 48 kHz rule) without
  // setting the stream up again; what the stream runs at still decides.
  if (soundStream.isOpen()) takeRunningStreamFormat();
  maxiSettings::sampleRate = static_cast<int>(streamSampleRate);
  maxiSettings::channels = 2;
  maxiSettings::bufferSize = static_cast<int>(streamBufferSize);
  updateRateRatios();
  if (streamSampleRate != decoderSampleRate || streamBufferSize != decoderSetupFrames.load()) {
    setupDecoder(streamSampleRate);
  }
}

void ofApp::followStreamChanges() {
  if (soundStream.isSettingUp() || !soundStream.isOpen()) return;
  // A JACK server changes its buffer size whenever a client asks for another latency. The decoder's
  // block stays as it is, and audioIn gathers or splits the new buffers into it: every entry of the
  // history then stands for the same stretch of time, which the curve and the replay count on. Only a
  // new rate sets the decoder up again.
  const unsigned int frames = soundStream.getBufferSize();
  if (frames != followedBufferSize) {
    if (followedBufferSize != 0) {
      ofLogNotice("audio device") << "the server runs buffers of " << frames << " frames now; capture goes on in blocks of "
                                  << decoderSetupFrames.load();
    }
    followedBufferSize = frames;
  }
  if (soundStream.getSampleRate() != decoderSampleRate) followRunningStream();
  followDeviceChange(soundStream.takeDeviceChange());
}

void ofApp::followDeviceChange(const ofSoundStream::DeviceChange& change) {
  if (!change.left && !change.back && !change.shrunk) return;
  const ofSoundDevice* device = streamSettings.getInDevice();
  const std::string name = device != nullptr ? device->name : audioDeviceName;
  const std::string which = "The audio device \"" + name + "\"";
  const std::string gone = which + " has gone: capture hears nothing until it is back, then goes on by itself.";
  if (change.left) tellUser(gone);
  if (!change.back && !change.shrunk) return;
  // Back, the device needs no OK for having gone; the news that it is back stays out of the curve's way.
  forgetNotice(gone);
  if (change.back) {
    tellUserBriefly(which + " is back; capture goes on.");
    return;
  }
  // Fewer ports than the stream was opened for (a PipeWire card profile changed): opened again as
  // choosing it would, so what it has now is used and a missing channel pair is told.
  ofLogNotice("audio device") << "\"" << name << "\" came back with fewer channels; opening it again";
  openAudioDevice();
  if (soundStream.isOpen()) {
    tellUserBriefly(which + " is back with " + std::to_string(inputChannelCount) + " inputs; capture goes on.");
  }
}

void ofApp::keepStreamAlive() {
  followStreamChanges();
  const uint64_t now = ofGetElapsedTimeMillis();
  if (soundStream.takeServerLoss()) {
    streamServerLost = true;
    nextStreamRetryMillis = now + kDeviceLookMillis;
    // JACK MIDI ports went with the server; their clients must go before a new server starts.
    const bool inputLeft = midiIn.leaveJackServer();
    const bool outputLeft = midiOut.leaveJackServer();
    midiLeftJackServer = inputLeft || outputLeft;
    tellUser("The JACK server stopped. Capture waits until it is back; the history is kept and can be saved.");
    return;
  }
  if (!streamServerLost || now < nextStreamRetryMillis) return;
  nextStreamRetryMillis = now + kDeviceLookMillis;
  // Only a running server is worth a set-up, which would log its failure at every try.
  if (soundStream.getDeviceList(ofSoundDevice::Api::JACK).empty() || !soundStream.setup(streamSettings)) return;
  streamServerLost = false;
  audioOpenProblem.clear();
  followRunningStream();
  if (midiLeftJackServer) {
    openMidiPort();
    openMidiOutput();
    midiLeftJackServer = false;
  }
  tellUser("The JACK server is back; capture goes on.");
}

void ofApp::logBufferTimes() {
  // Soak runs read this line: keep its words and order.
  const ofSoundBufferTimes times = soundStream.getBufferTimes();
  ofLogNotice() << "Buffer times: audioIn worst " << times.audioInWorstMicros << " us, audioOut worst "
                << times.audioOutWorstMicros << " us, xruns " << times.xruns;
}
