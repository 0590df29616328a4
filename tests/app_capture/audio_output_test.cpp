// Audio output: the crossfader ramp and the gain rule, live, replayed and silent output, the replay's
// advance to the end of the history, cues, nudges, output channels and damaged pitch entries.

#include <cmath>

#include "capture_fixture.h"
#include "ofDataPath.h"

namespace {

// The value is the square root of one half, so the two sides' squares sum to 1 at the centre.
constexpr float kCentre = 0.70710678f;  // the panner's share of each side at pan 0.5
constexpr float kSounding = 0.47f;      // a scratch sample position inside a spoken word

class AudioOutput : public CaptureFixture {
 protected:
  // Samples load from CUTGRAPH_DATA_DIR. TearDown puts the root back to "data" for the tests that
  // follow.
  void SetUp() override {
    CaptureFixture::SetUp();
    ofSetDataPathRoot(CUTGRAPH_DATA_DIR);
    app->loadSamples();
    app->audioPlaybackEnabled = true;
    app->beatVolume = 0.0f;  // only the scratch sample sounds unless a test says otherwise
    // Two output channels, matching the two channels that play hands over by default.
    app->outputChannelCount = 2;
  }
  void TearDown() override {
    ofSetDataPathRoot("data");
    CaptureFixture::TearDown();
  }

  // A history of n entries, paused, with the given crossfader and a pitch of 1 in every entry.
  void history(size_t n, int crossfader = 127) {
    setHistory(std::vector<float>(n, 0.0f), std::vector<int>(n, crossfader));
    for (size_t i = 0; i < n; ++i) app->pitchData.set(i, 1.0f);
  }

  // `buffers` output buffers after publishing the settings; all of them, interleaved.
  std::vector<float> play(int buffers, int frames = kBlock, int channels = 2) {
    // Copies the app's fields into the audio thread's settings first, so changes made since the
    // last call reach audioOut.
    app->publishAudioOutputSettings();
    std::vector<float> all;
    std::vector<float> buffer(static_cast<size_t>(frames * channels));
    for (int b = 0; b < buffers; ++b) {
      // Each buffer is zeroed before audioOut, so any sound measured is what audioOut wrote.
      std::fill(buffer.begin(), buffer.end(), 0.0f);
      app->audioOut(buffer.data(), frames, channels);
      all.insert(all.end(), buffer.begin(), buffer.end());
    }
    return all;
  }

  // The largest absolute sample, or 0 for an empty vector.
  static float loudest(const std::vector<float>& samples) {
    float most = 0.0f;
    for (float s : samples) most = std::max(most, std::fabs(s));
    return most;
  }
};

}  // namespace

