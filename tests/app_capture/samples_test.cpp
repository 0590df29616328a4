// The beat loops and the scratch sample: rate ratios, loading, the waveform columns at every interface
// scale and the waveform panel's edges.

#include <cmath>

#include "capture_fixture.h"
#include "ofDataPath.h"

namespace {

class Samples : public CaptureFixture {
 protected:
  void SetUp() override {
    CaptureFixture::SetUp();
    ofSetDataPathRoot(CUTGRAPH_DATA_DIR);
  }
  void TearDown() override {
    ofSetDataPathRoot("data");
    CaptureFixture::TearDown();
  }

  std::vector<DrawnLine> drawPanel(float position, int width) {
    app->scratchSample.setPosition(position);
    ofDrawRecorder recorder;
    app->drawWavFile(0, 7, width, 100);
    return linesIn(recorder);
  }
};

}  // namespace

TEST_F(Samples, RateRatiosPlayTheFilesAtTheirOwnPitchOnAnyStreamRate) {
  struct Case {
    unsigned int streamRate;
    float ratio;
  };
  // Our sound files are 44.1 kHz; a stored rate of 0 is taken as 44.1 kHz.
  const Case cases[] = {{44100, 1.0f}, {48000, 0.91875f}, {96000, 0.459375f}, {22050, 2.0f}, {0, 1.0f}};
  app->loadSamples();
  for (const Case& c : cases) {
    app->streamSampleRate = c.streamRate;
    app->updateRateRatios();
    EXPECT_FLOAT_EQ(app->beatSpeed, c.ratio) << c.streamRate;
    EXPECT_FLOAT_EQ(app->scratchRateRatio, c.ratio) << c.streamRate;
    // The player steps by the ratio: one second of stream is one second of file.
    app->beatSample.setPosition(0.0);
    const double before = app->beatSample.getPosition();
    for (unsigned int i = 0; i < (c.streamRate ? c.streamRate : 44100) / 10; ++i) app->beatSample.play(app->beatSpeed);
    const double seconds = (app->beatSample.getPosition() - before) * app->beats[0].fileSeconds;
    EXPECT_NEAR(seconds, 0.1, 0.001) << c.streamRate;
  }
}

TEST_F(Samples, StartUpLoadsTheFirstLoopAndTheScratchSample) {
  app->loadSamples();
  EXPECT_FLOAT_EQ(app->gridBpm, 77.25f);
  EXPECT_EQ(app->beatSampleRateText, "44100");
  EXPECT_NEAR(app->scratchSample.getPosition(), 0.761, 1e-6);
  EXPECT_GT(app->beatSample.getLength(), 0);
  const double frames = app->beatSample.getLength() / 2.0;  // stereo: two values a frame
  EXPECT_NEAR(frames / 44100.0, app->beats[0].fileSeconds, 0.01);
}

TEST_F(Samples, ChoosingALoopWhilePausedGoesOnFromThePreviousLoopsPosition) {
  app->loadSamples();
  const double beat1Frames = app->beatSample.getLength() / 2.0;
  app->beatSample.setPosition(0.1);
  app->currentBeat = 2;
  app->loadBeat(2);
  EXPECT_FLOAT_EQ(app->gridBpm, 133.0f);
  const double beat3Frames = app->beatSample.getLength() / 2.0;
  EXPECT_NEAR(app->beatSample.getPosition() * beat3Frames, 0.1 * beat1Frames, 1.0);

  // A position past the shorter loop's end wraps to its start at the next play.
  app->currentBeat = 0;
  app->loadBeat(0);
  app->beatSample.setPosition(0.9);
  app->currentBeat = 2;
  app->loadBeat(2);
  app->beatSample.play(app->beatSpeed);
  EXPECT_LT(app->beatSample.getPosition(), 0.01);

  app->paused = false;
  app->loadBeat(2);
  const double firstBar = app->beats[2].barSeconds / app->beats[2].fileSeconds;
  EXPECT_LE(app->beatSample.getPosition(), firstBar) << "running capture restarts it within its first bar";

  app->loadBeat(7);  // a row past the table loads the last loop
  EXPECT_FLOAT_EQ(app->gridBpm, 133.0f);
}

TEST_F(Samples, TheWaveformHasAColumnPerPixelAtEveryInterfaceScale) {
  for (int scale : {10, 13, 18, 21, 24, 27}) {
    app->uiScale = scale;
    app->loadSamples();
    const int columns = 180 * scale;
    ASSERT_EQ(app->wavDrawMax.size(), static_cast<size_t>(columns)) << scale;
    for (int i = 0; i < columns; ++i) {
      ASSERT_LE(app->wavDrawMin[static_cast<size_t>(i)], app->wavDrawMax[static_cast<size_t>(i)]) << scale;
    }
  }
}

TEST_F(Samples, ThePanelDrawsOnlyColumnsThatExist) {
  app->uiScale = 10;
  app->loadSamples();
  struct Case {
    float position;
    int width;
    int playColumn;
    size_t linesAtMost;  // two per column, one for the playhead
  };
  const Case cases[] = {
      {0.5f, 984, 900, 2 * 983 + 1},
      {1.0f, 984, 1800, 2 * 491 + 1},  // the right half lies past the last column
      {0.0f, 984, 0, 2 * 492 + 1},     // the left half lies before the first
      {0.5f, 3, 900, 2 * 1 + 1},       // no left half
      {0.5f, 1, 900, 1},               // the playhead alone
  };
  for (const Case& c : cases) {
    const std::vector<DrawnLine> lines = drawPanel(c.position, c.width);
    EXPECT_EQ(app->wavePlayColumn, c.playColumn) << c.position << " " << c.width;
    EXPECT_LE(lines.size(), c.linesAtMost) << c.position << " " << c.width;
    EXPECT_GE(lines.size(), 1u);
    for (const DrawnLine& line : lines) {
      ASSERT_LE(std::fabs(line.y2), 200.0f) << "every line stays inside the panel";
      ASSERT_GE(line.x1, 0.0f);
      ASSERT_LT(line.x1, static_cast<float>(c.width) + 1);
    }
  }
}
