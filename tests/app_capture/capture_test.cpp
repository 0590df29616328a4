// Capture into the session history: queue lengths over buffers and frames, pausing, cuts, clearing,
// channel limits, zoom, jog-wheel mode and a real recording decoded through audioIn.

#include <sndfile.h>

#include <cmath>
#include <filesystem>

#include "capture_fixture.h"

namespace {

using Capture = CaptureFixture;

// The seven queues are one ring's columns, so they always have one length.
std::vector<size_t> lengths(size_t all) { return std::vector<size_t>(7, all); }

}  // namespace

TEST_F(Capture, QueuesSettleAtTheirTrimmedLengthWhilePaused) {
  // Start-up leaves 8872 entries and each frame trims at most 100, so nine frames give 7972 and
  // the tenth reaches the kept 7872; the paused buffers that follow add nothing.
  EXPECT_EQ(queueLengths(), lengths(8872));
  runFrames(9);
  EXPECT_EQ(queueLengths(), lengths(7972));
  runFrames(1);
  EXPECT_EQ(queueLengths(), lengths(7872));
  feedBuffers(1000);
  runFrames(1);
  EXPECT_EQ(queueLengths(), lengths(7872));
}

TEST_F(Capture, EveryDecoderBlockAppendsToEveryQueueAndFramesTrimBack) {
  runFrames(10);
  app->paused = false;

  // Five blocks take 7872 to 7877, and one frame trims all five extra because there are fewer than
  // 100.
  feedBuffers(5);
  EXPECT_EQ(queueLengths(), lengths(7877));
  runFrames(1);
  EXPECT_EQ(queueLengths(), lengths(7872));

  // A device buffer four blocks long is captured as four blocks; a part block waits for the rest.
  feedBuffers(1, 4 * kBlock);
  // 1024 frames are four whole blocks, so four entries.
  EXPECT_EQ(queueLengths()[0], 7876u);
  // 356 frames make one block and leave 100 frames waiting; the 156 that follow complete a second
  // block, giving 7878.
  feedBuffers(1, kBlock + 100);
  EXPECT_EQ(queueLengths()[0], 7877u);
  feedBuffers(1, kBlock - 100);
  EXPECT_EQ(queueLengths(), lengths(7878));
}

TEST_F(Capture, AFullRingKeepsWhatItHoldsAndTheUserIsToldWhatWasNotRecorded) {
  app->paused = false;
  // Room left in the ring after start-up; room - 1 buffers plus the next one fill it exactly.
  const size_t room = ofApp::kHistoryCapacity - queueLengths()[0];
  feedBuffers(static_cast<int>(room) - 1);
  app->crossfaderState = 0;
  feedBuffers(1);  // the last entry that fits
  app->crossfaderState = 127;
  // These 25 buffers find the ring full and are dropped, so the newest entry still holds the
  // crossfader value 0.
  feedBuffers(25);
  EXPECT_EQ(queueLengths(), lengths(ofApp::kHistoryCapacity));
  EXPECT_EQ(app->xfaderData.back(), 0) << "the newest entry the ring took stays the newest";

  runFrames(1);
  ASSERT_EQ(app->userNotices.size(), 1u);
  EXPECT_NE(app->userNotices.front().find("the newest 25 captured buffers were not recorded"), std::string::npos)
      << app->userNotices.front();
  // The frame reports the drop and trims 100 entries, which makes room again.
  EXPECT_EQ(queueLengths()[0], ofApp::kHistoryCapacity - 100);
  feedBuffers(1);
  EXPECT_EQ(app->xfaderData.back(), 127) << "trimmed room takes entries again";
  runFrames(1);
  EXPECT_EQ(app->userNotices.size(), 1u) << "nothing more was dropped";
}

TEST_F(Capture, AfterTheMainThreadWasBlockedFramesTrimAHundredAtATime) {
  runFrames(10);
  app->paused = false;
  feedBuffers(350);
  // 7872 + 350 = 8222; three frames remove 300 to 7922, and the fourth only the 50 left over.
  EXPECT_EQ(queueLengths()[0], 8222u);
  runFrames(3);
  EXPECT_EQ(queueLengths()[0], 7922u);
  runFrames(1);
  EXPECT_EQ(queueLengths(), lengths(7872));
}

TEST_F(Capture, PausedBuffersAppendNothingButStillCountCuts) {
  app->prevCrossfaderState = 0;
  const auto before = queueLengths();
  // From a closed start, 127→0 happens twice in this sequence, so two cuts are counted even though
  // nothing is appended while paused.
  for (int state : {127, 0, 127, 0}) {
    app->crossfaderState = state;
    feedBuffers(1);
  }
  EXPECT_EQ(app->cutCount, 2);
  EXPECT_EQ(queueLengths(), before);
}

