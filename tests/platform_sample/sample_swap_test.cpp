// Loading new data into a sample while another thread plays it.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ofxMaxim.h"
#include "wav_files.h"

TEST(SampleSwapThreaded, LoadingWhileAnotherThreadPlaysNeverMixesOrFreesData) {
  TemporaryFolder folder;
  // Two files of different lengths, each a constant, so every value played names the data it came from.
  const std::string longFile = folder.file("long.wav");
  const std::string shortFile = folder.file("short.wav");
  writeSound(longFile, std::vector<int16_t>(4000, 1000), 1);
  writeSound(shortFile, std::vector<int16_t>(300, -2000), 1);

  maxiSample sample;
  ::testing::internal::CaptureStdout();
  ASSERT_TRUE(sample.load(longFile, 0));

  std::atomic<bool> stop{false};
  std::atomic<long> plays{0}, strays{0};
  std::thread player([&] {
    const double a = 1000 / 32767.0, b = -2000 / 32767.0;
    while (!stop.load()) {
      const double value = sample.play(plays % 2 ? 1.37 : -0.61);
      const double position = sample.getPosition();
      if ((value != a && value != b) || !(position >= 0.0)) ++strays;
      ++plays;
    }
  });

  for (int i = 0; i < 1000; ++i) {
    ASSERT_TRUE(sample.load(i % 2 ? longFile : shortFile, 0));
    sample.setPosition((i % 7) / 6.0);
  }
  // Let the player run on the last data for a moment, bounded in time.
  for (int i = 0; i < 1000 && plays.load() < 1000; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  stop = true;
  player.join();
  ::testing::internal::GetCapturedStdout();

  EXPECT_GT(plays.load(), 0);
  EXPECT_EQ(strays.load(), 0);
}
