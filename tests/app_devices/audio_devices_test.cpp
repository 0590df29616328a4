// The audio device as the application lists, finds and opens it, on a real JACK server with the dummy
// driver and JACK clients standing in for audio interfaces; and a recording fed into the opened stream
// decoded at the rate the stream really runs at. The application joins Link, so these run inside
// tests/support/netns-run (and jack-isolated, to keep the servers of parallel tests apart).

#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "child_process.h"
#include "fake_jack_device.h"
#include "jack_test_server.h"
#include "ofApp.h"
#include "wait_until.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// The application with its own audioIn, watched: for every buffer the channel count the stream hands
// over must agree with the device's count the application holds.
class ObservedApp : public ofApp {
 public:
  // The stream calls audioIn until it is closed, so it must close before this part of the object goes.
  ~ObservedApp() override { soundStream.close(); }
  void audioOut(float* output, int frames, int channels) override {
    ofApp::audioOut(output, frames, channels);
    outFrames += frames;
  }
  void audioIn(float* input, int frames, int channels) override {
    if (channels != inputChannelCount) ++strideMismatches;
    lastChannels = channels;
    ofApp::audioIn(input, frames, channels);
    ++buffers;
  }
  std::atomic<int> buffers{0}, strideMismatches{0}, lastChannels{0};
  std::atomic<long> outFrames{0};
};

}  // namespace

class AudioDevices : public ::testing::Test {
 protected:
  // The tests at 48 kHz share one server, which they leave as they found it: they prove nothing about
  // a fresh server. A test at another rate or period, or one that stops its server, starts its own.
  void useSharedServer() {
    if (!sharedServer()) sharedServer() = std::make_unique<JackTestServer>(48000);
    server = sharedServer().get();
    ASSERT_TRUE(server->running()) << "could not start a JACK server with the dummy driver";
    server->makeDefault();
  }
  void startServer(unsigned int rate, unsigned int period = 256) {
    ownServer = std::make_unique<JackTestServer>(rate, period);
    server = ownServer.get();
    ASSERT_TRUE(server->running()) << "could not start a JACK server with the dummy driver";
    server->makeDefault();
  }
  static std::unique_ptr<JackTestServer>& sharedServer() {
    static std::unique_ptr<JackTestServer> shared;
    return shared;
  }
  static void TearDownTestSuite() { sharedServer().reset(); }

  void addDevice(const std::string& name, int inputs, int outputs) {
    devices.push_back(std::make_unique<FakeJackDevice>(name, inputs, outputs));
    ASSERT_TRUE(devices.back()->ok()) << name;
  }
  // A fresh application configured as the settings file would leave it.
  void makeApp(const std::string& deviceName, unsigned int rate = 48000, unsigned int bufferSize = 256,
               bool onboard = false) {
    app = std::make_unique<ObservedApp>();
    app->audioDeviceName = deviceName;
    app->streamSampleRate = rate;
    app->streamBufferSize = bufferSize;
    app->onboardAudioOut = onboard;
    app->timecodeFormat = "serato_2a";
  }
  // As start-up does it: setup lists, the first frame opens, a later update finishes.
  std::string openAtStartup() {
    app->listAudioDevices();
    testing::internal::CaptureStdout();
    app->openAudioAtStartup();
    app->finishAudioAtStartup();
    return testing::internal::GetCapturedStdout();
  }
  std::string openChosen() {
    testing::internal::CaptureStdout();
    app->openAudioDevice();
    return testing::internal::GetCapturedStdout();
  }
  void TearDown() override {
    // The stream's client goes before the server and the stand-in devices.
    app.reset();
    devices.clear();
  }

  std::unique_ptr<JackTestServer> ownServer;
  JackTestServer* server = nullptr;
  std::vector<std::unique_ptr<FakeJackDevice>> devices;
  std::unique_ptr<ObservedApp> app;
};

