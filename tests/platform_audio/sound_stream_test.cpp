// The sound stream on a real JACK server with the dummy driver: device listing and matching, a duplex
// stream's callbacks, read-back of what JACK fixed, a recording fed in by another client, failures.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "jack_client_registrations.h"
#include "ofSoundStream.h"
#include "on_jack_server.h"
#include "wait_until.h"

namespace {

// Checks each buffer as it comes: audioIn before audioOut, the counts the stream promised, a zeroed
// output buffer. It scribbles into the output so a stream that failed to zero it shows next time.
class CheckingListener : public ofBaseSoundInput, public ofBaseSoundOutput {
 public:
  void audioIn(float* input, int frames, int channels) override {
    if (expectOutput && inputSeen) ++outOfOrder;
    inputSeen = true;
    lastInFrames = frames;
    lastInChannels = channels;
    ++inCalls;
  }
  void audioOut(float* output, int frames, int channels) override {
    if (expectInput && !inputSeen) ++outOfOrder;
    inputSeen = false;
    if (std::any_of(output, output + frames * channels, [](float s) { return s != 0.0f; })) ++dirtyOutputs;
    std::fill(output, output + frames * channels, 0.5f);
    lastOutFrames = frames;
    lastOutChannels = channels;
    ++outCalls;
  }

  bool expectInput = true, expectOutput = true;
  std::atomic<int> inCalls{0}, outCalls{0}, outOfOrder{0}, dirtyOutputs{0};
  std::atomic<int> lastInFrames{0}, lastInChannels{0}, lastOutFrames{0}, lastOutChannels{0};

 private:
  bool inputSeen = false;  // audio thread only
};

// Keeps every input frame in a buffer sized up front, so the audio thread never allocates.
class RecordingListener : public ofBaseSoundInput {
 public:
  explicit RecordingListener(size_t capacityFrames) : samples_(capacityFrames * 2) {}
  void audioIn(float* input, int frames, int channels) override {
    const size_t at = frames_.load();
    const size_t room = samples_.size() / 2 - at;
    const size_t take = std::min(room, static_cast<size_t>(frames));
    for (size_t i = 0; i < take; ++i) {
      samples_[(at + i) * 2] = input[i * channels];
      samples_[(at + i) * 2 + 1] = input[i * channels + 1];
    }
    frames_.store(at + take);
  }
  // Read only after the stream has closed.
  const std::vector<float>& samples() const { return samples_; }
  size_t frames() const { return frames_.load(); }

