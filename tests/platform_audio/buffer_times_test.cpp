// The worst buffer time as several audio threads raise it while another thread reads it.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "soundBufferTimes.h"

TEST(WorstMicros, KeepsTheLargestOfConcurrentRecordsAndNeverFallsWhileRead) {
  constexpr int kThreads = 4;
  constexpr uint64_t kRecordsPerThread = 20000;
  WorstMicros worst;
  EXPECT_EQ(worst.get(), 0u);

  std::atomic<bool> recording{true};
  std::atomic<bool> fell{false};
  std::thread reader([&] {
    uint64_t seen = 0;
    while (recording.load()) {
      const uint64_t now = worst.get();
      if (now < seen) fell.store(true);
      seen = now;
    }
  });
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    // Interleaved rising and falling values, so a plain store of the last one would lose the largest.
    writers.emplace_back([&worst, t] {
      for (uint64_t i = 0; i < kRecordsPerThread; ++i) worst.record(i % 2 ? i * kThreads + t : 7);
    });
  }
  for (std::thread& writer : writers) writer.join();
  recording.store(false);
  reader.join();

  EXPECT_FALSE(fell.load());
  EXPECT_EQ(worst.get(), (kRecordsPerThread - 1) * kThreads + kThreads - 1);
  worst.record(3);
  EXPECT_EQ(worst.get(), (kRecordsPerThread - 1) * kThreads + kThreads - 1);
}