TEST_F(AudioDevices, OffersEveryDeviceWithATimecodePairEvenPastTwenty) {
  useSharedServer();
  addDevice("Mono Mic", 1, 0);
  for (int i = 0; i < 22; ++i) addDevice("Deck " + std::to_string(i), 2, 2);
  makeApp("");
  app->listAudioDevices();

  EXPECT_EQ(app->skippedInputDevices, 1);
  ASSERT_EQ(app->audioDeviceCount, 23);  // the server's own device and the 22 decks
  ASSERT_GE(app->audioDeviceNames.size(), 23u);
  std::vector<std::string> expected;
  for (const ofSoundDevice& device : app->audioDevices) {
    if (device.inputChannels >= 2) expected.push_back(device.name);
  }
  EXPECT_EQ(std::vector<std::string>(app->audioDeviceNames.begin(), app->audioDeviceNames.begin() + 23), expected);
  EXPECT_THAT(expected, Not(testing::Contains("Mono Mic")));
}

TEST_F(AudioDevices, StartUpOpensTheFirstDeviceContainingTheName) {
  useSharedServer();
  addDevice("Pioneer DJM-S9 Audio", 4, 6);
  struct Case {
    const char* name;
    bool onboard;
    int inputs, outputs;
  };
  // An empty name matches every device: the server's own comes first.
  for (const Case& c : {Case{"DJM-S9", false, 4, 6}, Case{"DJM-S9", true, 4, 2}, Case{"", false, 2, 2}}) {
    SCOPED_TRACE(std::string("\"") + c.name + "\" onboard " + std::to_string(c.onboard));
    makeApp(c.name, 48000, 256, c.onboard);
    const std::string out = openAtStartup();
    EXPECT_THAT(out, HasSubstr(std::string("Found audio device after settings load...") + c.name + "\n"));
    EXPECT_THAT(out, Not(HasSubstr("Error")));
    EXPECT_FALSE(app->audioDeviceError);
    EXPECT_TRUE(app->soundStream.isOpen());
    EXPECT_EQ(app->inputChannelCount, c.inputs);
    EXPECT_EQ(app->outputChannelCount, c.outputs);
    ASSERT_TRUE(waitUntil([&] { return app->buffers > 5; }));
    EXPECT_EQ(app->lastChannels, c.inputs);
  }
}

TEST_F(AudioDevices, StartUpWithoutAMatchReportsItAndStillSetsTheDecoderUp) {
  useSharedServer();
  makeApp("DJM-S9", 0, 0);
  const std::string out = openAtStartup();
  EXPECT_THAT(out, HasSubstr("Found audio device after settings load...DJM-S9\n--- Error in new audio device! --- \n"));
  EXPECT_TRUE(app->audioDeviceError);
  EXPECT_FALSE(app->soundStream.isOpen());
  // The 0 defaults are stored back, so the next save keeps them.
  EXPECT_EQ(app->streamSampleRate, 44100u);
  EXPECT_EQ(app->streamBufferSize, 256u);
  EXPECT_EQ(app->decoderSampleRate, 44100u);
  EXPECT_EQ(app->decoderSetupFrames.load(), 256u);

  // With onboard output an output-only stream runs on the default device.
  makeApp("DJM-S9", 48000, 128, true);
  const std::string onboard = openAtStartup();
  EXPECT_THAT(onboard, HasSubstr("Used onboard samplerate: 48000\nUsed onboard buffer: 128\n"));
  EXPECT_TRUE(app->soundStream.isOpen());
  EXPECT_EQ(app->outputChannelCount, 2);
  EXPECT_EQ(app->streamBufferSize, 256u) << "the server's buffer size, read back";
}

