// What the sample player accepts from a file and what it refuses.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <fstream>
#include <functional>

#include "ofxMaxim.h"
#include "wav_files.h"

namespace {

// Five mono frames: each case that accepts this data expects "len: 5" and a length of 5.
const std::vector<int16_t> kFive = {100, 200, 300, 400, 500};
// The whole console text of a refused load; it is compared as a full string, trailing newline
// included.
const std::string kRefused = "ERROR: Could not load sample.\n";

// One file the player is asked to load. The case writes the file, then loads the given channel
// from it. An empty console string marks a refusal, and a refusal must also leave the length at 0.
struct LoadCase {
  const char* name;
  std::function<void(const std::string& path)> write;
  int channel;
  std::string console;  // what the load writes; "" for the refusal
  // getLength counts samples over all channels, so the stereo case's two frames print "len: 2" but
  // give a length of 4.
  long length;          // getLength afterwards
};

const LoadCase kLoadCases[] = {
    {"16-bit mono", [](auto& p) { writeSound(p, kFive, 1); }, 0, "Ch: 1, len: 5\n", 5},
    {"16-bit stereo, second channel", [](auto& p) { writeSound(p, {1, 2, 3, 4}, 2); }, 1, "Ch: 2, len: 2\n", 4},
    {"16-bit with the extensible header",
     [](auto& p) { writeSound(p, kFive, 1, 44100, SF_FORMAT_WAVEX | SF_FORMAT_PCM_16); }, 0, "Ch: 1, len: 5\n", 5},
    {"data shorter than the header claims", [](auto& p) { writeRawWav(p, 1, 44100, 16, 1000, kFive); }, 0,
     "Ch: 1, len: 5\n", 5},
    {"8-bit", [](auto& p) { writeSound(p, kFive, 1, 44100, SF_FORMAT_WAV | SF_FORMAT_PCM_U8); }, 0, "", 0},
    {"24-bit", [](auto& p) { writeSound(p, kFive, 1, 44100, SF_FORMAT_WAV | SF_FORMAT_PCM_24); }, 0, "", 0},
    {"32-bit float", [](auto& p) { writeSound(p, kFive, 1, 44100, SF_FORMAT_WAV | SF_FORMAT_FLOAT); }, 0, "", 0},
    {"16-bit AIFF", [](auto& p) { writeSound(p, kFive, 1, 44100, SF_FORMAT_AIFF | SF_FORMAT_PCM_16); }, 0, "", 0},
    {"no data", [](auto& p) { writeSound(p, {}, 1); }, 0, "", 0},
    {"a channel the file lacks", [](auto& p) { writeSound(p, kFive, 1); }, 1, "", 0},
    {"a negative channel", [](auto& p) { writeSound(p, kFive, 1); }, -1, "", 0},
    {"a header claiming rate 0", [](auto& p) { writeRawWav(p, 1, 0, 16, 10, kFive); }, 0, "", 0},
    {"a header claiming no channel", [](auto& p) { writeRawWav(p, 0, 44100, 16, 10, kFive); }, 0, "", 0},
    {"a header claiming data that is not there", [](auto& p) { writeRawWav(p, 1, 44100, 16, 1000, {}); }, 0,
     "", 0},
    {"text", [](auto& p) { std::ofstream(p) << "not a sound\n"; }, 0, "", 0},
    {"a missing file", [](auto&) {}, 0, "", 0},
};

TEST(SampleLoad, AcceptsOnly16BitPcmWavWithChannelsRateAndData) {
  TemporaryFolder folder;
  const std::string good = folder.file("good.wav");
  writeSound(good, {-7, -7, -7}, 1);
  // Each case gets its own file name, so the missing-file case, which writes nothing, really finds
  // no file.
  int n = 0;
  for (const LoadCase& c : kLoadCases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.file("case" + std::to_string(n++) + ".wav");
    c.write(path);
    maxiSample sample;
    ::testing::internal::CaptureStdout();
    // A good file is loaded and the position moved first, so a refusal is shown to drop the
    // earlier data and position rather than merely leave an empty player empty.
    ASSERT_TRUE(sample.load(good, 0));
    sample.setPosition(0.5);
    ::testing::internal::GetCapturedStdout();

    ::testing::internal::CaptureStdout();
    const bool loaded = sample.load(path, c.channel);
    const std::string console = ::testing::internal::GetCapturedStdout();
    const bool refused = c.console.empty();
    EXPECT_EQ(loaded, !refused);
    EXPECT_EQ(console, refused ? kRefused : c.console);
    EXPECT_EQ(sample.getLength(), c.length);
    if (refused) {
      // The earlier data is gone: nothing plays.
      EXPECT_EQ(sample.play(1.0), 0.0);
      EXPECT_EQ(sample.getPosition(), 0.0);
    } else {
      // An accepted load must read the new file, not the good file's -7.
      EXPECT_NE(sample.play(1.0), -7 / 32767.0);
    }
  }
}

// Loads a 32000 Hz file and then a missing one.
TEST(SampleLoad, AFailedLoadKeepsTheRateItHad) {
  TemporaryFolder folder;
  const std::string good = folder.file("good.wav");
  writeSound(good, kFive, 1, 32000);
  maxiSample sample;
  ::testing::internal::CaptureStdout();
  sample.load(good, 0);
  sample.load(folder.file("missing.wav"), 0);
  const std::string summary = sample.getSummary();
  // getSummary also prints the data size to stdout, hence the trailing "0" after the refusal.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Ch: 1, len: 5\n" + kRefused + "0");
  // The rate from the earlier good file survives the refusal, while its data size is 0.
  EXPECT_NE(summary.find(" SampleRate: 32000\n"), std::string::npos);
  EXPECT_NE(summary.find(" DataSize: 0\n"), std::string::npos);
}

}  // namespace
