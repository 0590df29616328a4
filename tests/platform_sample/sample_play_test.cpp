// Playing, positions, lengths and copies of the sample player.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "ofxMaxim.h"
#include "wav_files.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// play returns a 16-bit value divided by 32767, so expectations are written as raw values over
// this.
constexpr double kFullScale = 32767.0;

class SamplePlay : public ::testing::Test {
 protected:
  // Loads mono values from a file of the given rate; the console line of the load is not checked here.
  void load(maxiSample& sample, const std::vector<int16_t>& values, int rate = 44100) {
    // The counter gives every load its own file, so a test can load the same player twice without
    // overwriting a file it already read.
    const std::string path = folder.file("mono" + std::to_string(files++) + ".wav");
    writeSound(path, values, 1, rate);
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(sample.load(path, 0));
    ::testing::internal::GetCapturedStdout();
  }

  TemporaryFolder folder;
  int files = 0;
};

// One playback run: setPosition(startFraction), then play(speed) called plays times, then a check
// of the final position and the value returned last.
struct PlayCase {
  const char* name;
  std::vector<int16_t> values;
  double startFraction;
  double speed;
  int plays;
  double endFrame;   // position after the last play, in frames
  double endValue;   // value the last play returns, times full scale
};

// Each value is 1000 times its frame index, so the value read shows the read position: for
// example, 1500 is read halfway between frames 1 and 2.
const std::vector<int16_t> kRamp = {0, 1000, 2000, 3000, 4000};

// Traces: forward at speed 1 from 0, three plays end on frame 3 reading 3000, and a fourth ends on
// frame 1 reading 1000. Backward at -0.5 from 0 wraps to position 5.0, the length, and reads the
// last frame, 4000. The full-scale case is halfway between -32768 and 32767, which is -0.5 in raw
// units.
const PlayCase kPlayCases[] = {
    {"forward whole frames", kRamp, 0.0, 1.0, 3, 3.0, 3000},
    {"forward reaching the last frame wraps to frame 1", kRamp, 0.0, 1.0, 4, 1.0, 1000},
    {"half speed interpolates", kRamp, 0.0, 0.5, 3, 1.5, 1500},
    {"speed 0 stays and reads between frames", kRamp, 0.3, 0.0, 2, 1.5, 1500},
    {"backward whole frames", kRamp, 0.6, -1.0, 2, 1.0, 1000},
    {"backward below 0 wraps to the length and reads the last frame", kRamp, 0.0, -0.5, 1, 5.0, 4000},
    {"backward from the length reads inside the data", kRamp, 1.0, -0.5, 1, 4.5, 4000},
    {"forward from the length wraps", kRamp, 1.0, 0.25, 1, 1.0, 1000},
    {"a speed that is not a number keeps the position", kRamp, 0.5, kNaN, 3, 2.5, 2500},
    {"an infinite speed keeps the position", kRamp, 0.5, kInf, 1, 2.5, 2500},
    {"a negative infinite speed keeps the position", kRamp, 0.5, -kInf, 1, 2.5, 2500},
    {"a huge forward speed wraps", kRamp, 0.0, 1e300, 1, 1.0, 1000},
    {"a huge backward speed wraps", kRamp, 0.0, -1e300, 1, 5.0, 4000},
    {"one frame forward", {7000}, 0.0, 1.0, 3, 1.0, 7000},
    {"one frame backward", {7000}, 0.0, -1.0, 3, 1.0, 7000},
    {"two frames forward reads between them", {100, 200}, 0.0, 0.5, 1, 0.5, 150},
    {"two frames forward wraps onto the last", {100, 200}, 0.0, 0.5, 2, 1.0, 200},
    {"full-scale values", {-32768, 32767}, 0.0, 0.5, 1, 0.5, -0.5},
};

TEST_F(SamplePlay, PlaysWrapsAndInterpolatesWithinTheData) {
  for (const PlayCase& c : kPlayCases) {
    SCOPED_TRACE(c.name);
    maxiSample sample;
    load(sample, c.values);
    sample.setPosition(c.startFraction);
    double value = 0;
    for (int i = 0; i < c.plays; ++i) value = sample.play(c.speed);
    // The position is a fraction of the length, so multiplying by the mono value count gives
    // frames.
    EXPECT_NEAR(sample.getPosition() * static_cast<double>(c.values.size()), c.endFrame, 1e-9);
    EXPECT_NEAR(value, c.endValue / kFullScale, 1e-9);
  }
}