// The exact name of this interface asks for 48 kHz; whatever the stream then really runs at is what
// the decoder and the sample players get.
TEST_F(AudioDevices, TheDecoderRunsAtTheRateTheStreamReallyGot) {
  startServer(44100);
  addDevice("Traktor Kontrol Z2", 4, 4);
  struct Case {
    const char* name;
    bool ruleApplies;
  };
  for (const Case& c : {Case{"Traktor Kontrol Z2", true}, Case{"Traktor Kontrol Z", false}}) {
    SCOPED_TRACE(c.name);
    makeApp(c.name, 44100, 128);
    const std::string out = openAtStartup();
    EXPECT_EQ(out.find("Setting Traktor stuff on init...") != std::string::npos, c.ruleApplies);
    EXPECT_EQ(app->streamSettings.sampleRate, c.ruleApplies ? 48000u : 44100u);
    EXPECT_EQ(app->streamSampleRate, 44100u);
    EXPECT_EQ(app->decoderSampleRate, 44100u);
    EXPECT_EQ(app->streamBufferSize, 256u);
    EXPECT_EQ(app->decoderSetupFrames.load(), 256u);
    EXPECT_EQ(maxiSettings::sampleRate, 44100);
  }

  // Choosing the device again: a stored 0 becomes 44100 even for this name, and the decoder follows.
  app->audioDeviceName = "Traktor Kontrol Z2";
  app->streamSampleRate = 0;
  app->decoderSampleRate = 1;  // as if set up for another rate
  EXPECT_THAT(openChosen(), Not(HasSubstr("Setting Traktor stuff...")));
  EXPECT_EQ(app->streamSampleRate, 44100u);
  EXPECT_EQ(app->decoderSampleRate, 44100u);
  EXPECT_THAT(openChosen(), HasSubstr("Setting Traktor stuff...\n"));

  // The interface gone, choosing it again finds nothing and leaves the stream running as it was: the
  // rule's 48 kHz reaches neither the decoder nor the sample players, which follow the running stream.
  devices.clear();
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    EXPECT_THAT(openChosen(), HasSubstr("Error opening audio device!\n"));
    EXPECT_TRUE(app->soundStream.isOpen());
    EXPECT_EQ(app->streamSampleRate, 44100u);
    EXPECT_EQ(app->decoderSampleRate, 44100u);
    EXPECT_EQ(maxiSettings::sampleRate, 44100);
  }
}

TEST_F(AudioDevices, ChoosingADeviceSwapsStreamsWithoutAStrideOfTheOther) {
  useSharedServer();
  addDevice("Wide Interface", 8, 8);
  addDevice("Narrow Interface", 2, 2);
  makeApp("Wide");
  openAtStartup();
  ASSERT_TRUE(waitUntil([&] { return app->buffers > 5; }));
  for (const char* name : {"Narrow", "Wide", "Narrow"}) {
    app->audioDeviceName = name;
    openChosen();
    const int before = app->buffers;
    ASSERT_TRUE(waitUntil([&] { return app->buffers > before + 3; }));
  }
  EXPECT_EQ(app->inputChannelCount, 2);
  EXPECT_EQ(app->lastChannels, 2);
  EXPECT_EQ(app->strideMismatches, 0);

  // No match: the running stream and the flags stay as they were.
  app->audioDeviceName = "Missing";
  EXPECT_THAT(openChosen(), HasSubstr("Error opening audio device!\n"));
  EXPECT_TRUE(app->soundStream.isOpen());
  EXPECT_FALSE(app->audioDeviceError);
  EXPECT_EQ(app->inputChannelCount, 2);
}

TEST_F(AudioDevices, AStreamThatCannotOpenIsAFailure) {
  // No JACK server under this name and no sound hardware: the onboard output has nowhere to go.
  setenv("JACK_DEFAULT_SERVER", "cutgraph-no-such-server", 1);
  if (!ofSoundStream().getDeviceList().empty()) GTEST_SKIP() << "this machine has sound hardware";
  makeApp("DJM-S9", 48000, 256, true);
  openAtStartup();
  EXPECT_FALSE(app->soundStream.isOpen());
  // The device is missing; the output, which exists as a choice, would not open: both are told apart,
  // and the failure to open reaches the user with its reason.
  EXPECT_TRUE(app->audioDeviceError);
  EXPECT_FALSE(app->audioOpenProblem.empty());
  ASSERT_FALSE(app->userNotices.empty());
  EXPECT_EQ(app->userNotices.back(), "The audio output would not open: " + app->audioOpenProblem);
}

// A recording of a control record at 33 1/3 rpm fed into the program's input ports: where the platter
// runs, the decoder reads a pitch near 1. The interface's rule asks for 48 kHz, the server runs at the
// recording's 44.1 kHz: a decoder left at the asked rate would read about 0.92. A server with buffers
// longer than the decoder's block has them decoded block by block, and one longer than the stream hands
// on at a time (a common PipeWire quantum of 2048 or more), all of it in turn.
class RecordingThroughTheStream : public AudioDevices, public ::testing::WithParamInterface<unsigned int> {};

