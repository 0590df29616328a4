// The crossfader and the jog wheel from MIDI messages as the MIDI input thread delivers them, driven
// here by calling the listener directly: the queue of the last ten messages, the newest-message rule,
// inversion, jog netting and timing, learn, and the two threads working at once.

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "app_fixture.h"
#include "ofElapsedTime.h"

namespace {

ofxMidiMessage controlChange(int channel, int control, int value) {
  ofxMidiMessage message;
  message.status = MIDI_CONTROL_CHANGE;
  message.channel = channel;
  message.control = control;
  message.value = value;
  return message;
}

ofxMidiMessage noteOn(int channel, int pitch) {
  ofxMidiMessage message;
  message.status = MIDI_NOTE_ON;
  message.channel = channel;
  message.pitch = pitch;
  message.velocity = 100;
  return message;
}

}  // namespace

class MidiInput : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    app->xfaderChannel = 3;
    app->xfaderCC = 8;
    app->publishMidiInputSettings();
  }
  void TearDown() override {
    ofClearElapsedTimeOverride();
    AppFixture::TearDown();
  }
  void receive(ofxMidiMessage message) { app->newMidiMessage(message); }
  void setClockMicros(uint64_t micros) { ofSetElapsedTimeOverrideMicros(micros); }
};

TEST_F(MidiInput, CrossfaderFollowsTheNewestMatchingControlChange) {
  struct Case {
    std::vector<int> values;  // crossfader values received, oldest first
    bool invert;
    int expected;
  };
  const Case cases[] = {
      {{0}, false, 0},      {{1}, false, 127},   {{64}, false, 127}, {{127}, false, 127},
      {{127}, true, 0},     {{126}, true, 127},  {{0}, true, 127},   {{0, 90}, false, 127},
      {{90, 0}, false, 0},  {{90, 0, 5}, false, 127},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case starting " << c.values.front() << " invert " << c.invert);
    // Every case sends at least one crossfader message, so earlier cases' messages never decide.
    app->invertXfader = c.invert;
    app->publishMidiInputSettings();
    app->crossfaderState = c.expected == 0 ? 127 : 0;  // so the state must change to pass
    for (int value : c.values) receive(controlChange(3, 8, value));
    EXPECT_EQ(app->crossfaderState.load(), c.expected);
  }
}

TEST_F(MidiInput, OtherMessagesLeaveTheCrossfaderAlone) {
  receive(controlChange(3, 8, 0));
  ASSERT_EQ(app->crossfaderState.load(), 0);
  receive(controlChange(4, 8, 127));   // another channel
  receive(controlChange(3, 9, 127));   // another controller
  receive(noteOn(3, 8));               // not a control change
  EXPECT_EQ(app->crossfaderState.load(), 0);
}

TEST_F(MidiInput, TheEleventhMessagePushesTheOldestOut) {
  receive(controlChange(3, 8, 0));
  for (int i = 0; i < 9; ++i) receive(noteOn(1, 60 + i));
  EXPECT_EQ(app->midiMessages.size(), 10u);

  // The crossfader message is the oldest of ten: the derivation still finds it.
  app->crossfaderState = 127;
  app->crossfaderFromMessages();
  EXPECT_EQ(app->crossfaderState.load(), 0);

  receive(noteOn(1, 70));
  EXPECT_EQ(app->midiMessages.size(), 10u);
  app->crossfaderState = 127;
  app->crossfaderFromMessages();
  EXPECT_EQ(app->crossfaderState.load(), 127) << "the crossfader message should have left the queue";
}

TEST_F(MidiInput, InversionTakesEffectAtTheNextDerivation) {
  receive(controlChange(3, 8, 127));
  ASSERT_EQ(app->crossfaderState.load(), 127);
  app->invertXfader = true;
  app->update();  // hands the changed setting to the other threads
  app->crossfaderFromMessages();
  EXPECT_EQ(app->crossfaderState.load(), 0);
}

