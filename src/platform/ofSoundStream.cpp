#include "ofSoundStream.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>
#include <utility>

#include "jackAnswerWait.h"
#include "jackDuplexStream.h"
#include "ofLog.h"
#include "soundDevices.h"

namespace {

const char* const kModule = "ofSoundStream";
// The stream's JACK client has this name ("cutgraph-2" and on while one of that name runs); other
// clients connect to its ports by it. RtAudio names an ALSA stream with it.
const char* const kClientName = "cutgraph";
// How long closing waits for a JACK server: a closing stream answers in milliseconds, so this is only
// reached when the server stopped answering. Quitting closes the stream and must end within a second.
constexpr std::chrono::milliseconds kCloseWait{500};
// Far above what any interface offers, and keeps the rounding from overflowing.
constexpr unsigned int kLargestBufferSize = 1u << 16;

// Whole microseconds from `start` to now. The steady clock is read without a lock or a system call.
uint64_t microsSince(std::chrono::steady_clock::time_point start) {
  const auto elapsed = std::chrono::steady_clock::now() - start;
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
}

unsigned int roundUpToPowerOfTwo(unsigned int frames) {
  unsigned int rounded = 1;
  while (rounded < frames && rounded < kLargestBufferSize) rounded <<= 1;
  return rounded;
}

// The device the stream uses for one direction: the chosen one as the interface lists it now, or the
// interface's default device when none was chosen. JACK's default device is the one its listing marks;
// ALSA's is RtAudio's to say.
std::optional<ofSoundDevice> deviceToOpen(RtAudio* alsa, const std::vector<ofSoundDevice>& devices,
                                          const ofSoundDevice* chosen, bool input) {
  if (chosen) return findSoundDevice(devices, *chosen);
  for (const ofSoundDevice& device : devices) {
    if (alsa) {
      const unsigned int id = input ? alsa->getDefaultInputDevice() : alsa->getDefaultOutputDevice();
      if (device.deviceID == static_cast<int>(id)) return device;
    } else if (input ? device.isDefaultInput : device.isDefaultOutput) {
      return device;
    }
  }
  return std::nullopt;
}

// Stops and closes an ALSA stream on the calling thread.
void closeNow(RtAudio& audio) {
  try {
    // Aborting rather than draining: what is still queued is live sound nobody waits for.
    if (audio.isStreamRunning()) audio.abortStream();
    if (audio.isStreamOpen()) audio.closeStream();
  } catch (const std::exception& e) {
    ofLogError(kModule, std::string("close(): ") + e.what());
  }
}

// Audio thread and its owner: the gate of AudioThreadState.
template <typename State>
void closeGate(State& state) {
  state.stopped.store(true);
  // Bounded by one callback's run: the audio thread never waits for anything.
  while (state.inCallback.load()) std::this_thread::yield();
}

}  // namespace

ofSoundStream::ofSoundStream() {
  // Over- and underruns are counted on the audio thread, which must not log; the main loop reports them.
  ofAddListener(ofEvents().update, this, &ofSoundStream::onUpdate, OF_EVENT_ORDER_BEFORE_APP);
}

ofSoundStream::~ofSoundStream() {
  close();
  ofRemoveListener(ofEvents().update, this, &ofSoundStream::onUpdate, OF_EVENT_ORDER_BEFORE_APP);
}

std::vector<ofSoundDevice> ofSoundStream::getDeviceList(ofSoundDevice::Api api) const { return listSoundDevices(api); }

std::vector<ofSoundDevice> ofSoundStream::getMatchingDevices(const std::string& name, unsigned int inChannels,
                                                             unsigned int outChannels, ofSoundDevice::Api api) const {
  return ofMatchingSoundDevices(listSoundDevices(api), name, inChannels, outChannels);
}

std::vector<ofSoundDevice> ofMatchingSoundDevices(const std::vector<ofSoundDevice>& devices, const std::string& name,
                                                  unsigned int inChannels, unsigned int outChannels) {
  std::vector<ofSoundDevice> matching;
  for (const ofSoundDevice& device : devices) {
    if (device.name.find(name) == std::string::npos) continue;
    if (inChannels != UINT_MAX && device.inputChannels < inChannels) continue;
    if (outChannels != UINT_MAX && device.outputChannels < outChannels) continue;
    matching.push_back(device);
  }
  return matching;
}

