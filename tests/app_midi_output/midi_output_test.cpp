// The application's note and pitch bend as a JACK MIDI client of the test receives them from the
// program's own output port, frame by frame: one note on and one note off per cut, pitch bend only when
// it changes, the replayed entries during a replay, and a note off whenever sending stops.

#include <gtest/gtest.h>

#include <memory>

#include "jack_midi_recorder.h"
#include "jack_test_server.h"
#include "ofApp.h"

namespace {

// An entry appended as the audio thread appends one, with this crossfader state and velocity.
void appendEntry(ofApp& app, int xfader, float velocity) {
  uint64_t entry = 0;
  if (!app.history.beginAppend(entry)) return;
  app.xfaderData.write(entry, xfader);
  app.velocityData.write(entry, velocity);
  app.history.publish(entry);
}

using Message = JackMidiRecorder::Message;
using Messages = std::vector<Message>;

const char* const kProgramPort = "ofxMidiOut Client:Cutgraph";
const Message kNoteOn = {0x90, 60, 127};
const Message kNoteOff = {0x80, 60, 127};
const Message kProbe = {0xB0, 2, 3};

Message bend(int value) {
  return {0xE0, static_cast<unsigned char>(value & 0x7F), static_cast<unsigned char>(value >> 7)};
}

constexpr int kOpen = kCrossfaderOpen, kClosed = kCrossfaderClosed;
constexpr float kAt33 = 5.3f;

class MidiOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.running()) << "could not start a JACK server with the dummy driver";
    server.makeDefault();
    app = std::make_unique<ofApp>();
    app->openMidiOutput();
    ASSERT_TRUE(app->midiOut.isOpen());
    recorder = std::make_unique<JackMidiRecorder>();
    ASSERT_TRUE(recorder->connectFrom(kProgramPort)) << "the program's port is not there";
    // JACK carries data on a new connection from a later cycle on: probe until one arrives.
    bool arrived = false;
    for (int i = 0; i < 500 && !arrived; ++i) {
      app->midiOut.sendControlChange(1, 2, 3);
      for (const Message& m : recorder->takeAfter(1)) arrived = arrived || m == kProbe;
    }
    ASSERT_TRUE(arrived);
    recorder->takeAfter(0);
    app->paused = false;
  }

  // One live frame whose newest history entry is this crossfader state and velocity.
  void liveFrame(int xfader, float velocity = kAt33) {
    {
      appendEntry(*app, xfader, velocity);
    }
    app->sendMidiOutput();
  }

  Messages received(size_t expected) { return recorder->takeAfter(expected); }

  JackTestServer server{48000};
  std::unique_ptr<ofApp> app;
  std::unique_ptr<JackMidiRecorder> recorder;
};

TEST_F(MidiOutput, OneNoteOnAndOneNoteOffPerCut) {
  app->noteOnOffEnabled = true;
  for (int xfader : {kOpen, kOpen, kOpen, kClosed, kClosed, kOpen, kClosed, kClosed}) liveFrame(xfader);
  EXPECT_EQ(received(4), (Messages{kNoteOn, kNoteOff, kNoteOn, kNoteOff}));
  EXPECT_FALSE(app->noteIsOn);

  // An opening and closing between two frames is not seen: each frame looks at its newest entry.
  {
    appendEntry(*app, kOpen, kAt33);
  }
  liveFrame(kClosed);
  EXPECT_EQ(received(0), Messages{});
}

TEST_F(MidiOutput, PitchBendIsSentOnlyWhenItChanges) {
  app->pitchBendEnabled = true;
  for (float velocity : {5.3f, 5.3f, 5.0f, -5.8f, -5.8f, 12.0f, 13.0f, 5.5f, 0.0f}) liveFrame(kOpen, velocity);
  EXPECT_EQ(received(5), (Messages{bend(8192), bend(8803), bend(16383), bend(8192), bend(0)}));
  EXPECT_FALSE(app->noteIsOn) << "the note is off unless its option is on";
}

TEST_F(MidiOutput, AHeldNoteEndsWheneverSendingStops) {
  app->noteOnOffEnabled = true;
  app->pitchBendEnabled = true;
  liveFrame(kOpen, 2.65f);
  EXPECT_EQ(received(2), (Messages{kNoteOn, bend(4096)}));

  app->noteOnOffEnabled = false;  // the option turned off
  liveFrame(kOpen, 2.65f);
  liveFrame(kOpen, 2.65f);
  EXPECT_EQ(received(1), Messages{kNoteOff});
  app->noteOnOffEnabled = true;
  liveFrame(kOpen, 2.65f);
  EXPECT_EQ(received(1), Messages{kNoteOn});

  app->paused = true;  // capture paused, no replay: the bend keeps its value at the receiver
  app->sendMidiOutput();
  app->sendMidiOutput();
  EXPECT_EQ(received(1), Messages{kNoteOff});
  app->paused = false;
  liveFrame(kOpen, 2.65f);
  EXPECT_EQ(received(1), Messages{kNoteOn});

  app.reset();  // the program quits
  EXPECT_EQ(received(1), Messages{kNoteOff});
}

TEST_F(MidiOutput, AReplayFollowsTheReplayedEntries) {
  app->noteOnOffEnabled = true;
  app->pitchBendEnabled = true;
  app->paused = true;
  size_t size = 0;
  {
    for (int i = 0; i < 10; ++i) {
      appendEntry(*app, i < 5 ? kClosed : kOpen, i < 5 ? 12.0f : kAt33);
    }
    // The newest entries say otherwise, so only the replayed ones can explain what arrives.
    appendEntry(*app, kClosed, 0.0f);
    size = app->xfaderData.size();
  }
  app->audioPlaying = true;
  for (int index : {0, 4, 5, 9}) {
    app->playIndex = static_cast<int>(size) - 11 + index;
    app->sendMidiOutput();
  }
  EXPECT_EQ(received(3), (Messages{bend(16383), kNoteOn, bend(8192)}));

  app->playIndex = static_cast<int>(size);  // past the history's end: nothing this frame
  app->sendMidiOutput();
  app->playIndex = -1;
  app->sendMidiOutput();
  EXPECT_EQ(received(0), Messages{});
  EXPECT_TRUE(app->noteIsOn);

  app->audioPlaying = false;  // the replay stops while paused: the note ends, nothing more is sent
  app->sendMidiOutput();
  app->sendMidiOutput();
  EXPECT_EQ(received(1), Messages{kNoteOff});
}

TEST(MidiOutputWithoutServer, APortThatCannotOpenIsLoggedAndNothingElseChanges) {
  setenv("JACK_DEFAULT_SERVER", "cgtest-no-such-server", 1);
  ofApp app;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  app.openMidiOutput();
  const std::string log = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("ofxMidiOut: 0 ports available"), std::string::npos) << log;
  EXPECT_NE(log.find("MIDI output port could not be opened"), std::string::npos) << log;
  EXPECT_FALSE(app.midiOut.isOpen());
  app.noteOnOffEnabled = true;
  app.pitchBendEnabled = true;
  app.paused = false;
  {
    appendEntry(app, kOpen, 12.0f);
  }
  app.sendMidiOutput();  // the closed port drops the messages; the frame goes on
  EXPECT_EQ(app.lastPitchBendSent, 16383);
}

}  // namespace
