// The settings hand-over between the interface and the audio thread: whole values, the newest one, and
// nothing stale once something newer was read.

#include <gtest/gtest.h>

#include <thread>

#include "published.h"

namespace {

struct Wide {
  long a = 0, b = 0, c = 0, d = 0;
};

TEST(Published, TheReaderGetsTheNewestValueOrKeepsTheLastOne) {
  Published<Wide> published;
  EXPECT_EQ(published.read().a, 0) << "before anything is published the reader has the default";
  published.publish({1, 1, 1, 1});
  published.publish({2, 2, 2, 2});
  EXPECT_EQ(published.read().a, 2) << "values published in between are skipped";
  EXPECT_EQ(published.read().a, 2) << "with nothing new the last value stays";
  published.publish({3, 3, 3, 3});
  EXPECT_EQ(published.read().d, 3);
}

TEST(Published, ValuesCrossThreadsWholeAndInOrder) {
  constexpr long kLast = 200000;
  Published<Wide> published;
  std::thread writer([&] {
    for (long i = 1; i <= kLast; ++i) published.publish({i, i, i, i});
  });
  long seen = 0;
  while (seen < kLast) {
    const Wide& value = published.read();
    ASSERT_TRUE(value.a == value.b && value.b == value.c && value.c == value.d) << "a value read half written";
    ASSERT_GE(value.a, seen) << "an older value after a newer one";
    seen = value.a;
  }
  writer.join();
}

}  // namespace
