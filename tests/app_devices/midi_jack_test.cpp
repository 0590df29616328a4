// MIDI input on a real JACK server: control changes sent from another client's JACK MIDI port reach the
// application through the port it opens by name, and change the crossfader and the jog wheel; with the
// name "n/a" a port is held open but nothing reaches the application; a port that vanishes is told and
// connected again when it is back; odd bytes a sender writes change only what their whole messages
// say, and a system exclusive message never ended is dropped with a warning while what follows it comes
// through. The application joins Link, so
// these run inside tests/support/netns-run (and jack-isolated).

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>

#include "child_process.h"
#include "fake_jack_device.h"
#include "jack_test_server.h"
#include "ofApp.h"
#include "wait_until.h"

namespace {

const char* const kSenderPort = "midisend:out";

using Bytes = std::vector<unsigned char>;

// Every message the input hands its listeners, as bytes; beside the application, on the same input.
class MessageRecorder : public ofxMidiListener {
 public:
  void newMidiMessage(ofxMidiMessage& message) override {
    std::lock_guard<std::mutex> lock(mutex_);
    messages_.push_back(message.bytes);
  }
  std::vector<Bytes> messages() {
    std::lock_guard<std::mutex> lock(mutex_);
    return messages_;
  }

 private:
  std::mutex mutex_;
  std::vector<Bytes> messages_;
};

std::string hexOf(const Bytes& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string hex;
  for (const unsigned char byte : bytes) {
    hex += digits[byte >> 4];
    hex += digits[byte & 0x0F];
  }
  return hex;
}

}  // namespace

class MidiInputOnJack : public ::testing::Test {
 protected:
  // The suite's tests share one server, which each leaves as it found it: none proves anything about a
  // fresh server.
  static void SetUpTestSuite() { server = std::make_unique<JackTestServer>(48000); }
  static void TearDownTestSuite() { server.reset(); }

  void SetUp() override {
    ASSERT_TRUE(server->running()) << "could not start a JACK server with the dummy driver";
    server->makeDefault();
    app = std::make_unique<ofApp>();
    app->xfaderChannel = 3;
    app->xfaderCC = 8;
  }
  void TearDown() override { app.reset(); }

  // Starts a sender that waits for the application to connect, then sends `events` (MS:CH:CC:VALUE).
  std::unique_ptr<ChildProcess> startSender(std::vector<std::string> events) {
    std::vector<std::string> argv{jackMidiSendProgram(), "-s", server->name(), "-t", "60"};
    argv.insert(argv.end(), events.begin(), events.end());
    auto sender = std::make_unique<ChildProcess>(argv);
    // The sender's port must be there before the application looks for it.
    const bool listed = waitUntil([&] {
      const std::vector<std::string> ports = app->midiIn.getInPortList();
      return std::find(ports.begin(), ports.end(), kSenderPort) != ports.end();
    });
    EXPECT_TRUE(listed) << "the sender's port did not appear";
    return sender;
  }

  static inline std::unique_ptr<JackTestServer> server;
  std::unique_ptr<ofApp> app;
};

TEST_F(MidiInputOnJack, ControlChangesMoveTheCrossfaderAndTheJogWheel) {
  // Each sender's last message is channel 3's controller 9, which the program does not follow: once it
  // has come, every message before it has been handled.
  const auto lastMessageCame = [&](int value) {
    return waitUntil([&] {
      QueuedMidiMessage last;
      return app->midiMessages.findNewest([](const QueuedMidiMessage& m) { return m.channel == 3 && m.control == 9; },
                                          last) &&
             last.value == value;
    });
  };
  auto sender = startSender({"100:3:8:0", "100:1:34:66", "150:1:34:65", "200:1:34:63", "200:3:9:127"});
  app->midiDeviceName = kSenderPort;
  app->openMidiInputAtStart();
  EXPECT_FALSE(app->midiDeviceError);
  ASSERT_EQ(sender->wait(std::chrono::seconds(60)), 0) << "the sender did not deliver its events";
  ASSERT_TRUE(lastMessageCame(127));
  EXPECT_EQ(app->crossfaderState.load(), 0);  // the other controller's 127 changed nothing
  EXPECT_EQ(app->midiMessages.size(), 5u);
  app->jogWheelUpdate();
  EXPECT_EQ(app->jogPosition, 1.0 + 2 + 1 - 1);  // the starting tick, then +2, +1, -1

  // The port chosen again (as in the MIDI tab) still delivers, once.
  auto second = startSender({"50:3:8:100", "60:3:9:0"});
  app->openMidiPort();
  EXPECT_FALSE(app->midiDeviceError);
  ASSERT_EQ(second->wait(std::chrono::seconds(60)), 0);
  ASSERT_TRUE(lastMessageCame(0));
  EXPECT_EQ(app->crossfaderState.load(), 127);
  EXPECT_EQ(app->midiMessages.size(), 7u);
}