TEST_P(RecordingThroughTheStream, DecodesAtSpeed) {
  const unsigned int period = GetParam();
  const std::filesystem::path recording =
      std::filesystem::path(CUTGRAPH_TESTDATA_DIR) / "serato_perf_-_33rpm_0pitch_-_start_and_stop_fast.wav";
  ASSERT_TRUE(std::filesystem::exists(recording)) << "no test recordings at " << CUTGRAPH_TESTDATA_DIR;
  startServer(44100, period);
  addDevice("Traktor Kontrol Z2", 4, 4);
  makeApp("Traktor Kontrol Z2", 44100, 256);
  app->inLeftChannel = 3;
  app->inRightChannel = 4;
  app->paused = false;  // capture feeds the decoder
  openAtStartup();
  ASSERT_TRUE(app->soundStream.isOpen());
  EXPECT_EQ(app->soundStream.getBufferSize(), period);
  EXPECT_EQ(app->decoderSetupFrames.load(), std::min(period, 512u));

  ChildProcess feeder({jackWavPlayProgram(), "-s", server->name(), recording.string(), "cutgraph:inport 2",
                       "cutgraph:inport 3"});
  ASSERT_EQ(feeder.wait(std::chrono::seconds(20)), 0) << "the feeder did not play the recording";
  app->soundStream.close();

  // The capture keeps one pitch per decoded block.
  int atSpeed = 0;
  {
    for (size_t i = 0; i < app->pitchData.size(); ++i) {
      if (std::fabs(app->pitchData[i] - 1.0f) < 0.03f) ++atSpeed;
    }
  }
  const double secondsAtSpeed = atSpeed * static_cast<double>(app->decoderSetupFrames.load()) / 44100.0;
  // About 0.55 s of the recording reads within 3 % of speed; a decoder at the wrong rate reads 0.05 s.
  EXPECT_GT(secondsAtSpeed, 0.3);
}

INSTANTIATE_TEST_SUITE_P(ServerBufferSizes, RecordingThroughTheStream, ::testing::Values(256u, 1024u, 4096u));

TEST_F(AudioDevices, ServerThatStopsIsToldKeepsTheHistoryAndTheStreamComesBackWithIt) {
  startServer(48000);
  makeApp("system");
  openAtStartup();
  ASSERT_TRUE(app->soundStream.isOpen());
  ASSERT_TRUE(waitUntil([&] { return app->buffers > 5; }));
  HistorySnapshot before;
  app->copyHistory(before);

  testing::internal::CaptureStderr();
  server->kill();
  EXPECT_TRUE(waitUntil([&] {
    app->update();
    return !app->userNotices.empty();
  }));
  testing::internal::GetCapturedStderr();
  EXPECT_THAT(app->userNotices.back(), HasSubstr("The JACK server stopped"));
  EXPECT_FALSE(app->soundStream.isOpen());
  HistorySnapshot during;
  app->copyHistory(during);
  EXPECT_EQ(during.position, before.position);
  EXPECT_EQ(during.xfader, before.xfader);

  // Tries while no server runs change nothing and tell nothing more.
  testing::internal::CaptureStderr();
  for (int i = 0; i < 3; ++i) app->update();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(app->userNotices.size(), 1u);

  ASSERT_TRUE(server->start());
  app->buffers = 0;
  EXPECT_TRUE(waitUntil([&] {
    app->update();
    return app->soundStream.isOpen();
  }));
  EXPECT_THAT(app->userNotices.back(), HasSubstr("The JACK server is back"));
  EXPECT_TRUE(waitUntil([&] { return app->buffers > 5; }));
  EXPECT_TRUE(app->audioOpenProblem.empty());
}

// Only inside tests/support/pipewire-session under pw-jack, where its ctest entry runs it: the session's
// two devices that JACK clients see under one name, "twin".
class PipeWireDevices : public AudioDevices {};