// A player that never loaded anything.
TEST_F(SamplePlay, WithoutDataEverythingIsSilentAndAtZero) {
  maxiSample sample;
  EXPECT_EQ(sample.play(1.0), 0.0);
  EXPECT_EQ(sample.playOnce(), 0.0);
  sample.setPosition(0.5);
  EXPECT_EQ(sample.getPosition(), 0.0);
  EXPECT_EQ(sample.getLength(), 0);
}

// Callers pass file rate ÷ stream rate as the speed; the file must then sound at its own pitch on any
// stream, including streams slower than the file and streams at twice its rate or more.
TEST_F(SamplePlay, FileRateOverStreamRateAdvancesOneFileFramePerFileFrameOfTime) {
  struct RateCase {
    int fileRate, streamRate;
  };
  const RateCase cases[] = {{44100, 44100}, {44100, 48000}, {48000, 44100}, {96000, 44100},
                            {44100, 88200}, {44100, 96000}, {22050, 192000}};
  // Each value equals its index, so value times full scale is the read position in frames. The
  // fastest case, 96000/44100 ≈ 2.18, covers about 8707 frames in 4000 plays, well short of the
  // 20000-frame end, so nothing wraps.
  std::vector<int16_t> ramp(20000);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int16_t>(i);
  for (const RateCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.fileRate) + " Hz file on a " + std::to_string(c.streamRate) + " Hz stream");
    // maxiSettings::sampleRate is global state; it is set for each case and put back to 44100
    // after the loop so later tests see the usual value.
    maxiSettings::sampleRate = c.streamRate;
    maxiSample sample;
    load(sample, ramp, c.fileRate);
    // For example, 44100/48000 = 0.91875, so 4000 plays should end at frame 3675 and read 3675.
    const double speed = static_cast<double>(c.fileRate) / c.streamRate;
    const int frames = 4000;
    double value = 0;
    for (int i = 0; i < frames; ++i) value = sample.play(speed);
    EXPECT_NEAR(sample.getPosition() * ramp.size(), frames * speed, 1e-6);
    EXPECT_NEAR(value * kFullScale, frames * speed, 1e-6);
  }
  maxiSettings::sampleRate = 44100;
}

TEST_F(SamplePlay, PlayOnceStepsWholeFramesAndStopsAtTheEnd) {
  maxiSample sample;
  load(sample, {10, 20, 30});
  const double expected[] = {20, 30, 0, 0};
  // Each call steps one whole frame and then reads, so the first read is 20. Past the end the
  // reads are 0.
  for (double e : expected) EXPECT_EQ(sample.playOnce(), e / kFullScale);
  // Four steps from frame 0 leave the position at frame 4 of 3, beyond the end.
  EXPECT_NEAR(sample.getPosition(), 4.0 / 3.0, 1e-12);  // no wrap
}

// Reading a block at once gives what as many single reads give, across the end and from any start.
TEST_F(SamplePlay, PlayOnceOfABlockIsThatManySingleReads) {
  // Start fractions 0, 0.5 and 1 are frames 0, 2.5 and 5 of the five-frame ramp.
  for (const double start : {0.0, 0.5, 1.0}) {
    SCOPED_TRACE(start);
    maxiSample single, block;
    load(single, kRamp);
    load(block, kRamp);
    single.setPosition(start);
    block.setPosition(start);
    std::vector<double> read(5);
    // Three blocks of five reads make fifteen, which runs well past the end of the five frames.
    for (int round = 0; round < 3; ++round) {
      block.playOnce(read.data(), read.size());
      for (const double value : read) EXPECT_EQ(value, single.playOnce());
      EXPECT_EQ(block.getPosition(), single.getPosition());
    }
  }
}

TEST_F(SamplePlay, SetPositionClampsTheFraction) {
  const std::pair<double, double> cases[] = {{0.25, 0.25}, {0.0, 0.0}, {1.0, 1.0}, {-0.5, 0.0},
                                             {1.5, 1.0},   {kNaN, 0.0}, {kInf, 1.0}, {-kInf, 0.0}};
  maxiSample sample;
  load(sample, kRamp);
  for (auto [fraction, expected] : cases) {
    SCOPED_TRACE(fraction);
    sample.setPosition(fraction);
    EXPECT_DOUBLE_EQ(sample.getPosition(), expected);
  }
}