TEST_F(MidiInputOnJack, NotApplicableHoldsTheFirstPortButHearsNothing) {
  // A listener of the test's own hears what comes in: once the second message has reached it, the first
  // has been handed to every listener there is.
  MessageRecorder recorder;
  app->midiIn.addListener(&recorder);
  auto sender = startSender({"50:3:8:0", "60:3:9:1"});
  app->midiDeviceName = "n/a";
  app->midiDeviceError = true;
  app->openMidiInputAtStart();
  EXPECT_TRUE(app->midiDeviceError) << "left as it was";
  // Opening port 0 connects to the sender, which then sends.
  ASSERT_EQ(sender->wait(std::chrono::seconds(60)), 0);
  ASSERT_TRUE(waitUntil([&] { return recorder.messages().size() >= 2; })) << "the port held open heard nothing";
  app->midiIn.removeListener(&recorder);
  EXPECT_EQ(app->midiMessages.size(), 0u);
  EXPECT_EQ(app->crossfaderState.load(), 127);
}

TEST_F(MidiInputOnJack, APortNameThatMatchesNothingIsAnError) {
  app->midiDeviceName = "No Such Port";
  app->openMidiInputAtStart();
  EXPECT_TRUE(app->midiDeviceError);
  app->midiDeviceName = "Still Nothing";
  app->midiDeviceError = false;
  app->openMidiPort();
  EXPECT_TRUE(app->midiDeviceError);
}

TEST_F(MidiInputOnJack, ThePortListOffersEveryPortEvenPastTwenty) {
  FakeJackDevice controllers("controllers", 0, 0, 22);
  ASSERT_TRUE(controllers.ok());
  ASSERT_TRUE(waitUntil([&] { return app->midiIn.getNumInPorts() == 22; }));
  app->listMidiInputPorts();
  ASSERT_EQ(app->midiDeviceCount, 22);
  ASSERT_GE(app->midiDeviceNames.size(), 22u);
  for (int i = 0; i < 22; ++i) {
    EXPECT_EQ(app->midiDeviceNames[static_cast<size_t>(i)], app->midiIn.getInPortName(static_cast<unsigned int>(i)));
  }
}

TEST_F(MidiInputOnJack, APortThatVanishesIsToldAndReconnectedWhenItIsBack) {
  auto sender = startSender({"50:3:8:10"});
  app->midiDeviceName = kSenderPort;
  app->openMidiInputAtStart();
  ASSERT_FALSE(app->midiDeviceError);
  ASSERT_EQ(sender->wait(std::chrono::seconds(60)), 0);  // sent, and its port is gone with it
  const auto updateUntilNotices = [&](size_t count) {
    return waitUntil([&] {
      app->update();
      return app->userNotices.size() >= count;
    });
  };
  ASSERT_TRUE(updateUntilNotices(1));
  EXPECT_EQ(app->userNotices.back(), "The MIDI input \"midisend:out\" has gone. It is connected again when it is back.");

  auto back = startSender({"50:3:8:99"});
  ASSERT_TRUE(waitUntil([&] {
    app->update();
    return !app->briefNotice.empty();
  }));
  EXPECT_EQ(app->briefNotice, "The MIDI input \"midisend:out\" is back.");
  EXPECT_TRUE(app->userNotices.empty()) << "the notice of its leaving stays: " << app->userNotices.front();
  ASSERT_EQ(back->wait(std::chrono::seconds(60)), 0) << "the port was not connected again";
  EXPECT_TRUE(waitUntil([&] { return app->midiMessages.size() == 2; })) << "the message after the return is lost";
}