TEST_F(PipeWireDevices, TwoDevicesOfOneNameAreOfferedApartAndTheChosenOneOpensNowAndAtTheNextStart) {
  if (!getenv("CUTGRAPH_PIPEWIRE_TWINS")) GTEST_SKIP() << "not under tests/support/pipewire-session with twins";
  ASSERT_TRUE(waitUntil([] {
    const auto listed = ofSoundStream().getDeviceList();
    return std::count_if(listed.begin(), listed.end(), [](const ofSoundDevice& d) { return d.name == "twin"; }) == 2;
  }));
  makeApp("twin");
  openAtStartup();
  const std::vector<std::string> offered(app->audioDeviceNames.begin(),
                                         app->audioDeviceNames.begin() + app->audioDeviceCount);
  EXPECT_EQ(std::count(offered.begin(), offered.end(), "twin"), 1);
  EXPECT_EQ(std::count(offered.begin(), offered.end(), "twin (2)"), 1);
  EXPECT_EQ(app->inputChannelCount, 2) << "the first of the name";

  // The Audio tab's row "twin (2)": the second, of three channels, opens; that name is what a save
  // stores, and the next start opens the same device by it.
  app->audioDeviceName = "twin (2)";
  openChosen();
  EXPECT_TRUE(app->soundStream.isOpen());
  EXPECT_EQ(app->inputChannelCount, 3);
  ASSERT_TRUE(waitUntil([&] { return app->buffers > 5; }));
  EXPECT_EQ(app->lastChannels, 3);

  app.reset();
  makeApp("twin (2)");
  openAtStartup();
  EXPECT_FALSE(app->audioDeviceError);
  EXPECT_TRUE(app->soundStream.isOpen());
  EXPECT_EQ(app->inputChannelCount, 3);
}

// A client whose name begins the device's lends it no ports: "system" beside "system-usb" is listed,
// opened and read with its own two channels each way.
TEST_F(AudioDevices, ALookAlikeBesideTheDeviceLeavesItsChannelsAsTheyAreAndItOpens) {
  startServer(48000);
  addDevice("system-usb", 2, 2);
  makeApp("system");
  openAtStartup();
  const auto system = std::find_if(app->audioDevices.begin(), app->audioDevices.end(),
                                   [](const ofSoundDevice& device) { return device.name == "system"; });
  ASSERT_NE(system, app->audioDevices.end());
  EXPECT_EQ(system->inputChannels, 2u);
  EXPECT_EQ(system->outputChannels, 2u);
  ASSERT_TRUE(app->soundStream.isOpen()) << app->audioOpenProblem;
  EXPECT_EQ(app->inputChannelCount, 2);
  EXPECT_TRUE(app->userNotices.empty()) << app->userNotices.front();
  EXPECT_TRUE(waitUntil([&] { return app->buffers > 5; })) << "nothing captured";
}

// The mixer switched off and on twice; on the first return it may come back with fewer capture ports
// than it was opened with, as a PipeWire card profile change leaves it. Each return is told briefly and
// takes its "has gone" notice away, and capture decodes after the last.
class MixerComingBack : public AudioDevices, public ::testing::WithParamInterface<int> {};