TEST(AudioMix, TheCrossfaderRampStepsTowardsTheEntryAndStaysWithinZeroAndOne) {
  struct Case {
    float gain;
    bool open;
    float step;
    float expected;
  };
  // Closed with a step of 0.333, the gain falls by the step until it is held at 0, so 0.001 gives
  // 0. Open with a step of 0.15 from 0.9, it is held at 1. A NaN step sends the gain straight to
  // its target: 1 when open, 0 when closed.
  const Case cases[] = {
      {1.0f, false, 0.333f, 0.667f}, {0.667f, false, 0.333f, 0.334f}, {0.334f, false, 0.333f, 0.001f},
      {0.001f, false, 0.333f, 0.0f}, {0.0f, false, 0.333f, 0.0f},     {0.0f, true, 1.0f, 1.0f},
      {1.0f, false, 1.0f, 0.0f},     {0.9f, true, 0.15f, 1.0f},       {0.5f, true, NAN, 1.0f},
      {0.5f, false, NAN, 0.0f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(rampedCrossfaderGain(c.gain, c.open, c.step), c.expected, 1e-6)
        << c.gain << (c.open ? " open " : " closed ") << c.step;
  }
  // A value of 127 is open and 0 is closed; a true second argument swaps the two.
  EXPECT_TRUE(entryIsOpen(127, false));
  EXPECT_FALSE(entryIsOpen(0, false));
  EXPECT_TRUE(entryIsOpen(0, true));
  EXPECT_FALSE(entryIsOpen(127, true));
}

TEST(AudioMix, TheScratchGainFollowsTheSmoothedSpeedsMagnitude) {
  // Each pair is a speed and its expected share of the gain 0.65. The sign is ignored, and the
  // share never falls below 0.25. It rises in a straight line from 0.25 at speed 0.25 to 1 at
  // 0.95, so 0.6 gives 0.625.
  const std::pair<float, float> cases[] = {{0.6f, 0.625f}, {-0.6f, 0.625f}, {0.1f, 0.25f}, {0.0f, 0.25f},
                                           {0.25f, 0.25f}, {0.95f, 1.0f},   {1.5f, 1.0f},  {-3.0f, 1.0f}};
  for (const auto& [speed, share] : cases) {
    EXPECT_NEAR(scratchGainFor(speed, 0.65f), share * 0.65f, 1e-6) << speed;
  }
  // The first argument weighs 0.8 and the second 0.2.
  EXPECT_FLOAT_EQ(smoothedSpeed(1.0f, 0.0f), 0.8f);
  EXPECT_FLOAT_EQ(smoothedSpeed(0.0f, 1.0f), 0.2f);
}

TEST_F(AudioOutput, WithPlaybackOffNothingIsWrittenYetTheRampFollowsTheEntryAtThePlayIndex) {
  // All entries are closed and playback is off. Nothing is written, but the ramp still steps:
  // three closed steps of 0.333 from 1 leave 0.001, as in the ramp table.
  history(7872, 0);
  app->audioPlaybackEnabled = false;
  app->audioPlaying = true;
  app->paused = false;
  app->playIndex = 100;
  const double scratchBefore = app->scratchSample.getPosition();
  const std::vector<float> out = play(3);
  EXPECT_EQ(loudest(out), 0.0f);
  EXPECT_NEAR(app->xfaderGain.load(), 0.001f, 1e-6);
  EXPECT_EQ(app->playIndex.load(), 100) << "the replay does not move";
  EXPECT_EQ(app->scratchSample.getPosition(), scratchBefore);
}

TEST_F(AudioOutput, PausedWithoutAReplayIsSilentAndTheSamplesStand) {
  history(7872);
  app->beatVolume = 1.0f;
  const double beat = app->beatSample.getPosition();
  const double scratch = app->scratchSample.getPosition();
  // A beat volume of 1 would make any beat output audible. Yet, paused without a replay, the
  // output stays silent and both samples stay where they were.
  EXPECT_EQ(loudest(play(4)), 0.0f);
  EXPECT_EQ(app->beatSample.getPosition(), beat);
  EXPECT_EQ(app->scratchSample.getPosition(), scratch);
}

TEST_F(AudioOutput, TheCutSwitchesApplyOnlyToTheReplay) {
  struct Case {
    const char* what;
    bool replay, cutsActive, invertCuts;
    int crossfader;
    bool sounds;
  };
  // Live capture follows only the crossfader, so inverted cuts and cuts off change nothing there.
  // In a replay, cuts off sound regardless of the entry, and inverted cuts sound at 0 but not at
  // 127.
  const Case cases[] = {
      {"live, open", false, true, false, 127, true},
      {"live, closed", false, true, false, 0, false},
      {"live, closed with inverted cuts", false, true, true, 0, false},
      {"live, closed with cuts off", false, false, false, 0, false},
      {"replay, open", true, true, false, 127, true},
      {"replay, closed", true, true, false, 0, false},
      {"replay, 0 with inverted cuts", true, true, true, 0, true},
      {"replay, 127 with inverted cuts", true, true, true, 127, false},
      {"replay, closed with cuts off", true, false, false, 0, true},
  };
  for (const Case& c : cases) {
    history(7872, c.crossfader);
    app->paused = c.replay;  // a replay runs while capture is paused
    app->audioPlaying = c.replay;
    app->xfaderCutsActive = c.cutsActive;
    app->invertCuts = c.invertCuts;
    // The ramp starts closed and steps at once: a replay sounds only where the ramp opens for the entry.
    app->xfaderGain = 0.0f;
    app->xfaderCurve = 1.0f;
    app->playIndex = 100;
    app->scratchSample.setPosition(kSounding);
    const std::vector<float> out = play(2);
    EXPECT_EQ(loudest(out) > 0.01f, c.sounds) << c.what << ": loudest " << loudest(out);
  }
}

TEST_F(AudioOutput, AClosedEntryInTheReplaySilencesTheScratchButNotTheBeat) {
  history(7872, 0);
  app->audioPlaying = true;
  app->beatVolume = 1.0f;
  app->beatSample.setPosition(0.25);  // on a drum hit
  app->scratchSample.setPosition(kSounding);
  const double scratch = app->scratchSample.getPosition();
  const std::vector<float> out = play(2);
  EXPECT_GT(loudest(out), 0.01f) << "the beat loop plays on";
  // The scratch sample's position still moves while it is muted.
  EXPECT_GT(app->scratchSample.getPosition(), scratch) << "the silenced scratch sample advances";
}

TEST_F(AudioOutput, TheReplayRunsToTheNewestEntryThenStopsOrLoops) {
  history(7872);
  app->visibleSamples = 984;
  app->audioPlaying = true;
  // A cue at 0 puts the replay at the view's left edge: 7872 entries minus 984 visible gives 6888.
  app->setScratchCue(0.0);
  EXPECT_EQ(app->playIndex.load(), 7872 - 984);
  // One entry per buffer of kBlock frames: 983 buffers move from 6888 to 7871, the newest entry.
  play(983);
  EXPECT_EQ(app->playIndex.load(), 7871);
  EXPECT_TRUE(app->audioPlaying.load());
  // The next buffer plays the newest entry, then stops without moving past it.
  play(1);
  EXPECT_FALSE(app->audioPlaying.load()) << "the end stops the replay once the newest entry has played";
  EXPECT_EQ(app->playIndex.load(), 7871);

  app->loopSession = true;
  app->audioPlaying = true;
  play(1);
  EXPECT_TRUE(app->audioPlaying.load());
  EXPECT_EQ(app->playIndex.load(), 7872 - 984) << "looping starts again at the view's left edge";

  // A view wider than the history loops to its oldest entry.
  app->visibleSamples = 8856;
  app->playIndex = 7871;
  // With 8856 entries visible, more than the 7872 held, the left edge would be negative, so the
  // loop starts at 0.
  play(1);
  EXPECT_EQ(app->playIndex.load(), 0);
}

TEST_F(AudioOutput, AReplayFromAScrolledViewScrollsItAlongOnceItReachesTheRightEdge) {
  history(7872);
  app->visibleSamples = 984;
  app->scrollOffset = 300;
  app->audioPlaying = true;
  app->setScratchCue(0.0);
  // Scrolled 300 back, the left edge is 7872-300-984 = 6588.
  EXPECT_EQ(app->playIndex.load(), 7872 - 300 - 984);
  play(984);
  EXPECT_EQ(app->playIndex.load(), 7872 - 300);
  EXPECT_EQ(app->scrollOffset.load(), 300) << "the right edge is reached, nothing scrolled yet";
  play(100);
  // Past the right edge, each further entry scrolls the view by one, so 100 more entries take the
  // offset from 300 to 200. Then 250 more would pass 0, so the offset stops at 0 and the replay
  // ends at the newest entry.
  EXPECT_EQ(app->scrollOffset.load(), 200);
  play(250);
  EXPECT_EQ(app->scrollOffset.load(), 0);
  EXPECT_FALSE(app->audioPlaying.load());
}

TEST_F(AudioOutput, ReplayAndCaptureAgreeOnWhatOneEntryIsAtEveryBufferSize) {
  for (int frames : {64, 256, 1024, 4096}) {
    history(7872);
    app->paused = false;
    app->audioPlaying = false;
    const size_t before = app->positionData.size();
    // Capture at this buffer size adds some number of entries. The replay over the same three
    // buffers must advance by that same number.
    feedBuffers(3, frames);
    const size_t captured = app->positionData.size() - before;

    app->paused = true;
    app->audioPlaying = true;
    app->playIndex = 0;
    play(3, frames);
    EXPECT_EQ(static_cast<size_t>(app->playIndex.load()), captured) << frames << " frames a buffer";
    runFrames(200);
  }
}

// The decoder's block grows from 256 to 512 frames once the stream's own size is known, while buffers
// of 1024 frames already run: the entries stay on the buffers' grid, so entry 4, the one closed entry,
// is the first half of the next buffer and not a half-and-half of two entries.
TEST_F(AudioOutput, ANewBlockLengthStartsItsEntriesWithTheBuffer) {
  history(7872);
  // Entry 4 is the only closed entry; every other entry is open.
  app->xfaderData.set(4, kCrossfaderClosed);
  app->xfaderCutsActive = true;
  app->scratchSample.setPosition(kSounding);
  app->audioPlaying = true;
  app->playIndex = 0;
  // With 256-frame blocks, one 1024-frame buffer covers four entries, 0 to 3.
  app->decoderSetupFrames = 256;
  play(1, 1024);
  ASSERT_EQ(app->playIndex.load(), 4);

  // With 512-frame blocks, the next buffer holds entries 4 and 5, 512 frames each. Its first 1024
  // interleaved stereo values belong to the closed entry.
  app->decoderSetupFrames = 512;
  const std::vector<float> out = play(1, 1024);
  const std::vector<float> closed(out.begin(), out.begin() + 2 * 512), open(out.begin() + 2 * 512, out.end());
  EXPECT_EQ(loudest(closed), 0.0f) << "the closed entry is the buffer's first 512 frames";
  EXPECT_GT(loudest(open), 0.0f);
  EXPECT_EQ(app->playIndex.load(), 6);
}

TEST_F(AudioOutput, CuesSetTheReplayAtTheViewsLeftEdgeWithinTheHistory) {
  history(7872);
  for (size_t i = 0; i < 7872; ++i) {
    // Each entry stores a distinct scratch position, 0.5 plus i over 100000, so the restored
    // position shows which entry the replay is at.
    app->scratchSamplePosData.set(i, 0.5f + static_cast<float>(i) / 100000.0f);
    app->beatSamplePosData.set(i, 0.25f);
  }
  app->visibleSamples = 984;
  struct Case {
    int scroll;
    int index;
  };
  // Each index is 7872-984-scroll, held at 0. A scroll of 6888 lands exactly on 0, and 9000 would
  // go below it.
  const Case cases[] = {{0, 6888}, {300, 6588}, {6888, 0}, {9000, 0}};  // past the oldest: the oldest
  for (const Case& c : cases) {
    app->scrollOffset = c.scroll;
    app->scratchCueOffset = 0.01f;
    // The cue point 0.91575 plus the offset 0.01 gives 0.92575.
    app->setScratchCue(0.91575);
    EXPECT_EQ(app->playIndex.load(), c.index) << c.scroll;
    EXPECT_NEAR(app->scratchSample.getPosition(), 0.92575, 1e-4) << "cue point plus the offset";

    app->beatSample.setPosition(0.9);
    // cueReset clears the offset and moves both samples back to the positions stored for the
    // replay's entry.
    app->cueReset();
    EXPECT_EQ(app->playIndex.load(), c.index);
    EXPECT_EQ(app->scratchCueOffset, 0.0f);
    EXPECT_NEAR(app->scratchSample.getPosition(), 0.5 + c.index / 100000.0, 1e-4) << "where it was captured";
    EXPECT_NEAR(app->beatSample.getPosition(), 0.25, 1e-4) << "paused: the beat too";
  }
}

TEST_F(AudioOutput, NudgesWaitUntilTheReplayStartsAndStayInLaterCues) {
  history(7872);
  app->setScratchCue(0.5);
  // The three nudges sum to 0.0025. While no replay runs, the sum waits in nudgeOffset.
  app->nudgeScratch(0.0025f);
  app->nudgeScratch(0.0025f);
  app->nudgeScratch(-0.0025f);
  EXPECT_TRUE(app->nudgePending);
  EXPECT_NEAR(app->scratchSample.getPosition(), 0.5, 1e-6) << "not applied yet";

  // Starting the replay applies the pending sum, so 0.5 becomes 0.5025 and the pending offset
  // returns to 0.
  app->startStopReplay();
  EXPECT_TRUE(app->audioPlaying.load());
  EXPECT_FALSE(app->nudgePending);
  EXPECT_EQ(app->nudgeOffset, 0.0f);
  EXPECT_NEAR(app->scratchSample.getPosition(), 0.5025, 1e-6);

  app->startStopReplay();
  EXPECT_FALSE(app->audioPlaying.load());
  app->setScratchCue(0.5);
  EXPECT_NEAR(app->scratchSample.getPosition(), 0.5025, 1e-6) << "the offset stays in every cue";
  app->cueReset();
  app->setScratchCue(0.5);
  EXPECT_NEAR(app->scratchSample.getPosition(), 0.5, 1e-6) << "until the cue reset";
}

TEST_F(AudioOutput, TheMixGoesToTheChosenChannelsHeldToThoseTheBufferHas) {
  struct Case {
    const char* what;
    bool onboard;
    int deviceChannels, left, right;  // the settings
    int bufferChannels;               // what the stream hands over
    int storedLeft, storedRight;      // the settings afterwards
    int writtenLeft, writtenRight;    // 0-based channels with sound
  };
  // Settings count channels from 1, while the written channels count from 0. Channel 0 is raised
  // to 1, and settings past the device's count are lowered to it. Onboard output always uses the
  // first two. A buffer narrower than the device gets the mix on its last channel, and the
  // settings are left unchanged.
  const Case cases[] = {
      {"the chosen pair", false, 4, 3, 4, 4, 3, 4, 2, 3},
      {"channel 0 is channel 1", false, 4, 0, 2, 4, 1, 2, 0, 1},
      {"past the device's last", false, 4, 7, 9, 4, 4, 4, 3, 3},
      {"the default output's first two", true, 2, 3, 4, 2, 3, 4, 0, 1},
      {"a device change in the middle of a replay", false, 8, 7, 8, 2, 7, 8, 1, 1},
  };
  for (const Case& c : cases) {
    history(7872);
    app->onboardAudioOut = c.onboard;
    app->outputChannelCount = c.deviceChannels;
    app->outLeftChannel = c.left;
    app->outRightChannel = c.right;
    app->audioPlaying = true;
    app->playIndex = 0;
    app->scratchSample.setPosition(kSounding);
    const std::vector<float> out = play(2, kBlock, c.bufferChannels);
    ASSERT_EQ(out.size(), static_cast<size_t>(2 * kBlock * c.bufferChannels)) << c.what;
    EXPECT_EQ(app->outLeftChannel, c.storedLeft) << c.what;
    EXPECT_EQ(app->outRightChannel, c.storedRight) << c.what;
    for (int channel = 0; channel < c.bufferChannels; ++channel) {
      float most = 0.0f;
      // Steps through one channel of the interleaved buffer.
      for (size_t i = static_cast<size_t>(channel); i < out.size(); i += static_cast<size_t>(c.bufferChannels)) {
        most = std::max(most, std::fabs(out[i]));
      }
      const bool used = channel == c.writtenLeft || channel == c.writtenRight;
      EXPECT_EQ(most > 0.0f, used) << c.what << ", channel " << channel;
    }
  }
}

// Each setting, set to a value no other one holds, reaches the audio thread's copy under its own name:
// two of one type swapped (left and right, the beat's speed and the scratch sample's rate) would sound
// alike in most tests.
TEST_F(AudioOutput, EverySettingReachesTheAudioThreadAsItself) {
  app->audioPlaybackEnabled = true;
  app->xfaderCutsActive = false;
  app->invertCuts = true;
  app->loopSession = false;
  app->onboardAudioOut = false;
  app->outputChannelCount = 8;
  app->outLeftChannel = 5;
  app->outRightChannel = 7;
  app->xfaderCurve = 0.25f;
  app->beatVolume = 0.5f;
  app->scratchVolume = 0.75f;
  app->pitchMultiplier = 1.5f;
  app->beatSpeed = 0.875f;
  app->scratchRateRatio = 2.0f;
  app->publishAudioOutputSettings();
  const AudioOutputSettings copy = app->audioOutputShared.read();
  EXPECT_TRUE(copy.playbackEnabled);
  EXPECT_FALSE(copy.cutsActive);
  EXPECT_TRUE(copy.invertCuts);
  EXPECT_FALSE(copy.loopSession);
  EXPECT_FALSE(copy.onboard);
  EXPECT_EQ(copy.leftChannel, 5);
  EXPECT_EQ(copy.rightChannel, 7);
  EXPECT_EQ(copy.xfaderCurve, 0.25f);
  EXPECT_EQ(copy.beatVolume, 0.5f);
  EXPECT_EQ(copy.scratchVolume, 0.75f);
  EXPECT_EQ(copy.pitchMultiplier, 1.5f);
  EXPECT_EQ(copy.beatSpeed, 0.875f);
  EXPECT_EQ(copy.scratchRateRatio, 2.0f);
  // A second publish replaces the copy; the two flipped flags show that the first values are not
  // kept.
  app->loopSession = true;
  app->invertCuts = false;
  app->publishAudioOutputSettings();
  EXPECT_TRUE(app->audioOutputShared.read().loopSession);
  EXPECT_FALSE(app->audioOutputShared.read().invertCuts);
}

TEST_F(AudioOutput, BothSidesCarryTheMixAtTheCentre) {
  history(7872);
  app->audioPlaying = true;
  app->scratchSample.setPosition(kSounding);
  const std::vector<float> out = play(1);
  // At the centre, left and right are equal sample by sample.
  for (size_t i = 0; i < out.size(); i += 2) ASSERT_EQ(out[i], out[i + 1]);
  EXPECT_NEAR(app->stereoOut[0], app->mixSample * kCentre, 1e-6);
}

TEST_F(AudioOutput, ADamagedPitchEntrySilencesOneEntryAtMostNotTheOutputForGood) {
  history(7872);
  // NaN, both infinities, and a finite value that overflows once multiplied by 4. Each takes one
  // buffer, from entry 10 on.
  const float damaged[] = {NAN, INFINITY, -INFINITY, 3e38f};
  for (size_t i = 0; i < std::size(damaged); ++i) app->pitchData.set(10 + i, damaged[i]);
  app->audioPlaying = true;
  app->playIndex = 10;
  app->pitchMultiplier = 4.0f;  // 3e38 times the multiplier is no longer a float
  app->scratchSample.setPosition(kSounding);
  play(static_cast<int>(std::size(damaged)));
  // Both speeds stay finite, so the smoothing carries no NaN or infinity into later entries.
  EXPECT_TRUE(std::isfinite(app->scratchSpeed));
  EXPECT_TRUE(std::isfinite(app->smoothedScratchSpeed));
  // The position is set back because the scratch sample moved during the damaged entries.
  app->scratchSample.setPosition(kSounding);
  const std::vector<float> after = play(4);
  for (float s : after) ASSERT_TRUE(std::isfinite(s));
  EXPECT_GT(loudest(after), 0.01f) << "the entries after it sound again";
}
