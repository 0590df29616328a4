// The audio thread capturing and playing while the main thread trims, clears, draws, saves, opens and
// cues: the queues stay in step, every frame draws a whole view, and ThreadSanitizer runs this one to
// check the hand-over, in which neither thread waits for the other.

#include <atomic>
#include <thread>

#include "capture_fixture.h"
#include "wait_until.h"

namespace {

using CaptureThreads = CaptureFixture;

// One entry a block; the crossfader below is cut open and closed again every 14 blocks.
constexpr long kQueueFull = 7872;
constexpr long kBlocksPerCut = 14;

}  // namespace

TEST_F(CaptureThreads, FramesDrawWholeViewsWhileTheAudioThreadAppendsAndPlays) {
  useOnePixelPerEntry();
  app->paused = false;
  app->audioPlaybackEnabled = true;
  app->loopSession = true;
  app->publishAudioOutputSettings();
  std::atomic<bool> running{true};
  std::atomic<long> blocks{0};
  std::thread audio([&] {
    std::vector<float> input(2 * kBlock, 0.0f);
    std::vector<float> output(2 * kBlock, 0.0f);
    int block = 0;
    while (running.load()) {
      app->crossfaderState = (++block / 7) % 2 ? 127 : 0;
      app->audioIn(input.data(), kBlock, 2);
      app->audioOut(output.data(), kBlock, 2);
      blocks.fetch_add(1);
    }
  });

  HistorySnapshot saved;
  for (int frame = 0; frame < 200; ++frame) {
    app->update();
    switch (frame % 50) {
      case 10:
        app->nukePartialData();
        break;
      case 20:
        app->copyHistory(saved);
        ASSERT_EQ(saved.beatGrid.size(), saved.position.size());
        ASSERT_EQ(saved.velocity.size(), saved.position.size()) << "all seven copied in step";
        ASSERT_EQ(saved.xfader.size(), saved.position.size());
        break;
      case 30:
        app->storeHistory(saved);
        break;
      case 40:
        app->audioPlaying = !app->audioPlaying.load();
        app->setScratchCue(app->scratchCuePoints[3]);
        app->scrollOffset = frame % 100 == 40 ? 60 : 0;
        break;
    }
    ofDrawRecorder recorder;
    drawScreen(recorder);
    if (app->scrollOffset.load() != 0) continue;
    const ofRecordedDraw* strip = curveStripIn(recorder);
    ASSERT_NE(strip, nullptr);
    ASSERT_EQ(strip->vertices.size(), 984u);
  }
  // However slowly the audio thread ran beside the frames, it fills the queues and cuts once more after
  // the last frame changed them.
  const long afterFrames = blocks.load();
  const bool filled = waitUntil([&] { return blocks.load() >= afterFrames + kQueueFull + kBlocksPerCut; });
  running = false;
  audio.join();
  ASSERT_TRUE(filled) << "the audio thread stalled";

  // The audio thread ran unpaced, far ahead of real buffers: frames bring the queues back 100 at a
  // time, and never past the room they have.
  for (size_t frame = 0; frame <= ofApp::kHistoryCapacity / 100; ++frame) app->update();
  const std::vector<size_t> lengths = queueLengths();
  for (size_t q = 0; q < lengths.size(); ++q) EXPECT_EQ(lengths[q], static_cast<size_t>(kQueueFull)) << "queue " << q;
  EXPECT_GT(app->cutCount.load(), 0);
}
