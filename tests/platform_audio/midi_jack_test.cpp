// MIDI over JACK, as on machines without an ALSA sequencer: control changes from another client reach
// the listener, what the output sends arrives as sent, and ports that are not there fail to open.

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "child_process.h"
#include "fake_jack_device.h"
#include "midiPort.h"
#include "ofxMidi.h"
#include "on_jack_server.h"
#include "wait_until.h"

namespace {

class CollectingListener : public ofxMidiListener {
 public:
  void newMidiMessage(ofxMidiMessage& message) override {
    std::lock_guard<std::mutex> lock(mutex_);
    messages_.push_back(message);
  }
  std::vector<ofxMidiMessage> messages() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return messages_;
  }
  size_t count() const { return messages().size(); }

 private:
  mutable std::mutex mutex_;
  std::vector<ofxMidiMessage> messages_;
};

// Rounds of opening and closing a port. Closing a port of an active client failed (a crash or a hang
// in libjack) about once in 150 rounds here: a run catches such a fault now and then, a loop of runs
// (--gtest_repeat) surely.
constexpr int kCloseRounds = 40;

class MidiOnJack : public OnJackServer {
 protected:
  // Starts a sender client named `client` with the given events (see jack-midi-send).
  ChildProcess startSender(const std::string& client, std::vector<std::string> events) {
    std::vector<std::string> argv = {jackMidiSendProgram(), "-s", server_.name(), "-n", client};
    argv.insert(argv.end(), events.begin(), events.end());
    return ChildProcess(argv);
  }
  static bool portAppears(ofxMidiIn& input, const std::string& name) {
    return waitUntil([&] { return findMidiPort(input.getInPortList(), name) >= 0; });
  }
};

TEST_F(MidiOnJack, ControlChangesFromAnotherClientReachTheListener) {
  ChildProcess sender = startSender("mixer", {"0:3:7:100", "20:16:127:0", "40:1:0:127"});
  ofxMidiIn input;
  CollectingListener listener;
  ASSERT_TRUE(portAppears(input, "mixer:out"));
  input.ignoreTypes(false, false, false);
  input.addListener(&listener);
  ASSERT_TRUE(input.openPort("mixer:out"));
  EXPECT_TRUE(input.isOpen());
  ASSERT_TRUE(waitUntil([&] { return listener.count() >= 3; }));
  EXPECT_EQ(sender.wait(std::chrono::seconds(5)), 0);
  input.closePort();
  EXPECT_FALSE(input.isOpen());
  input.removeListener(&listener);

  const auto messages = listener.messages();
  ASSERT_EQ(messages.size(), 3u);
  const int expected[3][3] = {{3, 7, 100}, {16, 127, 0}, {1, 0, 127}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(messages[i].status, MIDI_CONTROL_CHANGE) << i;
    EXPECT_EQ(messages[i].channel, expected[i][0]) << i;
    EXPECT_EQ(messages[i].control, expected[i][1]) << i;
    EXPECT_EQ(messages[i].value, expected[i][2]) << i;
  }
}