TEST_F(MidiInputOnJack, AFloodOfControlChangesLeavesOnlyTheCrossfaderAndJogWheelTheyName) {
  // A second's worth at three messages a millisecond: the crossfader cut open and closed, the jog
  // wheel turned one tick at a time, and controllers and channels the program does not follow.
  std::vector<std::string> events;
  constexpr int kMillis = 1000;
  for (int ms = 0; ms < kMillis; ++ms) {
    const std::string at = std::to_string(ms);
    events.push_back(at + ":3:8:" + (ms % 2 ? "127" : "0"));
    events.push_back(at + ":1:34:65");
    events.push_back(at + (ms % 2 ? ":3:9:64" : ":4:8:127"));
  }
  events.push_back(std::to_string(kMillis) + ":3:8:0");
  // The recorder hears each message just before the application: once it has heard them all, only the
  // last, the crossfader closed, may still be on its way to the application.
  MessageRecorder recorder;
  app->midiIn.addListener(&recorder);
  auto sender = startSender(events);
  app->midiDeviceName = kSenderPort;
  app->openMidiInputAtStart();
  ASSERT_FALSE(app->midiDeviceError);
  ASSERT_EQ(sender->wait(std::chrono::seconds(60)), 0);
  ASSERT_TRUE(waitUntil([&] { return recorder.messages().size() >= events.size(); }));
  EXPECT_TRUE(waitUntil([&] { return app->crossfaderState.load() == 0; })) << "the last message did not close it";
  app->midiIn.removeListener(&recorder);
  EXPECT_EQ(recorder.messages().size(), events.size());
  app->jogWheelUpdate();
  EXPECT_EQ(app->jogPosition, 1.0 + kMillis) << "every tick counts once";
}

// Resident memory of this process, in bytes.
size_t residentBytes() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

TEST_F(MidiInputOnJack, AnUnterminatedSystemExclusiveFloodHoldsNoMemory) {
  // A system exclusive message begun and not ended for 6 MB of its data bytes, 2000 an event; then its
  // end, and the crossfader closed and opened.
  const std::string data(4000, '1');
  MessageRecorder recorder;
  app->midiIn.addListener(&recorder);
  auto sender = startSender({"0=F0" + data, "1=" + data + "*3000", "3100=F7", "3200=B20800", "3300=B2087F"});
  const size_t residentBefore = residentBytes();
  app->midiDeviceName = kSenderPort;
  app->openMidiInputAtStart();
  ASSERT_FALSE(app->midiDeviceError);
  EXPECT_TRUE(waitUntil([&] { return recorder.messages().size() >= 2; }, std::chrono::seconds(30)));
  const size_t residentAfter = residentBytes();
  EXPECT_EQ(sender->wait(std::chrono::seconds(10)), 0) << "the sender did not deliver its events";
  app->midiIn.removeListener(&recorder);

  EXPECT_EQ(recorder.messages(), (std::vector<Bytes>{{0xB2, 8, 0}, {0xB2, 8, 127}}));
  EXPECT_EQ(app->crossfaderState.load(), 127);
  std::cout << "resident memory grew by " << (residentAfter - std::min(residentAfter, residentBefore)) / 1024
            << " KiB during the flood\n";
#ifdef __SANITIZE_THREAD__
  // ThreadSanitizer's own record of the delivery thread reading every byte of the flood takes a few
  // megabytes, about as much for a flood three times as long: the other builds judge the memory.
  GTEST_SKIP() << "memory judged in the builds without ThreadSanitizer";
#endif
  EXPECT_LT(residentAfter, residentBefore + (size_t{2} << 20)) << "the flood's bytes were kept";
}

