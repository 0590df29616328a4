// The session file's bytes: what the writer puts where, and what the reader makes of good, old, short
// and hostile files.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "session_file.h"

namespace {

using namespace std::string_literals;

constexpr size_t kHistory = 7872;
constexpr size_t kCountOffset = 55;

float floatFromBits(uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

uint32_t bitsOf(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Every bit pattern of a finite float is fair game, signed zeros and denormals included.
float randomFiniteFloat(std::mt19937& random) {
  for (;;) {
    const float value = floatFromBits(static_cast<uint32_t>(random()));
    if (std::isfinite(value)) return value;
  }
}

HistorySnapshot randomHistory(size_t entries, unsigned seed) {
  std::mt19937 random(seed);
  HistorySnapshot history;
  for (auto* values : {&history.position, &history.pitch, &history.beatSamplePos, &history.scratchSamplePos,
                       &history.velocity, &history.beatGrid}) {
    for (size_t i = 0; i < entries; ++i) values->push_back(randomFiniteFloat(random));
  }
  for (size_t i = 0; i < entries; ++i) history.xfader.push_back(random() % 2 ? 127 : 0);
  return history;
}

void expectSameBits(const std::vector<float>& read, const std::vector<float>& written, const char* what) {
  ASSERT_EQ(read.size(), written.size()) << what;
  for (size_t i = 0; i < read.size(); ++i) ASSERT_EQ(bitsOf(read[i]), bitsOf(written[i])) << what << " " << i;
}

void expectSameHistory(const HistorySnapshot& read, const HistorySnapshot& written) {
  expectSameBits(read.position, written.position, "position");
  expectSameBits(read.pitch, written.pitch, "pitch");
  EXPECT_EQ(read.xfader, written.xfader);
  expectSameBits(read.beatSamplePos, written.beatSamplePos, "beat position");
  expectSameBits(read.scratchSamplePos, written.scratchSamplePos, "scratch position");
  expectSameBits(read.velocity, written.velocity, "velocity");
  expectSameBits(read.beatGrid, written.beatGrid, "beat grid");
}

TEST(SessionFile, WritesTheHeaderAndSevenSectionsByteForByte) {
  HistorySnapshot history;
  history.position = {1.0f, -2.5f};
  history.pitch = {1.0f};
  history.xfader = {127, 0};
  history.beatSamplePos = {0.5f};
  history.velocity = {3.0f};
  history.beatGrid = {1.0f, 2.0f, 3.0f, 4.0f};

  const std::string expected =
      "Dorvane CG Session_rev_2_\n2022\nend_header\n"
      "positiondata 2\n\x00\x00\x80\x3f\x00\x00\x20\xc0\nend_data\n"
      "pitchdata 1\n\x00\x00\x80\x3f\nend_data\n"
      "x-faderdata 2\n\x7f\x00\x00\x00\x00\x00\x00\x00\nend_data\n"
      "beatposition 1\n\x00\x00\x00\x3f\nend_data\n"
      "sampleposition 0\n\nend_data\n"
      "velocity 1\n\x00\x00\x40\x40\nend_data\n"
      "beat-grid 4\n\x00\x00\x80\x3f\x00\x00\x00\x40\x00\x00\x40\x40\x00\x00\x80\x40\nend_data\n"s;
  const std::string written = writeSessionBytes(history);
  EXPECT_EQ(written, expected);
  EXPECT_EQ(written.substr(kCountOffset, 2), "2\n");

  const SessionRead read = readSessionBytes(written);
  EXPECT_TRUE(read.isSession);
  EXPECT_EQ(read.revision, 2);
  EXPECT_FALSE(read.truncated);
  EXPECT_EQ(read.counts, (std::vector<uint64_t>{2, 1, 2, 1, 0, 1, 4}));
  expectSameHistory(read.values, history);
}

TEST(SessionFile, AFullHistoryComesBackBitForBitAndWritesTheSameBytesAgain) {
  HistorySnapshot history = randomHistory(kHistory, 1);
  // A queue that grew while the save dialog was open: a five-digit count.
  history.velocity = randomHistory(12000, 2).velocity;
  const std::string written = writeSessionBytes(history);
  EXPECT_EQ(written.size(), 42 + 13 + 10 + 12 + 13 + 15 + 9 + 10 + 6 * 4 + 5 + 7 * 11 + 4 * (6 * kHistory + 12000));

  const SessionRead read = readSessionBytes(written);
  ASSERT_FALSE(read.truncated);
  expectSameHistory(read.values, history);
  EXPECT_EQ(writeSessionBytes(read.values), written);

  // Values past what the history keeps are read past and dropped; the sections after them stay in place.
  const SessionRead kept = readSessionBytes(written, kHistory);
  EXPECT_EQ(kept.counts[5], 12000u);
  history.velocity.resize(kHistory);
  expectSameHistory(kept.values, history);
}

// Opening refuses any file larger than this without reading it: the fullest history the program can
// hold must still fit.
TEST(SessionFile, TheFullestHistoryIsTheLargestSessionFile) {
  const HistorySnapshot fullest = randomHistory(kMostSessionValues, 3);
  EXPECT_EQ(writeSessionBytes(fullest).size(), largestSessionFileBytes());
}

// The values begin one byte past the count's digits whatever their own bytes are (here ASCII digits),
// and the next section's count lies past them: for counts of one to four digits as always, and for
// longer counts too.
TEST(SessionFile, ValuesAndTheNextSectionLieWhereTheCountsDigitsSay) {
  const float digitBytes = floatFromBits(0x34333231);  // "1234"
  for (const size_t count : {1u, 12u, 123u, 1234u, 12345u, 123456u}) {
    HistorySnapshot history;
    history.position.assign(count, digitBytes);
    history.pitch = {0.25f, digitBytes};
    const std::string written = writeSessionBytes(history);
    const size_t digits = std::to_string(count).size();
    const size_t valuesAt = kCountOffset + digits + 1;
    ASSERT_EQ(written.substr(valuesAt, 4), "1234") << count;
    ASSERT_EQ(written.substr(valuesAt + 4 * count + 10, 12), "pitchdata 2\n") << count;

    const SessionRead read = readSessionBytes(written);
    EXPECT_FALSE(read.truncated) << count;
    ASSERT_EQ(read.counts.size(), 7u) << count;
    EXPECT_EQ(read.counts[0], count);
    EXPECT_EQ(read.values.position, history.position) << count;
    EXPECT_EQ(read.values.pitch, (std::vector<float>{0.25f, digitBytes})) << count;
  }

  // With a four-digit count the first position value begins at offset 60.
  HistorySnapshot history;
  history.position.assign(1000, 0.0f);
  std::string written = writeSessionBytes(history);
  const uint32_t bits = bitsOf(-1.5f);
  std::memcpy(&written[60], &bits, 4);
  EXPECT_EQ(readSessionBytes(written).values.position[0], -1.5f);
}

TEST(SessionFile, OtherRevisionsReadSixSections) {
  const HistorySnapshot history = randomHistory(50, 3);
  struct Case {
    char revisionByte;
    int revision;
  };
  for (const Case c : {Case{'1', 1}, Case{'x', 0}, Case{'0', 0}, Case{'9', 9}}) {
    std::string written = writeSessionBytes(history);
    written[23] = c.revisionByte;
    const SessionRead read = readSessionBytes(written);
    EXPECT_TRUE(read.isSession);
    EXPECT_EQ(read.revision, c.revision);
    EXPECT_EQ(read.counts.size(), 6u) << c.revisionByte;
    EXPECT_TRUE(read.values.beatGrid.empty());
    HistorySnapshot sixSections = history;
    sixSections.beatGrid.clear();
    expectSameHistory(read.values, sixSections);
  }

  // A file of an older writer simply ends after its sixth section.
  HistorySnapshot older = history;
  older.beatGrid.clear();
  std::string written = writeSessionBytes(older);
  written.resize(written.size() - std::string("beat-grid 0\n\nend_data\n").size());
  written[23] = '1';
  const SessionRead read = readSessionBytes(written);
  EXPECT_FALSE(read.truncated);
  expectSameHistory(read.values, older);
}

TEST(SessionFile, OnlyTheMagicMakesASessionFile) {
  const std::string good = writeSessionBytes(randomHistory(3, 4));
  for (const std::string& bytes : {""s, "Dorvane CG Sessio"s, "dorvane CG Session_rev_2_\n"s, "X" + good,
                                   "Dorvane CG Session"s.replace(8, 1, "\0"s), "\x7f" "ELF"s}) {
    const SessionRead read = readSessionBytes(bytes);
    EXPECT_FALSE(read.isSession) << bytes.size();
    EXPECT_TRUE(read.counts.empty());
    EXPECT_TRUE(read.values.position.empty());
  }
  // The magic alone is a session file without any section: cut short.
  const SessionRead magicOnly = readSessionBytes("Dorvane CG Session");
  EXPECT_TRUE(magicOnly.isSession);
  EXPECT_EQ(magicOnly.revision, 0);
  EXPECT_TRUE(magicOnly.truncated);
}

// Whatever length a file is cut to, every value read is the value written at that index, and the file
// counts as cut short exactly when values it announces are missing.
TEST(SessionFile, ACutFileGivesOnlyTheWholeValuesItHolds) {
  const HistorySnapshot history = randomHistory(20, 5);
  const std::string written = writeSessionBytes(history);
  const size_t lastValueEnd = written.size() - std::string("\nend_data\n").size();
  for (size_t length = 0; length <= written.size(); ++length) {
    const SessionRead read = readSessionBytes(std::string_view(written).substr(0, length));
    if (length < 18) {
      EXPECT_FALSE(read.isSession);
      continue;
    }
    EXPECT_EQ(read.truncated, length < lastValueEnd) << length;
    auto isPrefix = [&](const auto& part, const auto& whole) {
      return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
    };
    EXPECT_TRUE(isPrefix(read.values.position, history.position)) << length;
    EXPECT_TRUE(isPrefix(read.values.xfader, history.xfader)) << length;
    EXPECT_TRUE(isPrefix(read.values.velocity, history.velocity)) << length;
    EXPECT_TRUE(isPrefix(read.values.beatGrid, history.beatGrid)) << length;
  }
}

std::string header() { return "Dorvane CG Session_rev_2_\n2022\nend_header\npositiondata "; }

TEST(SessionFile, HostileCountsAndValuesStayHarmless) {
  // Counts far beyond the file: only the values present are read, and room is made for no others.
  for (const std::string& count : {"1000000000000"s, "18446744073709551616"s, std::string(10000, '9')}) {
    const std::string bytes = header() + count + "\n" + std::string(16, '\x01');
    const SessionRead read = readSessionBytes(bytes);
    EXPECT_TRUE(read.truncated);
    EXPECT_EQ(read.counts.size(), 1u);
    EXPECT_GE(read.counts[0], 1000000000000u);
    EXPECT_EQ(read.values.position.size(), 4u);
    EXPECT_LE(read.values.position.capacity(), 4u);
  }

  // A sign is no digit: the count is 0 and its values, as the offsets have it, begin right after it.
  const SessionRead negative = readSessionBytes(header() + "-5\n" + std::string(100, '\0'));
  ASSERT_FALSE(negative.counts.empty());
  EXPECT_EQ(negative.counts[0], 0u);
  EXPECT_TRUE(negative.values.position.empty());

  // NaN and infinities never reach the history; every other value, huge or tiny, is kept.
  HistorySnapshot history;
  history.position = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity(), floatFromBits(0x7fa00001), 1.5f,
                      std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min()};
  history.velocity = {std::numeric_limits<float>::quiet_NaN()};
  history.xfader = {std::numeric_limits<int>::min(), -1};
  const SessionRead read = readSessionBytes(writeSessionBytes(history));
  EXPECT_EQ(read.values.position, (std::vector<float>{0.0f, 0.0f, 0.0f, 0.0f, 1.5f, std::numeric_limits<float>::max(),
                                                      std::numeric_limits<float>::denorm_min()}));
  EXPECT_EQ(read.values.velocity, (std::vector<float>{0.0f}));
  EXPECT_EQ(read.values.xfader, history.xfader);
}

}  // namespace
