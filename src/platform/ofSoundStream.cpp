#include "ofSoundStream.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>
#include <utility>

#include "jackConnections.h"
#include "ofLog.h"
#include "soundDevices.h"

namespace {

const char* const kModule = "ofSoundStream";
// Under JACK the stream is a client of this name ("cutgraph-2" and on while one of that name runs);
// other clients connect to its ports by it.
const char* const kClientName = "cutgraph";
// How long closing waits for a JACK server: a closing stream answers in milliseconds, so this is only
// reached when the server stopped answering.
constexpr std::chrono::seconds kCloseWait{3};
// How long closing leaves RtAudio to close a stream whose server has gone (it does so on a thread of
// its own) before closing it itself.
constexpr std::chrono::seconds kServerLossCloseWait{1};
constexpr std::chrono::milliseconds kPollInterval{10};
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
// interface's default device when none was chosen.
std::optional<ofSoundDevice> deviceToOpen(RtAudio& audio, const std::vector<ofSoundDevice>& devices,
                                          const ofSoundDevice* chosen, bool input) {
  if (chosen) return findSoundDevice(devices, *chosen);
  const unsigned int id = input ? audio.getDefaultInputDevice() : audio.getDefaultOutputDevice();
  for (const ofSoundDevice& device : devices) {
    if (device.deviceID == static_cast<int>(id)) return device;
  }
  return std::nullopt;
}

// JACK runs every client at the server's rate, so a stream on it opens at that rate instead of failing.
unsigned int rateToOpen(const ofSoundDevice& device, unsigned int asked) {
  const auto& rates = device.sampleRates;
  if (device.api != ofSoundDevice::Api::JACK || rates.empty()) return asked;
  if (std::find(rates.begin(), rates.end(), asked) != rates.end()) return asked;
  ofLogNotice(kModule,
              "JACK runs at " + std::to_string(rates.front()) + " Hz, so the stream does too (asked for " +
                  std::to_string(asked) + " Hz)");
  return rates.front();
}

// Stops and closes on the calling thread. After the server went, RtAudio closes the stream on a thread
// of its own; closing it a second time beside that would free its client twice.
void closeNow(RtAudio& audio, bool serverGone) {
  if (serverGone) {
    const auto deadline = std::chrono::steady_clock::now() + kServerLossCloseWait;
    while (audio.isStreamOpen() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(kPollInterval);
  }
  try {
    // Aborting rather than draining: what is still queued is live sound nobody waits for, and a drain
    // can wait forever on a server that has gone.
    if (audio.isStreamRunning()) audio.abortStream();
    if (audio.isStreamOpen()) audio.closeStream();
  } catch (const std::exception& e) {
    ofLogError(kModule, std::string("close(): ") + e.what());
  }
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
  return open(settings);
}

void ofSoundStream::setupInBackground(const ofSoundStreamSettings& settings) {
  awaitBackgroundSetup();
  settingUp_ = std::async(std::launch::async, [this, settings] { return open(settings); });
}

bool ofSoundStream::isSettingUp() const {
  return settingUp_.valid() && settingUp_.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

void ofSoundStream::awaitBackgroundSetup() const {
  if (settingUp_.valid()) backgroundSetupResult_ = settingUp_.get();
}

std::optional<bool> ofSoundStream::takeBackgroundSetup() {
  awaitBackgroundSetup();
  return std::exchange(backgroundSetupResult_, std::nullopt);
}

const std::string& ofSoundStream::getLastError() const {
  awaitBackgroundSetup();
  return lastError_;
}

bool ofSoundStream::open(const ofSoundStreamSettings& settings) {
  closeOpen();
  lastError_.clear();
  const unsigned int inChannels = settings.numInputChannels;
  const unsigned int outChannels = settings.numOutputChannels;
  const ofSoundDevice* inChosen = inChannels > 0 ? settings.getInDevice() : nullptr;
  const ofSoundDevice* outChosen = outChannels > 0 ? settings.getOutDevice() : nullptr;
  const auto fail = [this](const std::string& problem) {
    audio_.reset();
    serverWatch_.reset();
    lastError_ = problem;
    ofLogError(kModule, "setup(): " + problem);
    return false;
  };
  if (inChannels == 0 && outChannels == 0) return fail("no input or output channels asked for");

  const ofSoundDevice::Api api =
      concreteSoundApi(inChosen ? inChosen->api : outChosen ? outChosen->api : ofSoundDevice::Api::DEFAULT);
  if (inChosen && outChosen && concreteSoundApi(outChosen->api) != api) {
    return fail("the input and the output device are on different interfaces");
  }

  const AlsaMessagesSilenced quiet;
  try {
    audio_ = std::make_unique<RtAudio>(toRtAudioApi(api));
    audio_->showWarnings(false);
    const std::vector<ofSoundDevice> devices = listSoundDevices(api);
    std::optional<ofSoundDevice> inDevice, outDevice;
    if (inChannels > 0 && !(inDevice = deviceToOpen(*audio_, devices, inChosen, true))) {
      return fail("no input device " + (inChosen ? "\"" + inChosen->name + "\"" : std::string("to use")));
    }
    if (outChannels > 0 && !(outDevice = deviceToOpen(*audio_, devices, outChosen, false))) {
      return fail("no output device " + (outChosen ? "\"" + outChosen->name + "\"" : std::string("to use")));
    }

    RtAudio::StreamParameters inParameters, outParameters;
    if (inDevice) inParameters = {static_cast<unsigned int>(inDevice->deviceID), inChannels, 0};
    if (outDevice) outParameters = {static_cast<unsigned int>(outDevice->deviceID), outChannels, 0};
    RtAudio::StreamOptions options;
    // RtAudio falls back to ordinary scheduling where realtime is refused; JACK schedules its own thread.
    options.flags = RTAUDIO_SCHEDULE_REALTIME;
    options.priority = 1;
    options.numberOfBuffers = settings.numBuffers;
    options.streamName = kClientName;
    if (api == ofSoundDevice::Api::JACK) {
      serverWatch_ = std::make_unique<JackServerWatch>();
      // RtAudio would connect by a pattern built from the device's name, which also catches other
      // clients' ports: the stream wires its own ports once it runs.
      options.flags |= RTAUDIO_JACK_DONT_CONNECT;
      options.streamName = unusedJackClientName(serverWatch_->client(), kClientName);
    }
    unsigned int frames = roundUpToPowerOfTwo(settings.bufferSize);
    const unsigned int rate = rateToOpen(inDevice ? *inDevice : *outDevice, settings.sampleRate);

    audioThread_->input = settings.getInListener();
    audioThread_->output = settings.getOutListener();
    audioThread_->inputChannels = inChannels;
    audioThread_->outputChannels = outChannels;
    audioThread_->xruns.store(0);
    audio_->openStream(outDevice ? &outParameters : nullptr, inDevice ? &inParameters : nullptr, RTAUDIO_FLOAT32,
                       rate, &frames, &ofSoundStream::onBuffer, audioThread_.get(), &options);
    bufferSize_ = frames;
    audio_->startStream();
    if (api == ofSoundDevice::Api::JACK) {
      const JackStreamWiring wiring{options.streamName,
                                    inDevice ? inDevice->name : "",
                                    inChannels,
                                    outDevice ? outDevice->name : "",
                                    outChannels,
                                    inDevice ? ofSameNameIndex(devices, *inDevice) : -1,
                                    outDevice ? ofSameNameIndex(devices, *outDevice) : -1};
      const std::string problem = connectJackStream(serverWatch_->client(), wiring);
      if (!problem.empty()) {
        stop();
        return fail(problem);
      }
    }
  } catch (const std::exception& e) {
    return fail(e.what());  // resetting audio_ closes a stream that opened but did not start
  }
  return true;
}

void ofSoundStream::stop() {
  awaitBackgroundSetup();
  if (!audio_) return;
  try {
    if (audio_->isStreamRunning()) audio_->abortStream();  // rather than draining: see closeNow
  } catch (const std::exception& e) {
    ofLogError(kModule, std::string("stop(): ") + e.what());
  }
  reportXruns();
}

void ofSoundStream::close() {
  awaitBackgroundSetup();
  closeOpen();
}

void ofSoundStream::closeOpen() {
  if (!audio_) return;
  reportXruns();
  // The closing runs on a thread of its own that owns what it closes, so that a server that stopped
  // answering holds the program for kCloseWait at most.
  struct Closing {
    std::unique_ptr<RtAudio> audio;
    std::unique_ptr<JackServerWatch> watch;
    std::shared_ptr<AudioThreadState> audioThread;
  };
  auto closing = std::make_shared<Closing>(Closing{std::move(audio_), std::move(serverWatch_), audioThread_});
  const bool serverGone = closing->watch && closing->watch->gone();
  std::promise<void> closed;
  std::future<void> done = closed.get_future();
  std::thread([closing, serverGone, closed = std::move(closed)]() mutable {
    closeNow(*closing->audio, serverGone);
    closing->audio.reset();
    closing->watch.reset();
    closed.set_value();
  }).detach();
  if (done.wait_for(kCloseWait) == std::future_status::timeout) {
    audioThread_->abandoned.store(true, std::memory_order_release);
    ofLogWarning(kModule, "the JACK server did not answer; the stream is left behind");
  }
  audioThread_ = newAudioThreadState();
  bufferSize_ = 0;
}

bool ofSoundStream::takeServerLoss() {
  if (isSettingUp()) return false;
  awaitBackgroundSetup();
  if (!audio_ || !serverWatch_ || !serverWatch_->gone()) return false;
  ofLogWarning(kModule, "the JACK server has gone; the stream is closed");
  close();
  return true;
}

bool ofSoundStream::isOpen() const {
  awaitBackgroundSetup();
  return audio_ && audio_->isStreamOpen();
}

unsigned int ofSoundStream::getSampleRate() const {
  if (!isOpen()) return 0;
  try {
    return audio_->getStreamSampleRate();
  } catch (const std::exception& e) {
    ofLogError(kModule, std::string("getSampleRate(): ") + e.what());
    return 0;
  }
}

unsigned int ofSoundStream::getBufferSize() const { return isOpen() ? bufferSize_ : 0; }

ofSoundBufferTimes ofSoundStream::getBufferTimes() const {
  return {timings_->audioIn.get(), timings_->audioOut.get(), timings_->xruns.load(std::memory_order_relaxed)};
}

std::shared_ptr<ofSoundStream::AudioThreadState> ofSoundStream::newAudioThreadState() const {
  auto state = std::make_shared<AudioThreadState>();
  state->timings = timings_;
  return state;
}

int ofSoundStream::onBuffer(void* output, void* input, unsigned int frames, double /*streamTime*/, unsigned int status,
                            void* state) {
  AudioThreadState& thread = *static_cast<AudioThreadState*>(state);
  if (thread.abandoned.load(std::memory_order_acquire)) {
    if (output) std::fill_n(static_cast<float*>(output), static_cast<size_t>(frames) * thread.outputChannels, 0.0f);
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
  if (output) {
    // RtAudio hands over whatever the buffer held last time; a listener that writes nothing sends silence.
    float* samples = static_cast<float*>(output);
    std::fill_n(samples, static_cast<size_t>(frames) * thread.outputChannels, 0.0f);
    if (thread.output) {
      const auto start = std::chrono::steady_clock::now();
      thread.output->audioOut(samples, static_cast<int>(frames), static_cast<int>(thread.outputChannels));
      thread.timings->audioOut.record(microsSince(start));
    }
  }
  return 0;
}

void ofSoundStream::reportXruns() {
  if (audioThread_->xruns.exchange(0, std::memory_order_relaxed) > 0) {
    ofLogWarning(kModule, "stream over/underflow detected");
  }
}

namespace {
ofSoundStream& defaultSoundStream() {
  static ofSoundStream stream;
  return stream;
}
}  // namespace

void ofSoundStreamStop() { defaultSoundStream().stop(); }
void ofSoundStreamClose() { defaultSoundStream().close(); }