TEST_P(MixerComingBack, IsToldBrieflyLeavesNoNoticeAndCaptureDecodesAfterItsReturn) {
  const int firstInputs = GetParam();
  const std::filesystem::path recording =
      std::filesystem::path(CUTGRAPH_TESTDATA_DIR) / "serato_perf_-_33rpm_0pitch_-_start_and_stop_fast.wav";
  ASSERT_TRUE(std::filesystem::exists(recording)) << "no test recordings at " << CUTGRAPH_TESTDATA_DIR;
  startServer(44100);
  addDevice("mixer", firstInputs, 2);
  makeApp("mixer", 44100, 256);
  app->paused = false;
  openAtStartup();
  ASSERT_TRUE(app->soundStream.isOpen());
  ASSERT_EQ(app->inputChannelCount, firstInputs);
  ASSERT_TRUE(waitUntil([&] { return app->buffers > 5; }));
  const auto told = [&](const std::function<bool()>& what) {
    return waitUntil([&] {
      app->update();
      return what();
    });
  };
  const auto noticeSays = [&](const std::string& text) {
    return !app->userNotices.empty() && app->userNotices.back().find(text) != std::string::npos;
  };

  for (int round = 0; round < 2; ++round) {
    devices.clear();  // switched off
    EXPECT_TRUE(told([&] { return noticeSays("The audio device \"mixer\" has gone:"); })) << round;
    addDevice("mixer", 2, 2);  // and on again
    EXPECT_TRUE(told([&] { return app->briefNotice.find("The audio device \"mixer\" is back") == 0; }))
        << round << ": " << app->briefNotice;
    EXPECT_TRUE(app->userNotices.empty()) << round << ": " << app->userNotices.front();
    EXPECT_TRUE(app->soundStream.isOpen()) << round;
    EXPECT_EQ(app->inputChannelCount, 2) << round;
    app->briefNotice.clear();
  }
  // Opened as it is now: a pair past its two channels is missing, and said to be.
  app->inLeftChannel = 3;
  EXPECT_THAT(app->missingChannelsNotice(), HasSubstr("input"));
  app->inLeftChannel = 1;

  const size_t atReturn = app->history.size();
  ChildProcess feeder({jackWavPlayProgram(), "-s", server->name(), recording.string(), "cutgraph:inport 0",
                       "cutgraph:inport 1"});
  ASSERT_EQ(feeder.wait(std::chrono::seconds(20)), 0) << "the feeder did not play the recording";
  app->soundStream.close();
  int atSpeed = 0;
  for (size_t i = atReturn; i < app->pitchData.size(); ++i) {
    if (std::fabs(app->pitchData[i] - 1.0f) < 0.03f) ++atSpeed;
  }
  // As in DecodesAtSpeed: about 0.55 s of the recording reads within 3 % of speed.
  EXPECT_GT(atSpeed * 256.0 / 44100.0, 0.3);
}

// Back as it went, and back with two of its four capture ports.
INSTANTIATE_TEST_SUITE_P(PortsBeforeLeaving, MixerComingBack, ::testing::Values(2, 4));

// Another program changing the server's buffer size, during a replay and during capture: each history
// entry still stands for one decoder block of frames, so the replay moves on one entry per block and
// capture adds one per block, whatever the server's buffers are.
TEST_F(AudioDevices, ReplayAndCaptureKeepOneEntryPerBlockWhileTheServersBufferSizeChanges) {
  startServer(44100);
  makeApp("system", 44100, 256);
  openAtStartup();
  ASSERT_TRUE(app->soundStream.isOpen());
  ASSERT_EQ(app->decoderSetupFrames.load(), 256u);
  app->paused = false;
  ASSERT_TRUE(waitUntil([&] { return app->history.size() >= 100; }));  // for the replay to walk
  const long block = 256;
  for (const unsigned int frames : {1024u, 64u, 512u}) {
    SCOPED_TRACE(frames);
    int status = -1;
    runForOutput({"jack_bufsize", std::to_string(frames)}, status);
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(waitUntil([&] {
      app->update();
      return app->soundStream.getBufferSize() == frames;
    }));

    // Paused, nothing is added: the replay walks a history that stands still.
    app->paused = true;
    app->audioPlaybackEnabled = true;
    app->publishAudioOutputSettings();
    app->playIndex = 0;
    app->audioPlaying = true;
    const long outBefore = app->outFrames;
    const int indexBefore = app->playIndex;
    ASSERT_TRUE(waitUntil([&] { return app->playIndex - indexBefore >= 20; }));
    app->audioPlaying = false;
    const long played = app->playIndex - indexBefore;
    EXPECT_NEAR(played, (app->outFrames - outBefore) / block, 2 + static_cast<long>(frames) / block);

    app->paused = false;
    const size_t entriesBefore = app->history.size();
    const int buffersBefore = app->buffers;
    ASSERT_TRUE(waitUntil([&] { return app->buffers - buffersBefore >= 8; }));
    const long captured = static_cast<long>(app->history.size() - entriesBefore);
    const long capturedFrames = static_cast<long>(app->buffers - buffersBefore) * std::min<long>(frames, 1024);
    EXPECT_NEAR(captured, capturedFrames / block, 2 + static_cast<long>(frames) / block);
  }
  EXPECT_EQ(app->decoderSetupFrames.load(), 256u) << "the block stays, so every entry is as long";
}