TEST_F(MidiInput, JogTicksNetOutBetweenBuffers) {
  setClockMicros(1'000'000);
  app->lastJogTime = 1'000'000;
  // The first buffer takes the one tick the wheel starts with.
  setClockMicros(1'010'000);
  app->jogWheelUpdate();
  EXPECT_EQ(app->jogPosition, 1.0);
  EXPECT_EQ(app->jogDelta, 1.0);
  const double firstSpeed = 1.0 / 10'000.0 / app->jogScale;
  EXPECT_DOUBLE_EQ(app->jogSpeed, firstSpeed);
  EXPECT_DOUBLE_EQ(app->smoothedJogSpeed, 0.2 * firstSpeed);

  // +2 and -2 before the next buffer: no movement, the last delta over the new interval.
  receive(controlChange(1, 34, 66));
  receive(controlChange(1, 34, 62));
  EXPECT_EQ(app->jogAccumulator.load(), 0);
  setClockMicros(1'030'000);
  app->jogWheelUpdate();
  EXPECT_EQ(app->jogPosition, 1.0);
  EXPECT_EQ(app->jogDelta, 1.0);
  EXPECT_DOUBLE_EQ(app->jogSpeed, 1.0 / 20'000.0 / app->jogScale);

  // No message at all: nothing changes, the speeds included.
  const double speed = app->jogSpeed, smoothed = app->smoothedJogSpeed;
  setClockMicros(1'050'000);
  app->jogWheelUpdate();
  EXPECT_EQ(app->jogPosition, 1.0);
  EXPECT_EQ(app->jogSpeed, speed);
  EXPECT_EQ(app->smoothedJogSpeed, smoothed);
}

TEST_F(MidiInput, JogMessagesWithinOneClockTickStoreNoInfinity) {
  setClockMicros(2'000'000);
  app->lastJogTime = 2'000'000;
  receive(controlChange(1, 34, 70));
  app->jogWheelUpdate();  // no time has passed since the last update
  EXPECT_EQ(app->jogPosition, 7.0);
  EXPECT_TRUE(std::isfinite(app->jogSpeed));
  EXPECT_TRUE(std::isfinite(app->smoothedJogSpeed));
}

TEST_F(MidiInput, JogControllerParameters) {
  struct Case {
    int controller;
    int resolution;
  };
  for (const Case c : {Case{1, 1024}, Case{0, 10000}, Case{7, 10000}}) {
    app->jogController = c.controller;
    app->setJogParams();
    EXPECT_EQ(app->jogResolution, c.resolution) << c.controller;
    EXPECT_DOUBLE_EQ(app->jogScale, c.resolution / 1800000.0) << c.controller;
    EXPECT_EQ(app->jogChannel, 1);
    EXPECT_EQ(app->jogCC, 34);
  }
}

TEST_F(MidiInput, LearnTakesTheNewestControlChangeOfAnyKind) {
  receive(controlChange(5, 40, 127));
  receive(controlChange(1, 34, 65));  // the jog wheel, newest
  receive(noteOn(9, 1));
  app->xfaderMidiLearn();
  EXPECT_EQ(app->xfaderChannel, 1);
  EXPECT_EQ(app->xfaderCC, 34);
  app->update();
  EXPECT_EQ(app->xfaderMidiLabel, "Channel: 1 CC: 34");
}

// The MIDI input thread delivers while the audio thread derives the crossfader and takes the jog ticks:
// no tick is lost or counted twice, and the state always comes from a real message.
TEST_F(MidiInput, TicksAndStateSurviveBothThreadsAtOnce) {
  constexpr int kMessages = 20000;
  std::atomic<bool> sending{true};
  std::thread midiThread([&] {
    for (int i = 0; i < kMessages; ++i) {
      receive(controlChange(1, 34, 65));  // one tick forwards
      receive(controlChange(3, 8, i % 2 == 0 ? 0 : 100));
    }
    sending = false;
  });
  int badStates = 0;
  while (sending) {
    app->crossfaderFromMessages();
    app->jogWheelUpdate();
    const int state = app->crossfaderState.load();
    if (state != 0 && state != 127) ++badStates;
  }
  midiThread.join();
  app->jogWheelUpdate();
  EXPECT_EQ(app->jogPosition, 1.0 + kMessages);  // the starting tick and every one sent
  EXPECT_EQ(badStates, 0);
  app->crossfaderFromMessages();
  EXPECT_EQ(app->crossfaderState.load(), 127);  // the last value sent was 100
}