TEST_F(Capture, ABufferWithoutFramesAppendsNothingButCountsItsCut) {
  app->paused = false;
  // Open to closed is a cut even when the buffer carries no frames.
  app->prevCrossfaderState = 127;
  app->crossfaderState = 0;
  const auto before = queueLengths();
  feedBuffers(1, 0);
  EXPECT_EQ(app->cutCount, 1);
  EXPECT_EQ(queueLengths(), before);
}

TEST_F(Capture, OnlyAChangeToClosedCountsACut) {
  struct Case {
    std::vector<int> states;
    int cuts;
  };
  const Case cases[] = {
      {{127, 0}, 1},
      {{0, 127}, 0},
      {{0, 0, 0}, 0},  // the previous state starts closed
      {{127, 127, 0, 0, 127, 0}, 2},
  };
  for (const Case& c : cases) {
    // Each case restarts from a closed previous state; 127, 127, 0, 0, 127, 0 closes twice.
    app->cutCount = 0;
    app->prevCrossfaderState = 0;
    app->paused = false;
    for (int state : c.states) {
      app->crossfaderState = state;
      feedBuffers(1);
    }
    EXPECT_EQ(app->cutCount, c.cuts) << "states " << ::testing::PrintToString(c.states);
  }
}

TEST_F(Capture, RunningCaptureRecordsTheCrossfaderAndBeatOfEachBlock) {
  app->paused = false;
  app->crossfaderState = 127;
  feedBuffers(1);
  app->crossfaderState = 0;
  feedBuffers(1);
  const size_t n = app->xfaderData.size();
  EXPECT_EQ(app->xfaderData[n - 2], 127);
  EXPECT_EQ(app->xfaderData.back(), 0);
  // The beat grid value of a block lies between 1 and 4.
  EXPECT_GE(app->beatGridData.back(), 1.0f);
  EXPECT_LE(app->beatGridData.back(), 4.0f);
}

TEST_F(Capture, ClearZeroesTheNewestEntriesKeepingLengthsAndTheBeatGrid) {
  std::vector<float> positions(8000);
  std::vector<int> crossfader(8000, 127);
  std::vector<float> grid(8000, 3.0f);
  // positions[i] = i + 1, so entry 127 holds 128 and every zeroed entry is easy to tell apart.
  for (size_t i = 0; i < positions.size(); ++i) positions[i] = static_cast<float>(i + 1);
  setHistory(positions, crossfader, grid);

  app->nukePartialData();

  ASSERT_EQ(app->positionData.size(), 8000u);
  EXPECT_EQ(app->positionData[127], 128.0f) << "entries older than the newest 7872 keep their values";
  EXPECT_EQ(app->xfaderData[127], 127);
  // Clearing zeroes the newest 7872 of 8000 entries, indices 128 to 7999, but keeps the length.
  for (size_t i = 128; i < 8000; ++i) {
    ASSERT_EQ(app->positionData[i], 0.0f) << i;
    ASSERT_EQ(app->xfaderData[i], 0) << i;
  }
  EXPECT_EQ(app->beatGridData.size(), 8000u);
  EXPECT_EQ(app->beatGridData.back(), 3.0f);
  // The offset cancels the decoder's current relative position, so the next position entries start
  // from zero.
  EXPECT_EQ(app->positionOffset, -app->timecodeReader.getRelative());
}

TEST_F(Capture, InputChannelsOutsideTheDeviceAreReadFromItsNearestAndStayAsChosen) {
  struct Case {
    int left, right, channels;
    int readLeft, readRight;
  };
  const Case cases[] = {
      {0, 2, 2, 1, 2},   // channel 0 reads as channel 1
      {1, 3, 2, 1, 2},   // past the last channel reads as the last
      {3, 4, 4, 3, 4},   // in range stays
      {5, 6, 4, 4, 4},
  };
  for (const Case& c : cases) {
    app->inLeftChannel = c.left;
    app->inRightChannel = c.right;
    // Each sample holds its channel number, so the copy shows which channels were read.
    std::vector<float> buffer(static_cast<size_t>(kBlock * c.channels));
    // Channels are numbered from 1; with 4 channels the samples run 1, 2, 3, 4, 1, … so a copied
    // value names the channel it came from.
    for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<float>(i % c.channels + 1);
    app->audioIn(buffer.data(), kBlock, c.channels);
    EXPECT_EQ(app->inLeftChannel.load(), c.left);
    EXPECT_EQ(app->inRightChannel.load(), c.right);
    // The decoder input is interleaved stereo; index 2 × 255 is the left sample of the last frame.
    EXPECT_EQ(app->decoderInput[2 * (kBlock - 1)], c.readLeft);
    EXPECT_EQ(app->decoderInput[2 * (kBlock - 1) + 1], c.readRight);
  }
}