TEST_F(MidiOnJack, WhatTheOutputSendsArrivesAsSent) {
  // The input opens a sender's port first: under JACK that is what gives it a port of its own for the
  // output to send to.
  ChildProcess sender = startSender("source", {"0:1:1:1"});
  ofxMidiIn input;
  CollectingListener listener;
  input.addListener(&listener);
  ASSERT_TRUE(portAppears(input, "source:out"));
  ASSERT_TRUE(input.openPort("source:out"));
  ASSERT_TRUE(waitUntil([&] { return listener.count() >= 1; }));

  ofxMidiOut output;
  const int port = findMidiPort(output.getOutPortList(), "ofxMidiIn Client:in");
  ASSERT_GE(port, 0);
  ASSERT_TRUE(output.openPort(static_cast<unsigned int>(port)));
  // JACK carries data on a new connection from a later cycle on: send a probe until one comes through.
  const std::vector<unsigned char> probe = {0xB0, 2, 3};
  ASSERT_TRUE(waitUntil([&] {
    output.sendControlChange(1, 2, 3);
    return listener.count() >= 2;
  }));
  output.sendNoteOn(1, 60, 127);
  output.sendNoteOff(1, 60, 127);
  output.sendPitchBend(1, 8803);
  output.sendControlChange(16, 127, 0);
  output.sendPitchBend(2, 20000);  // beyond 14 bits
  output.sendNoteOn(0, 200, -5);   // channel, note and velocity out of range
  const std::vector<std::vector<unsigned char>> expected = {
      {0x90, 60, 127}, {0x80, 60, 127},     {0xE0, 8803 & 0x7F, 8803 >> 7},
      {0xBF, 127, 0},  {0xE1, 0x7F, 0x7F}, {0x90, 127, 0},
  };
  // What the output sent, without the sender's message and the probes.
  const auto sent = [&] {
    std::vector<ofxMidiMessage> messages = listener.messages();
    messages.erase(messages.begin());
    messages.erase(std::remove_if(messages.begin(), messages.end(),
                                  [&](const ofxMidiMessage& m) { return m.bytes == probe; }),
                   messages.end());
    return messages;
  };
  ASSERT_TRUE(waitUntil([&] { return sent().size() >= expected.size(); }));
  input.removeListener(&listener);
  const auto messages = sent();
  ASSERT_EQ(messages.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(messages[i].bytes, expected[i]) << i;
  EXPECT_EQ(messages[2].value, 8803);
}

TEST_F(MidiOnJack, PortsThatAreNotThereFailToOpen) {
  ofxMidiIn input;
  ofxMidiOut output;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(input.openPort("DJM-S9:DJM-S9 MIDI 1 24:0"));
  EXPECT_FALSE(input.openPort(0u));
  EXPECT_FALSE(output.openPort(2u));
  EXPECT_FALSE(output.openPort("mixer:in"));
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("[error  ] ofxMidiIn: no input port named \"DJM-S9:DJM-S9 MIDI 1 24:0\""), std::string::npos)
      << log;
  EXPECT_NE(log.find("[error  ] ofxMidiOut: no output port 2"), std::string::npos) << log;
  EXPECT_FALSE(input.isOpen());
  EXPECT_FALSE(output.isOpen());
  output.sendNoteOn(1, 60, 127);  // dropped: no port
}

TEST_F(MidiOnJack, PortsOpenAndCloseManyTimesWhileTheServerRecomputesLatencies) {
  // Every connection made or undone elsewhere has the server tell each client of new latencies, which
  // libjack's thread of the client does by walking the client's ports: closing a port meanwhile once
  // crashed now and then. Another process keeps the server at it throughout.
  const std::string churn = "while :; do jack_connect system:capture_1 system:playback_1; "
                            "jack_disconnect system:capture_1 system:playback_1; done";
  ChildProcess connections({"bash", "-c", churn});
  ASSERT_GT(connections.pid(), 0);
  FakeJackDevice mixer("mixer", 0, 0, 1);
  ASSERT_TRUE(mixer.ok());
  ofxMidiIn input;
  ofxMidiOut output;
  ASSERT_TRUE(portAppears(input, "mixer:midi_1"));
  // A busy server may answer a round late: the port then fails to open, and the next try goes on.
  for (int round = 0; round < kCloseRounds; ++round) {
    ASSERT_TRUE(waitUntil([&] { return input.openPort("mixer:midi_1"); })) << round;
    ASSERT_TRUE(waitUntil([&] {
      const int port = findMidiPort(output.getOutPortList(), "ofxMidiIn Client:in");
      return port >= 0 && output.openPort(static_cast<unsigned int>(port));
    })) << round;
    output.closePort();
    input.closePort();
    ASSERT_FALSE(input.isOpen());
    ASSERT_FALSE(output.isOpen());
  }
}

TEST(MidiWithoutServer, PortsAppearOnceAServerRuns) {
  setenv("JACK_DEFAULT_SERVER", "cgtest-not-yet", 1);
  ofxMidiIn input;
  EXPECT_TRUE(input.getInPortList().empty());
  JackTestServer server;
  ASSERT_TRUE(server.running());
  server.makeDefault();
  ChildProcess sender({jackMidiSendProgram(), "-s", server.name(), "-n", "late", "0:1:1:1"});
  EXPECT_TRUE(waitUntil([&] { return findMidiPort(input.getInPortList(), "late:out") >= 0; }));
}

TEST(MidiWithoutServer, NothingIsListedAndNothingOpens) {
  setenv("JACK_DEFAULT_SERVER", "cgtest-no-such-server", 1);
  ofxMidiIn input;
  ofxMidiOut output;
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  EXPECT_TRUE(input.getInPortList().empty());
  EXPECT_TRUE(output.getOutPortList().empty());
  EXPECT_FALSE(input.openPort(0u));
  EXPECT_FALSE(output.openPort(2u));
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
}

}  // namespace