TEST_F(SamplePlay, LengthCountsAllChannelsWhilePlayReadsOnlyTheChosenOne) {
  maxiSample mono;
  load(mono, kRamp);
  EXPECT_EQ(mono.getLength(), 5);

  // Left holds 0, 100, ... 400; right holds -1 everywhere.
  std::vector<int16_t> stereo;
  // Samples are interleaved, left then right.
  for (int16_t i = 0; i < 5; ++i) stereo.insert(stereo.end(), {static_cast<int16_t>(100 * i), -1});
  const std::string path = folder.file("stereo.wav");
  writeSound(path, stereo, 2);
  maxiSample sample;
  ::testing::internal::CaptureStdout();
  ASSERT_TRUE(sample.load(path, 0));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Ch: 2, len: 5\n");
  EXPECT_EQ(sample.getLength(), 10);
  // Twelve plays pass the five frames, so the wrap is covered too. A read of the right channel
  // would give about -1, outside the range checked.
  for (int i = 0; i < 12; ++i) {
    const double value = sample.play(1.0) * kFullScale;
    EXPECT_GE(value, 0.0);
    EXPECT_LE(value, 400.0);
  }
}

TEST_F(SamplePlay, LoadingKeepsThePositionInFrames) {
  maxiSample sample;
  load(sample, {1, 2, 3, 4});
  sample.setPosition(0.5);
  load(sample, std::vector<int16_t>(10, 5));
  // Position 0.5 of 4 frames is frame 2, and frame 2 of 10 frames is 0.2.
  EXPECT_DOUBLE_EQ(sample.getPosition(), 0.2);
}

TEST_F(SamplePlay, ACopySharesTheDataFromPositionZeroAtTheStreamRate) {
  maxiSample original;
  load(original, kRamp, 22050);
  original.setPosition(0.6);
  // The copy takes the global rate in force at the moment of assignment, not the original's 22050.
  maxiSettings::sampleRate = 48000;

  maxiSample copy;
  // The copy first has data of its own, so the assignment must replace it.
  load(copy, {9, 9, 9});  // replaced by the copy
  copy = original;
  maxiSettings::sampleRate = 44100;
  EXPECT_EQ(copy.getPosition(), 0.0);
  EXPECT_EQ(copy.getLength(), original.getLength());
  ::testing::internal::CaptureStdout();
  EXPECT_NE(copy.getSummary().find(" SampleRate: 48000\n"), std::string::npos);
  EXPECT_NE(original.getSummary().find(" SampleRate: 22050\n"), std::string::npos);
  ::testing::internal::GetCapturedStdout();

  // Loading the original again leaves the copy's data as it was.
  load(original, {-5, -5, -5, -5, -5});
  // The copy reads kRamp from frame 0 at speed 1: 1000, 2000, 3000, then it wraps to frame 1 and
  // reads 1000. The -5 values of the reload never appear.
  const double expected[] = {1000, 2000, 3000, 1000};
  for (double e : expected) EXPECT_EQ(copy.play(1.0), e / kFullScale);
}

TEST_F(SamplePlay, SummaryListsTheHeaderAndWritesTheDataSize) {
  maxiSample sample;
  const std::string path = folder.file("stereo.wav");
  writeSound(path, std::vector<int16_t>(10, 0), 2, 48000);
  ::testing::internal::CaptureStdout();
  ASSERT_TRUE(sample.load(path, 0));
  const std::string summary = sample.getSummary();
  // Ten 16-bit values in two channels are 5 frames and 20 bytes of data, and getSummary prints
  // that 20. The byte rate is 48000 × 2 channels × 2 bytes = 192000, and the block align is 4.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Ch: 2, len: 5\n20");
  EXPECT_EQ(summary,
            " Format: 1\n Channels: 2\n SampleRate: 48000\n ByteRate: 192000\n BlockAlign: 4\n"
            " BitsPerSample: 16\n DataSize: 20\n");
}

TEST_F(SamplePlay, DestructionSaysSo) {
  ::testing::internal::CaptureStdout();
  { maxiSample sample; }
  // Destroying even an empty player prints this line.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "freeing SampleData\n");
}

}  // namespace
