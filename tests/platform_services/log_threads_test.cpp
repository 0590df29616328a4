#include <gtest/gtest.h>

#include <sstream>
#include <thread>
#include <vector>

#include "ofLog.h"

namespace {

// Link's thread, the MIDI thread and the main thread log at once: every line must arrive whole.
TEST(LogThreads, ConcurrentLinesNeverInterleave) {
  constexpr int threads = 6, linesPerThread = 300;
  const std::string padding(200, 'x');  // long lines make a torn write likely if writes were split
  testing::internal::CaptureStdout();
  std::vector<std::thread> writers;
  for (int t = 0; t < threads; ++t) {
    writers.emplace_back([t, &padding] {
      for (int i = 0; i < linesPerThread; ++i) ofLogNotice("thread" + std::to_string(t)) << i << ' ' << padding;
    });
  }
  for (auto& writer : writers) writer.join();
  std::istringstream lines(testing::internal::GetCapturedStdout());

  std::vector<int> nextIndex(threads, 0);
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    int thread = -1, index = -1;
    char rest[256] = {};
    ASSERT_EQ(std::sscanf(line.c_str(), "[notice ] thread%d: %d %255s", &thread, &index, rest), 3) << line;
    ASSERT_TRUE(thread >= 0 && thread < threads) << line;
    EXPECT_EQ(index, nextIndex[thread]++) << "lines of one thread keep their order";
    EXPECT_EQ(rest, padding) << line;
  }
  EXPECT_EQ(count, threads * linesPerThread);
}

}  // namespace