TEST_F(Capture, ZoomSetsTheVisibleEntriesWithinTheirLimits) {
  // 984 entries per zoom step: zoom 3 gives 2952, zoom 10 would give 9840 but is capped at 8872,
  // and zoom 0 is raised to the 984 minimum.
  EXPECT_EQ(app->visibleSamples, 1968);
  const std::pair<int, int> cases[] = {{1, 984}, {3, 2952}, {8, 7872}, {9, 8856}, {10, 8872}, {0, 984}};
  for (const auto& [zoom, visible] : cases) {
    app->zoomFactor = zoom;
    runFrames(1);
    EXPECT_EQ(app->visibleSamples, visible) << "zoom " << zoom;
  }
  // A value out of range is pulled back by the next block.
  app->visibleSamples = 20000;
  feedBuffers(1);
  EXPECT_EQ(app->visibleSamples, 8872);
}

TEST_F(Capture, JogWheelModeRecordsTheJogWheelInEveryQueue) {
  runFrames(10);
  feedBuffers(1);  // takes the start value of the tick count
  app->paused = false;
  app->jogWheelMode = true;
  // Publishing carries the mode over to the audio side before the next blocks are captured.
  app->publishMidiInputSettings();
  app->jogPosition = 42.0;
  app->smoothedJogSpeed = 0.5;
  feedBuffers(3);
  // The first buffer went in while paused, so only the three later blocks are added to 7872.
  EXPECT_EQ(queueLengths(), lengths(7875));
  EXPECT_EQ(app->positionData.back(), 42.0f);
  EXPECT_EQ(app->pitchData.back(), 0.5f);
}

namespace {

// A recording of the control record: the platter starts, runs at speed for a while and stops.
std::vector<float> startAndStopRecording(int& channels) {
  const std::string path =
      std::string(CUTGRAPH_TESTDATA_DIR) + "/serato_perf_-_33rpm_0pitch_-_start_and_stop_fast.wav";
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  EXPECT_NE(file, nullptr) << "no control-record recording at " << path;
  if (!file) return {};
  std::vector<float> samples(static_cast<size_t>(info.frames * info.channels));
  // Shrinks the buffer to the frames actually read, so a short read leaves no zero tail.
  samples.resize(static_cast<size_t>(sf_readf_float(file, samples.data(), info.frames) * info.channels));
  sf_close(file);
  channels = info.channels;
  return samples;
}

}  // namespace

TEST_F(Capture, ARecordingOfTheControlRecordAdvancesThePosition) {
  int channels = 0;
  std::vector<float> samples = startAndStopRecording(channels);
  ASSERT_FALSE(samples.empty());
  app->paused = false;
  // Only whole 256-frame blocks are fed; a shorter tail at the end is left out.
  for (size_t at = 0; (at + kBlock) * channels <= samples.size(); at += kBlock) {
    app->audioIn(samples.data() + at * channels, kBlock, channels);
  }
  float highestPitch = 0.0f;
  for (float pitch : app->pitchData) highestPitch = std::max(highestPitch, pitch);
  EXPECT_NEAR(highestPitch, 1.0f, 0.1f) << "the platter runs at 33 1/3 rpm for a while";
  EXPECT_GT(app->positionData.back(), 1000.0f) << "over a second of record travelled";
}

// While paused the decoder hears nothing: fed during the pause, it would carry the record's travel
// over and the curve would jump when capture resumes.
TEST_F(Capture, ThePausedDecoderIsNotFedSoTheCurveDoesNotJumpOnResume) {
  int channels = 0;
  std::vector<float> samples = startAndStopRecording(channels);
  ASSERT_FALSE(samples.empty());
  ASSERT_TRUE(app->paused);
  // The decoder's relative position must stay as it was, however much of the recording passes
  // while paused.
  const double relativeBefore = app->timecodeReader.getRelative();
  for (size_t at = 0; (at + kBlock) * channels <= samples.size(); at += kBlock) {
    app->audioIn(samples.data() + at * channels, kBlock, channels);
  }
  EXPECT_EQ(app->timecodeReader.getRelative(), relativeBefore);
  EXPECT_EQ(app->timecodeReader.getPitch(), 0.0f);

  app->paused = false;
  std::vector<float> silence(static_cast<size_t>(kBlock) * channels, 0.0f);
  // One silent block after resuming makes the first new entry; it must sit near zero rather than
  // carry the travel of the recording.
  app->audioIn(silence.data(), kBlock, channels);
  EXPECT_LT(std::fabs(app->positionData.back()), 50.0f) << "the first entry after the pause jumped";
}
