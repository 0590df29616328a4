/*
 * Table-driven checks of the string helpers: splitting, in-place replacement, searching and
 * counting, number formatting and readable byte sizes. Each case feeds one input and compares the
 * whole result, so a change in edge handling shows up as a single failing row. Examples of such
 * edge handling are empty delimiters, overlapping matches and unit boundaries.
 */
#include <gtest/gtest.h>

#include "ofStringUtils.h"

namespace {

using Parts = std::vector<std::string>;

TEST(StringUtils, SplitKeepsEmptyParts) {
  struct Case {
    std::string source, delimiter;
    Parts expected;
  };
  // A delimiter at the start or end yields an empty part there, so three newlines give four parts.
  // An empty delimiter does not split at all.
  const Case cases[] = {
      {"a\n\nb\n", "\n", {"a", "", "b", ""}},
      {"in real-time. ^c^rPractice ^cyour cuts", "^c", {"in real-time. ", "^rPractice ", "your cuts"}},
      {"^rPractice ", "^r", {"", "Practice "}},
      {"no delimiter", "^c", {"no delimiter"}},
      {"", "\n", {""}},
      {"abc", "", {"abc"}},
  };
  for (const auto& c : cases) EXPECT_EQ(ofSplitString(c.source, c.delimiter), c.expected) << c.source;
}

TEST(StringUtils, ReplaceEveryOccurrenceOnce) {
  struct Case {
    std::string input, search, replacement, expected;
  };
  const Case cases[] = {
      {"1.10.0", ".", "", "1100"},
      {"\"1.9.5\"", "\"", "", "1.9.5"},
      {"aaa", "a", "aa", "aaaaaa"},  // inserted text is not searched again
      {"C:\\Users\\Public", "\\", "/", "C:/Users/Public"},
      {"unchanged", "", "x", "unchanged"},
  };
  // Each case is taken by copy because ofStringReplace changes its first argument in place.
  for (auto c : cases) {
    ofStringReplace(c.input, c.search, c.replacement);
    EXPECT_EQ(c.input, c.expected);
  }
}

TEST(StringUtils, SearchAndCount) {
  EXPECT_TRUE(ofIsStringInString("in real-time. ^c^rPractice", "^c"));
  EXPECT_FALSE(ofIsStringInString("Cutgraph", "^c"));
  EXPECT_EQ(ofStringTimesInString("^c^rPractice ^cyour cuts > ^c^rvisualize", "^"), 5u);
  // After the match at 0 the count resumes at 2, so "aaaa" holds two matches, not three.
  EXPECT_EQ(ofStringTimesInString("aaaa", "aa"), 2u);  // occurrences do not overlap
  EXPECT_EQ(ofStringTimesInString("abc", ""), 0u);
}

TEST(StringUtils, ToStringUsesTheDefaultStreamFormat) {
  EXPECT_EQ(ofToString(120.0), "120");
  EXPECT_EQ(ofToString(112.53), "112.53");
  EXPECT_EQ(ofToString(-3), "-3");
  EXPECT_EQ("Channel: " + ofToString(5) + " CC: " + ofToString(40), "Channel: 5 CC: 40");
}

// Around each unit's edges, and the largest count there is.
TEST(StringUtils, ByteCountsReadAsAPersonSaysThem) {
  // Units step by 1024 and show one decimal. 1048524 / 1024 = 1023.949 rounds to 1023.9 KB.
  // 1048525 / 1024 = 1023.950 would round to 1024.0, so it is shown as 1.0 MB instead. The same
  // happens with 2^30 - 1 bytes, which becomes 1.0 GB.
  const std::pair<std::uint64_t, const char*> cases[] = {
      {0, "0 bytes"},
      {1, "1 byte"},
      {1023, "1023 bytes"},
      {1024, "1.0 KB"},
      {1536, "1.5 KB"},
      {1048524, "1023.9 KB"},
      {1048525, "1.0 MB"},
      {1887436, "1.8 MB"},
      {std::uint64_t{1} << 30, "1.0 GB"},
      {(std::uint64_t{1} << 30) - 1, "1.0 GB"},
      {std::uint64_t{5} << 40, "5.0 TB"},
      {UINT64_MAX, "16.0 EB"},
  };
  for (const auto& [bytes, said] : cases) EXPECT_EQ(humanByteSize(bytes), said) << bytes;
}

}  // namespace