 private:
  std::vector<float> samples_;
  std::atomic<size_t> frames_{0};
};

class SoundStreamOnJack : public OnJackServer {
 protected:
  // The dummy driver's one device, as the default interface lists it.
  ofSoundDevice systemDevice() {
    const auto devices = ofSoundStream().getMatchingDevices("system");
    EXPECT_EQ(devices.size(), 1u);
    return devices.empty() ? ofSoundDevice() : devices.front();
  }
};

TEST_F(SoundStreamOnJack, ListsTheServersDevicesWithTheirChannels) {
  const auto devices = ofSoundStream().getDeviceList();
  ASSERT_FALSE(devices.empty());
  const ofSoundDevice& system = devices.front();
  EXPECT_EQ(system.name, "system");
  EXPECT_EQ(system.api, ofSoundDevice::Api::JACK);
  EXPECT_EQ(system.deviceID, 0);
  EXPECT_EQ(system.inputChannels, 2u);
  EXPECT_EQ(system.outputChannels, 2u);
  EXPECT_EQ(system.sampleRates, std::vector<unsigned int>{48000});
}

TEST_F(SoundStreamOnJack, MatchesDevicesByPartOfTheNameAndChannelCounts) {
  struct Case {
    const char* name;
    unsigned int inChannels, outChannels;
    size_t expected;
  };
  const Case cases[] = {
      {"system", UINT_MAX, UINT_MAX, 1}, {"yst", UINT_MAX, UINT_MAX, 1}, {"", UINT_MAX, UINT_MAX, 1},
      {"System", UINT_MAX, UINT_MAX, 0}, {"DJM-S9", UINT_MAX, UINT_MAX, 0}, {"system", 2, 2, 1},
      {"system", 3, UINT_MAX, 0},         {"system", UINT_MAX, 3, 0},
  };
  ofSoundStream stream;
  for (const Case& c : cases) {
    EXPECT_EQ(stream.getMatchingDevices(c.name, c.inChannels, c.outChannels).size(), c.expected)
        << '"' << c.name << "\" in " << c.inChannels << " out " << c.outChannels;
  }
}

TEST_F(SoundStreamOnJack, DuplexStreamCallsInThenOutWithZeroedOutputAtTheServersRate) {
  CheckingListener listener;
  auto stream = std::make_unique<ofSoundStream>();
  ofSoundStreamSettings settings;
  settings.setInDevice(systemDevice());
  settings.setOutDevice(systemDevice());
  settings.numInputChannels = 2;
  settings.numOutputChannels = 1;
  settings.sampleRate = 44100;  // JACK runs at its own rate: the stream follows it
  settings.bufferSize = 100;
  settings.setInListener(&listener);
  settings.setOutListener(&listener);

  ASSERT_TRUE(stream->setup(settings));
  EXPECT_TRUE(stream->isOpen());
  EXPECT_EQ(stream->getSampleRate(), 48000u);
  EXPECT_EQ(stream->getBufferSize(), 256u);
  ASSERT_TRUE(waitUntil([&] { return listener.outCalls >= 20; }));

  stream.reset();  // no callback may run once the stream is gone
  const int inCalls = listener.inCalls, outCalls = listener.outCalls;
  EXPECT_EQ(inCalls, outCalls);
  EXPECT_EQ(listener.outOfOrder, 0);
  EXPECT_EQ(listener.dirtyOutputs, 0);
  EXPECT_EQ(listener.lastInFrames, 256);
  EXPECT_EQ(listener.lastOutFrames, 256);
  EXPECT_EQ(listener.lastInChannels, 2);
  EXPECT_EQ(listener.lastOutChannels, 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(listener.inCalls, inCalls);
  EXPECT_EQ(listener.outCalls, outCalls);
}

TEST_F(SoundStreamOnJack, OneWayStreamsCallOnlyTheirOwnHandler) {
  for (const bool input : {true, false}) {
    CheckingListener listener;
    listener.expectInput = input;
    listener.expectOutput = !input;
    ofSoundStreamSettings settings;
    (input ? settings.numInputChannels : settings.numOutputChannels) = 2;  // no device: the default one
    settings.setInListener(&listener);
    settings.setOutListener(&listener);
    ofSoundStream stream;
    ASSERT_TRUE(stream.setup(settings)) << (input ? "input" : "output");
    ASSERT_TRUE(waitUntil([&] { return listener.inCalls + listener.outCalls >= 10; }));
    stream.stop();
    EXPECT_TRUE(stream.isOpen());
    EXPECT_EQ(input ? listener.outCalls.load() : listener.inCalls.load(), 0);
    EXPECT_EQ(listener.dirtyOutputs, 0);
  }
}

// Which interface a stream that names none uses, and its default device, are asked through the
// stream's own client: another client opened and closed only to ask is one more chance for libjack to
// fail. Every client the server registers from the setup's start is watched.
TEST_F(SoundStreamOnJack, AStreamOnTheDefaultDeviceOpensNoClientButItsOwn) {
  const JackClientRegistrations registrations;
  ASSERT_TRUE(registrations.ok());
  CheckingListener listener;
  listener.expectInput = false;
  ofSoundStreamSettings settings;
  settings.numOutputChannels = 2;
  settings.setOutListener(&listener);
  ofSoundStream stream;
  ASSERT_TRUE(stream.setup(settings));
  // The server tells registrations in order: the stream's own comes after any client opened before it.
  ASSERT_TRUE(waitUntil([&] { return registrations.count("cutgraph") == 1; }));
  EXPECT_EQ(registrations.names(), std::vector<std::string>{"cutgraph"});
}

TEST_F(SoundStreamOnJack, FailedSetupIsReportedAndLeavesNoStream) {
  ofSoundDevice missing = systemDevice();
  missing.name = "gone";
  ofSoundDevice elsewhere = systemDevice();
  elsewhere.api = ofSoundDevice::Api::ALSA;
  struct Case {
    const char* what;
    ofSoundStreamSettings settings;
  };
  std::vector<Case> cases(3);
  cases[0].what = "no channels";
  cases[1].what = "a device the server no longer has";
  cases[1].settings.numInputChannels = 2;
  cases[1].settings.setInDevice(missing);
  cases[2].what = "input and output on different interfaces";
  cases[2].settings.numInputChannels = cases[2].settings.numOutputChannels = 2;
  cases[2].settings.setInDevice(systemDevice());
  cases[2].settings.setOutDevice(elsewhere);

  CheckingListener listener;
  for (Case& c : cases) {
    ofSoundStream stream;
    ofSoundStreamSettings working;
    working.numOutputChannels = 2;
    working.setOutListener(&listener);
    ASSERT_TRUE(stream.setup(working));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(stream.setup(c.settings)) << c.what;
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("[error  ] ofSoundStream: setup(): "), std::string::npos) << c.what << ": " << log;
    EXPECT_FALSE(stream.isOpen()) << c.what;
    EXPECT_EQ(stream.getSampleRate(), 0u) << c.what;
    EXPECT_EQ(stream.getBufferSize(), 0u) << c.what;
  }
}

// A handler that overruns its buffer's time makes the server skip a cycle; the stream counts it on the
// audio thread and the warning appears on the main thread's next update.
class SlowListener : public ofBaseSoundOutput {
 public:
  void audioOut(float*, int, int) override {
    if (++calls == 5) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  std::atomic<int> calls{0};
};

TEST_F(SoundStreamOnJack, OverrunIsLoggedOnTheMainThreadNotTheAudioThread) {
  SlowListener listener;
  ofSoundStreamSettings settings;
  settings.numOutputChannels = 2;
  settings.setOutListener(&listener);
  ofSoundStream stream;
  ASSERT_TRUE(stream.setup(settings));
  testing::internal::CaptureStdout();
  ASSERT_TRUE(waitUntil([&] { return listener.calls >= 30; }));
  const std::string beforeUpdate = testing::internal::GetCapturedStdout();
  testing::internal::CaptureStdout();
  ofEventArgs args;
  ofNotifyEvent(ofEvents().update, args);
  const std::string afterUpdate = testing::internal::GetCapturedStdout();
  EXPECT_EQ(beforeUpdate.find("over/underflow"), std::string::npos);
  EXPECT_NE(afterUpdate.find("[warning] ofSoundStream: stream over/underflow detected"), std::string::npos)
      << afterUpdate;
}

// Slow once in each handler: audioIn by 20 ms at its fifth call, audioOut by 100 ms at its tenth.
class SlowOnceListener : public ofBaseSoundInput, public ofBaseSoundOutput {
 public:
  void audioIn(float*, int, int) override {
    if (++inCalls == 5) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  void audioOut(float*, int, int) override {
    if (++outCalls == 10) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  std::atomic<int> inCalls{0}, outCalls{0};
};

TEST_F(SoundStreamOnJack, BufferTimesKeepEachHandlersWorstCallAndTheLateBuffersAcrossStreams) {
  ofSoundStream stream;
  EXPECT_EQ(stream.getBufferTimes().audioInWorstMicros, 0u);
  EXPECT_EQ(stream.getBufferTimes().xruns, 0u);
  SlowOnceListener slow;
  ofSoundStreamSettings settings;
  settings.setInDevice(systemDevice());
  settings.setOutDevice(systemDevice());
  settings.numInputChannels = 2;
  settings.numOutputChannels = 2;
  settings.setInListener(&slow);
  settings.setOutListener(&slow);
  ASSERT_TRUE(stream.setup(settings));
  ASSERT_TRUE(waitUntil([&] { return slow.outCalls >= 30; }));
  stream.close();
  const ofSoundBufferTimes afterSlow = stream.getBufferTimes();
  EXPECT_GE(afterSlow.audioInWorstMicros, 20000u);
  EXPECT_LT(afterSlow.audioInWorstMicros, 100000u);
  EXPECT_GE(afterSlow.audioOutWorstMicros, 100000u);
  EXPECT_GE(afterSlow.xruns, 1u);

  // A second stream with quick handlers leaves the worst values as they were.
  CheckingListener quick;
  settings.setInListener(&quick);
  settings.setOutListener(&quick);
  ASSERT_TRUE(stream.setup(settings));
  ASSERT_TRUE(waitUntil([&] { return quick.outCalls >= 30; }));
  stream.close();
  EXPECT_EQ(stream.getBufferTimes().audioInWorstMicros, afterSlow.audioInWorstMicros);
  EXPECT_EQ(stream.getBufferTimes().audioOutWorstMicros, afterSlow.audioOutWorstMicros);
  EXPECT_GE(stream.getBufferTimes().xruns, afterSlow.xruns);
}

TEST(SoundStreamWithoutServer, OpeningAJackDeviceFails) {
  setenv("JACK_DEFAULT_SERVER", "cgtest-no-such-server", 1);
  ofSoundDevice device;
  device.api = ofSoundDevice::Api::JACK;
  device.name = "system";
  device.deviceID = 0;
  ofSoundStreamSettings settings;
  settings.numOutputChannels = 2;
  settings.setOutDevice(device);
  ofSoundStream stream;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(stream.setup(settings));
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(stream.isOpen());
  EXPECT_TRUE(stream.getDeviceList(ofSoundDevice::Api::JACK).empty());
}

TEST(SoundStreamFeed, ARecordingFedIntoTheInputPortsArrivesUnchanged) {
  const std::filesystem::path file =
      std::filesystem::path(CUTGRAPH_TESTDATA_DIR) / "serato_perf_-_33rpm_0pitch_-_big_scratch.wav";
  ASSERT_TRUE(std::filesystem::exists(file)) << "no control-record recordings at " << CUTGRAPH_TESTDATA_DIR;
  JackTestServer server(44100);  // the recording's rate, so the feed plays it as recorded
  ASSERT_TRUE(server.running());
  server.makeDefault();

  RecordingListener listener(44100 * 8);
  ofSoundStreamSettings settings;
  settings.numInputChannels = 2;
  settings.sampleRate = 44100;
  settings.setInListener(&listener);
  ofSoundStream stream;
  ASSERT_TRUE(stream.setup(settings));
  ChildProcess feeder({jackWavPlayProgram(), "-s", server.name(), file.string(), "cutgraph:inport 0",
                       "cutgraph:inport 1"});
  ASSERT_EQ(feeder.wait(std::chrono::seconds(20)), 0);
  stream.close();

  // The file as the feeder plays it.
  std::vector<float> expected;
  {
    SF_INFO info{};
    SNDFILE* sf = sf_open(file.c_str(), SFM_READ, &info);
    ASSERT_NE(sf, nullptr);
    expected.resize(static_cast<size_t>(info.frames) * 2);
    expected.resize(static_cast<size_t>(sf_readf_float(sf, expected.data(), info.frames)) * 2);
    sf_close(sf);
  }
  const auto& recorded = listener.samples();
  const auto firstSound = [](const float* begin, const float* end) {
    return std::find_if(begin, end, [](float s) { return s != 0.0f; }) - begin;
  };
  const size_t recordedSamples = listener.frames() * 2;
  const auto recordedStart = firstSound(recorded.data(), recorded.data() + recordedSamples);
  const auto expectedStart = firstSound(expected.data(), expected.data() + expected.size());
  ASSERT_LT(static_cast<size_t>(recordedStart), recordedSamples) << "nothing arrived";
  ASSERT_EQ((recordedStart - expectedStart) % 2, 0) << "channels swapped";
  const size_t offset = recordedStart - expectedStart;
  ASSERT_GE(recordedSamples, offset + expected.size()) << "the recording arrived only in part";
  size_t differing = 0;
  for (size_t i = 0; i < expected.size(); ++i) differing += recorded[offset + i] != expected[i];
  EXPECT_EQ(differing, 0u) << "of " << expected.size() << " samples";
}

}  // namespace