TEST_F(MidiInputOnJack, OddBytesChangeNothingButWhatTheirWholeMessagesSay) {
  // The crossfader is channel 3's controller 8, the jog wheel channel 1's controller 34 (0x22).
  Bytes kilobyteSysex(1024, 0x55);
  kilobyteSysex.front() = 0xF0;
  kilobyteSysex.back() = 0xF7;
  struct Sent {
    const char* ms;
    std::string hex;
  };
  const Sent sent[] = {
      {"50", "B2087F"},
      {"60", "F07E0109F7"},            // system exclusive, short, which the application takes none of
      {"70", hexOf(kilobyteSysex)},    // and long
      {"80", "B20800087F0800"},        // running status within an event
      {"90", "087F"},                  // and across events
      {"100", "F8"},                   // clock
      {"110", "B2F808F800"},           // clocks between the bytes of a control change
      {"120", "F0010203"},             // system exclusive over three events, and a clock between,
      {"125", "F8"},                   // which comes at once
      {"130", "0405F7"},
      {"140", "087F"},                 // data bytes with no status in force: system exclusive ended the
                                       // running status of 110
      {"145", "F00102"},               // system exclusive never ended: the next status byte drops it
      {"150", "92087F820800"},         // note on and off on the crossfader's channel
      {"160", "B3087FB2097F"},         // another channel, another controller
      {"170", "B2087F"},
      {"180", "B208"},                 // cut short (its value is not 0)
      {"190", "B30101"},
      {"200", "B0224122412243"},       // jog ticks +1 +1 +3 in running status
      {"210", "223F"},                 // and -1
      {"220", "F8"},                   // last: the application has handled all before it
  };
  const std::vector<Bytes> expected = {
      {0xB2, 8, 127},
      {0xB2, 8, 0}, {0xB2, 8, 127}, {0xB2, 8, 0},
      {0xB2, 8, 127},
      {0xF8},
      {0xF8}, {0xF8}, {0xB2, 8, 0},
      {0xF8},
      {0x92, 8, 127}, {0x82, 8, 0},
      {0xB3, 8, 127}, {0xB2, 9, 127},
      {0xB2, 8, 127},
      {0xB3, 1, 1},
      {0xB0, 0x22, 0x41}, {0xB0, 0x22, 0x41}, {0xB0, 0x22, 0x43},
      {0xB0, 0x22, 0x3F},
      {0xF8},
  };
  std::vector<std::string> events;
  for (const Sent& event : sent) events.push_back(std::string(event.ms) + "=" + event.hex);

  MessageRecorder recorder;
  app->midiIn.addListener(&recorder);
  auto sender = startSender(events);
  testing::internal::CaptureStdout();
  app->midiDeviceName = kSenderPort;
  app->openMidiInputAtStart();
  EXPECT_FALSE(app->midiDeviceError);
  EXPECT_EQ(sender->wait(std::chrono::seconds(60)), 0) << "the sender did not deliver its events";
  EXPECT_TRUE(waitUntil([&] { return recorder.messages().size() >= expected.size(); }));
  app->midiIn.removeListener(&recorder);
  EXPECT_EQ(app->crossfaderState.load(), 127) << "the last whole crossfader message opened it";
  app->jogWheelUpdate();
  EXPECT_EQ(app->jogPosition, 1.0 + 1 + 1 + 3 - 1) << "the starting tick, then the ticks sent";
  app.reset();  // its input's delivery thread has logged all it had to
  const std::string log = testing::internal::GetCapturedStdout();

  const std::vector<Bytes> received = recorder.messages();
  ASSERT_EQ(received.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(hexOf(received[i]), hexOf(expected[i])) << "message " << i;
  EXPECT_NE(log.find("ofxMidiIn: 1 system exclusive messages dropped: another message began before their end\n"),
            std::string::npos)
      << log;
}