int ofSameNameIndex(const std::vector<ofSoundDevice>& devices, const ofSoundDevice& device) {
  int index = 0;
  for (const ofSoundDevice& listed : devices) {
    if (listed.name == device.name && listed.deviceID < device.deviceID) ++index;
  }
  return index;
}

bool ofSoundStream::setup(const ofSoundStreamSettings& settings) {
  awaitBackgroundSetup();
  closeOpen();
  audioThread_ = newAudioThreadState(settings);
  return adopt(openStream(settings, *audioThread_));
}

void ofSoundStream::setupInBackground(const ofSoundStreamSettings& settings) {
  awaitBackgroundSetup();
  closeOpen();
  audioThread_ = newAudioThreadState(settings);
  // A task of its own on a thread of its own: a future that is let go of never waits for it (one of
  // std::async would), so a close can leave a set-up held up by the server behind.
  auto asked = std::make_shared<JackQuestion>();
  settingUpAsked_ = asked;
  std::packaged_task<Opened()> task([settings, state = audioThread_, asked] {
    Opened opened = openStream(settings, *state);
    opened.audioThread = state;
    asked->ended();
    return opened;
  });
  settingUp_ = task.get_future();
  std::thread(std::move(task)).detach();
}

bool ofSoundStream::isSettingUp() const {
  return settingUp_.valid() && settingUp_.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

void ofSoundStream::awaitBackgroundSetup() {
  if (settingUp_.valid()) backgroundSetupResult_ = adopt(settingUp_.get());
}

std::optional<bool> ofSoundStream::takeBackgroundSetup() {
  awaitBackgroundSetup();
  return std::exchange(backgroundSetupResult_, std::nullopt);
}

const std::string& ofSoundStream::getLastError() {
  awaitBackgroundSetup();
  return lastError_;
}

bool ofSoundStream::adopt(Opened opened) {
  audio_ = std::move(opened.alsa);
  jack_ = std::move(opened.jack);
  bufferSize_ = opened.bufferSize;
  lastError_ = std::move(opened.error);
  return lastError_.empty();
}

ofSoundStream::Opened ofSoundStream::openStream(const ofSoundStreamSettings& settings, AudioThreadState& state) {
  Opened opened;
  const unsigned int inChannels = settings.numInputChannels;
  const unsigned int outChannels = settings.numOutputChannels;
  const ofSoundDevice* inChosen = inChannels > 0 ? settings.getInDevice() : nullptr;
  const ofSoundDevice* outChosen = outChannels > 0 ? settings.getOutDevice() : nullptr;
  // `problem` is a copy: it may be the text of the stream that is reset.
  const auto fail = [&opened](std::string problem) {
    ofLogError(kModule, "setup(): " + problem);
    // Resetting closes a stream that opened but did not start or wire.
    opened = Opened{};
    opened.error = std::move(problem);
    return std::move(opened);
  };
  if (inChannels == 0 && outChannels == 0) return fail("no input or output channels asked for");

  const ofSoundDevice::Api api = inChosen ? inChosen->api : outChosen ? outChosen->api : ofSoundDevice::Api::DEFAULT;
  if (inChosen && outChosen && concreteSoundApi(outChosen->api) != concreteSoundApi(api)) {
    return fail("the input and the output device are on different interfaces");
  }

  const AlsaMessagesSilenced quiet;
  try {
    std::optional<ofSoundDevice> inDevice, outDevice;
    const auto findDevices = [&](const std::vector<ofSoundDevice>& devices) {
      if (inChannels > 0 && !inDevice && !(inDevice = deviceToOpen(opened.alsa.get(), devices, inChosen, true))) {
        return "no input device " + (inChosen ? "\"" + inChosen->name + "\"" : std::string("to use"));
      }
      if (outChannels > 0 && !outDevice &&
          !(outDevice = deviceToOpen(opened.alsa.get(), devices, outChosen, false))) {
        return "no output device " + (outChosen ? "\"" + outChosen->name + "\"" : std::string("to use"));
      }
      return std::string();
    };

    if (api != ofSoundDevice::Api::ALSA) {
      // Our own client rather than RtAudio's: it follows the server's buffer size, which RtAudio's
      // fixes at opening, and it wires exactly the device's ports, where RtAudio's pattern also caught
      // other clients' whose names contain the device's.
      opened.jack = std::make_unique<JackDuplexStream>(kClientName, inChannels, outChannels, &ofSoundStream::onBuffer,
                                                       &state);
      // A JACK device is a client, wired by its name, which says by itself whether it is there; only a
      // default device is looked up. Where no interface is named, JACK is taken while a server with
      // ports runs, else ALSA, as concreteSoundApi says. Both are asked through the stream's own client:
      // a client opened and closed only to ask would be one more chance for libjack to fail
      // (jackClientGate.h).
      const bool eitherInterface = api != ofSoundDevice::Api::JACK;
      if (inChosen) inDevice = *inChosen;
      if (outChosen) outDevice = *outChosen;
      const bool defaultNeeded = (inChannels > 0 && !inDevice) || (outChannels > 0 && !outDevice);
      std::vector<JackPortRun> runs;
      if (opened.jack->error().empty() && (eitherInterface || defaultNeeded)) {
        runs = opened.jack->otherClientsPortRuns();
      }
      if (eitherInterface && (!opened.jack->error().empty() || runs.empty())) {
        opened.jack.reset();
      } else if (!opened.jack->error().empty()) {
        return fail(opened.jack->error());
      } else if (defaultNeeded) {
        const std::string problem = findDevices(jackSoundDevices(runs, opened.jack->sampleRate()));
        if (!problem.empty()) return fail(problem);
      }
    }
    if (!opened.jack) {
      opened.alsa = std::make_unique<RtAudio>(RtAudio::LINUX_ALSA);
      opened.alsa->showWarnings(false);
      const std::string problem = findDevices(listSoundDevices(ofSoundDevice::Api::ALSA));
      if (!problem.empty()) return fail(problem);
    }

    if (opened.jack) {
      const unsigned int rate = opened.jack->sampleRate();
      if (rate != settings.sampleRate) {
        ofLogNotice(kModule, "JACK runs at " + std::to_string(rate) + " Hz, so the stream does too (asked for " +
                                 std::to_string(settings.sampleRate) + " Hz)");
      }
      // The first of a name is wired to the first of its ports, which are the first device's.
      const auto runOf = [](const std::optional<ofSoundDevice>& device) {
        return device && device->sameNameIndex > 0 ? device->sameNameIndex : -1;
      };
      const std::string problem = opened.jack->start({"", inDevice ? inDevice->name : "", inChannels,
                                                      outDevice ? outDevice->name : "", outChannels, runOf(inDevice),
                                                      runOf(outDevice)});
      if (!problem.empty()) return fail(problem);
      return opened;
    }

    RtAudio::StreamParameters inParameters, outParameters;
    if (inDevice) inParameters = {static_cast<unsigned int>(inDevice->deviceID), inChannels, 0};
    if (outDevice) outParameters = {static_cast<unsigned int>(outDevice->deviceID), outChannels, 0};
    RtAudio::StreamOptions options;
    // RtAudio falls back to ordinary scheduling where realtime is refused.
    options.flags = RTAUDIO_SCHEDULE_REALTIME;
    options.priority = 1;
    options.numberOfBuffers = settings.numBuffers;
    options.streamName = kClientName;
    unsigned int frames = roundUpToPowerOfTwo(settings.bufferSize);
    opened.alsa->openStream(outDevice ? &outParameters : nullptr, inDevice ? &inParameters : nullptr, RTAUDIO_FLOAT32,
                            settings.sampleRate, &frames, &ofSoundStream::onBuffer, &state, &options);
    opened.bufferSize = frames;
    opened.alsa->startStream();
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  return opened;
}

void ofSoundStream::stop() {
  closeGate(*audioThread_);
  reportXruns();
}

void ofSoundStream::close() {
  if (settingUp_.valid() && settingUp_.wait_for(jackAnswerWait(kCloseWait)) == std::future_status::timeout) {
    settingUpAsked_->overdue();
    // The set-up's thread closes what it made once the server answers; until then it stays silent.
    closeGate(*audioThread_);
    settingUp_ = {};
    ofLogWarning(kModule, "the JACK server did not answer; the stream being set up is left behind");
  }
  awaitBackgroundSetup();
  closeOpen();
}

void ofSoundStream::closeOpen() {
  if (!audio_ && !jack_) return;
  closeGate(*audioThread_);
  reportXruns();
  // The closing runs on a thread of its own that owns what it closes, so that a server that stopped
  // answering holds the program for kCloseWait at most.
  struct Closing {
    std::unique_ptr<RtAudio> audio;
    std::unique_ptr<JackDuplexStream> jack;
    std::shared_ptr<AudioThreadState> audioThread;  // what late callbacks of a stream left behind read
  };
  auto closing = std::make_shared<Closing>(Closing{std::move(audio_), std::move(jack_), audioThread_});
  auto asked = std::make_shared<JackQuestion>();
  std::promise<void> closed;
  std::future<void> done = closed.get_future();
  std::thread([closing, asked, closed = std::move(closed)]() mutable {
    if (closing->audio) closeNow(*closing->audio);
    closing->audio.reset();
    closing->jack.reset();
    asked->ended();
    closed.set_value();
  }).detach();
  if (done.wait_for(jackAnswerWait(kCloseWait)) == std::future_status::timeout) {
    // The MIDI clients' closings that follow on quitting then go on without waiting for it either.
    asked->overdue();
    ofLogWarning(kModule, "the JACK server did not answer; the stream is left behind");
  }
  bufferSize_ = 0;
}

bool ofSoundStream::takeServerLoss() {
  if (isSettingUp()) return false;
  awaitBackgroundSetup();
  if (!jack_ || !jack_->serverGone()) return false;
  ofLogWarning(kModule, "the JACK server has gone; the stream is closed");
  close();
  return true;
}

ofSoundStream::DeviceChange ofSoundStream::takeDeviceChange() {
  if (isSettingUp()) return {};
  awaitBackgroundSetup();
  if (!jack_) return {};
  return {jack_->takeDeviceLeft(), jack_->takeDeviceBack(), jack_->takeDeviceShrunk()};
}

bool ofSoundStream::isOpen() {
  awaitBackgroundSetup();
  return jack_ || (audio_ && audio_->isStreamOpen());
}

unsigned int ofSoundStream::getSampleRate() {
  if (!isOpen()) return 0;
  if (jack_) return jack_->sampleRate();
  try {
    return audio_->getStreamSampleRate();
  } catch (const std::exception& e) {
    ofLogError(kModule, std::string("getSampleRate(): ") + e.what());
    return 0;
  }
}

unsigned int ofSoundStream::getBufferSize() {
  if (!isOpen()) return 0;
  return jack_ ? jack_->bufferSize() : bufferSize_;
}

ofSoundBufferTimes ofSoundStream::getBufferTimes() const {
  return {timings_->audioIn.get(), timings_->audioOut.get(), timings_->xruns.load(std::memory_order_relaxed)};
}

std::shared_ptr<ofSoundStream::AudioThreadState> ofSoundStream::newAudioThreadState(
    const ofSoundStreamSettings& settings) const {
  auto state = std::make_shared<AudioThreadState>();
  state->timings = timings_;
  state->input = settings.getInListener();
  state->output = settings.getOutListener();
  state->inputChannels = settings.numInputChannels;
  state->outputChannels = settings.numOutputChannels;
  return state;
}

int ofSoundStream::onBuffer(void* output, void* input, unsigned int frames, double /*streamTime*/, unsigned int status,
                            void* state) {
  AudioThreadState& thread = *static_cast<AudioThreadState*>(state);
  // The interface hands over whatever the buffer held last time; a listener that writes nothing, or a
  // stopped stream, sends silence.
  float* samples = static_cast<float*>(output);
  if (samples) std::fill_n(samples, static_cast<size_t>(frames) * thread.outputChannels, 0.0f);
  thread.inCallback.store(true);
  if (thread.stopped.load()) {
    thread.inCallback.store(false);
    return 0;
  }
  if (status != 0) {
    thread.xruns.fetch_add(1, std::memory_order_relaxed);
    thread.timings->xruns.fetch_add(1, std::memory_order_relaxed);
  }
  if (input && thread.input) {
    const auto start = std::chrono::steady_clock::now();
    thread.input->audioIn(static_cast<float*>(input), static_cast<int>(frames), static_cast<int>(thread.inputChannels));
    thread.timings->audioIn.record(microsSince(start));
  }
  if (samples && thread.output) {
    const auto start = std::chrono::steady_clock::now();
    thread.output->audioOut(samples, static_cast<int>(frames), static_cast<int>(thread.outputChannels));
    thread.timings->audioOut.record(microsSince(start));
  }
  thread.inCallback.store(false);
  return 0;
}

void ofSoundStream::reportXruns() {
  if (audioThread_->xruns.exchange(0, std::memory_order_relaxed) > 0) {
    ofLogWarning(kModule, "stream over/underflow detected");
  }
}
