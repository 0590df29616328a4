// The audio thread appending while the main thread trims, clears and draws: the queues stay in step
// and every frame draws a whole view. ThreadSanitizer runs this one to check the guarding.

#include <atomic>
#include <thread>

#include "capture_fixture.h"

namespace {

using CaptureThreads = CaptureFixture;

}  // namespace

TEST_F(CaptureThreads, FramesDrawWholeViewsWhileTheAudioThreadAppends) {
  useOnePixelPerEntry();
  feedBuffers(1000);  // the beat grid trims itself to its length while paused
  app->paused = false;
  std::atomic<bool> running{true};
  std::thread audio([&] {
    std::vector<float> buffer(2 * kBlock, 0.0f);
    int block = 0;
    while (running.load()) {
      app->crossfaderState = (++block / 7) % 2 ? 127 : 0;
      app->audioIn(buffer.data(), kBlock, 2);
    }
  });

  for (int frame = 0; frame < 200; ++frame) {
    app->update();
    if (frame % 50 == 25) app->nukePartialData();
    ofDrawRecorder recorder;
    drawScreen(recorder);
    const ofRecordedDraw* strip = curveStripIn(recorder);
    ASSERT_NE(strip, nullptr);
    ASSERT_EQ(strip->vertices.size(), 984u);
  }
  running = false;
  audio.join();

  // The audio thread ran unpaced, far ahead of real buffers: frames bring the queues back 100 at a
  // time, and never past the room they have.
  for (size_t frame = 0; frame <= ofApp::kHistoryCapacity / 100; ++frame) app->update();
  const std::vector<size_t> lengths = queueLengths();
  for (size_t q = 0; q < lengths.size(); ++q) EXPECT_EQ(lengths[q], 7872u) << "queue " << q;
  EXPECT_GT(app->cutCount.load(), 0);
}
