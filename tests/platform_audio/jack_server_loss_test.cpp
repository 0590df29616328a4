// The sound stream when its JACK server goes away: killed while the stream runs, the loss is reported
// once on the main thread and the stream can open again on a new server of the same name; a server
// that stopped answering holds closing for a bounded time only, and once: the JACK waits after it skip
// theirs.

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>

#include "child_process.h"
#include "jackAnswerWait.h"
#include "jackClientGate.h"
#include "ofSoundStream.h"
#include "ofxMidiIn.h"
#include "ofxMidiOut.h"
#include "on_jack_server.h"
#include "wait_until.h"

namespace {

// Closing on a stopped server gives up after a few seconds; waiting for the server would take for ever,
// and a busy machine takes far less than this.
constexpr auto kBoundedClose = std::chrono::seconds(30);
// One look at the server's ports that takes this long has hung; the next look is another try.
constexpr auto kProbeLimit = std::chrono::seconds(10);

class CountingListener : public ofBaseSoundInput, public ofBaseSoundOutput {
 public:
  void audioIn(float*, int, int) override { ++calls; }
  void audioOut(float*, int, int) override { ++calls; }
  std::atomic<int> calls{0};
};

class JackServerLoss : public OnJackServer {
 protected:
  bool openDuplex(ofSoundStream& stream) {
    ofSoundStreamSettings settings;
    settings.numInputChannels = settings.numOutputChannels = 2;
    settings.setInListener(&listener_);
    settings.setOutListener(&listener_);
    return stream.setup(settings) && waitUntil([&] { return listener_.calls >= 10; });
  }
  CountingListener listener_;
};

TEST_F(JackServerLoss, KilledServerIsReportedOnceAndTheStreamOpensAgainOnANewOne) {
  ofSoundStream stream;
  ASSERT_TRUE(openDuplex(stream));
  EXPECT_FALSE(stream.takeServerLoss());

  testing::internal::CaptureStderr();
  server_.kill();
  EXPECT_TRUE(waitUntil([&] { return stream.takeServerLoss(); }));
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(stream.isOpen());
  EXPECT_FALSE(stream.takeServerLoss()) << "reported twice";
  const int calls = listener_.calls;
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(listener_.calls, calls) << "callbacks after the loss";

  ASSERT_TRUE(server_.start());
  listener_.calls = 0;
  ASSERT_TRUE(openDuplex(stream));
  EXPECT_EQ(stream.getSampleRate(), 48000u);
}

// After a server loss libjack frees every client of the process at the next client's opening, here the
// device listing's: the MIDI clients of the lost server are neither used nor closed again (that crashed
// in libjack), and new ones are made on the next server.
TEST_F(JackServerLoss, MidiClientsOfALostServerAreLeftAloneOnceAnotherClientOpens) {
  ofSoundStream stream;
  ASSERT_TRUE(openDuplex(stream));
  ofxMidiIn input;
  ofxMidiOut output;
  ASSERT_TRUE(output.openVirtualPort("before"));
  EXPECT_GE(findMidiPort(input.getInPortList(), "ofxMidiOut Client:before"), 0);

  const auto generation = [] {
    const JackClientGateHold gate = holdJackClientGate();
    return jackClientGeneration();
  };
  const unsigned int before = generation();

  testing::internal::CaptureStderr();
  server_.kill();
  ASSERT_TRUE(waitUntil([&] { return stream.takeServerLoss(); }));
  EXPECT_EQ(generation(), before) << "no client opened since";
  EXPECT_TRUE(stream.getDeviceList(ofSoundDevice::Api::JACK).empty());
  EXPECT_EQ(generation(), before + 1) << "the listing's opening, the first since the loss, freed them";
  EXPECT_FALSE(output.openVirtualPort("lost"));
  EXPECT_TRUE(input.getInPortList().empty());

  ASSERT_TRUE(server_.start());
  EXPECT_TRUE(output.openVirtualPort("again"));
  EXPECT_GE(findMidiPort(input.getInPortList(), "ofxMidiOut Client:again"), 0);
  testing::internal::GetCapturedStderr();
}

TEST_F(JackServerLoss, StoppingAndClosingOnAServerThatStoppedAnsweringReturnInBoundedTime) {
  auto stream = std::make_unique<ofSoundStream>();
  ASSERT_TRUE(openDuplex(*stream));
  ASSERT_EQ(::kill(static_cast<pid_t>(server_.pid()), SIGSTOP), 0);
  const auto start = std::chrono::steady_clock::now();
  stream->stop();  // as quitting does: this once waited in the server until it went on
  stream.reset();
  const auto took = std::chrono::steady_clock::now() - start;
  // The MIDI clients' closings that follow on quitting do not wait for the stopped server again.
  EXPECT_EQ(jackAnswerWait(), std::chrono::milliseconds(0));
  ::kill(static_cast<pid_t>(server_.pid()), SIGCONT);
  EXPECT_LT(took, kBoundedClose);
  EXPECT_TRUE(waitUntil([] { return jackAnswerWait() == kJackAnswerWait; })) << "the server answers again";
  // The closing left behind goes on once the server answers again; the server stays until it is done,
  // since JACK's client library does not survive its server going away in the middle of a close.
  EXPECT_TRUE(waitUntil([&] {
    int status = -1;
    const std::string ports = runForOutput({"jack_lsp", "-s", server_.name()}, status, kProbeLimit);
    return status == 0 && ports.find("cutgraph:") == std::string::npos;
  }));
}

TEST_F(JackServerLoss, ClosingWhileABackgroundSetupWaitsOnAStoppedServerReturnsInBoundedTime) {
  auto stream = std::make_unique<ofSoundStream>();
  ofSoundStreamSettings settings;
  settings.numInputChannels = settings.numOutputChannels = 2;
  settings.setInListener(&listener_);
  settings.setOutListener(&listener_);
  ASSERT_EQ(::kill(static_cast<pid_t>(server_.pid()), SIGSTOP), 0);
  testing::internal::CaptureStderr();
  const auto start = std::chrono::steady_clock::now();
  stream->setupInBackground(settings);
  stream.reset();
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(jackAnswerWait(), std::chrono::milliseconds(0));
  ::kill(static_cast<pid_t>(server_.pid()), SIGCONT);
  testing::internal::GetCapturedStderr();
  EXPECT_LT(took, kBoundedClose);
  EXPECT_TRUE(waitUntil([] { return jackAnswerWait() == kJackAnswerWait; })) << "the server answers again";
  // The set-up left behind ends on its own once the server answers, and closes what it made unheard.
  EXPECT_TRUE(waitUntil([&] {
    int status = -1;
    const std::string ports = runForOutput({"jack_lsp", "-s", server_.name()}, status, kProbeLimit);
    return status == 0 && ports.find("cutgraph:") == std::string::npos;
  }));
  EXPECT_EQ(listener_.calls, 0);
}

}  // namespace
