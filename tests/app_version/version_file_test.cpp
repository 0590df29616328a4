// The version file read and compared with an installed version, as published files and stored
// versions have it.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "version_file.h"

namespace {

// The int32_t limits that the overflowing cases below expect the results to saturate at.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// Builds a published file with one STABLE and one URL element inside MACOS, which are the two
// values that compareWithPublished reads.
std::string versionFile(const std::string& stable, const std::string& url = "https://dorvane.com/download") {
  return "<?xml version=\"1.0\"?>\n<MACOS><STABLE>" + stable + "</STABLE><URL>" + url + "</URL></MACOS>\n";
}

TEST(VersionFile, VersionsCompareAsTheNumbersTheirDigitsForm) {
  struct Case {
    std::string body;
    std::string installed;
    int32_t diff;
    std::string latestVersion;
  };
  // Each version is read as the one number formed by its digits, and the diff is published minus
  // installed. For example, "1.10.0" gives 1100 and "1.9.5" gives 195, so the diff is 905. A file
  // without a STABLE element, including an unparsable or empty one, counts as "999". Overflowing
  // digits saturate, and so does the subtraction: 1 minus the clamped kMin gives kMax.
  const Case cases[] = {
      {versionFile("1.10.0"), "1.9.5", 905, "1.10.0"},  // 1100 - 195
      {versionFile("2.0"), "1.9.5", -175, "2.0"},       // 20 - 195: digits, not parts
      {versionFile("1.2.3"), "1.2.3", 0, "1.2.3"},
      {versionFile("1.2.3"), "\"1.2.3\"", 0, "1.2.3"},  // quotes around a stored version
      {versionFile("1.2.3"), "999", 123 - 999, "1.2.3"},
      {versionFile("1.0.0.0"), "999", 1, "1.0.0.0"},
      {"<MACOS><URL>https://x.example/</URL></MACOS>", "1.2.3", 999 - 123, "999"},  // no STABLE
      {"not xml at all", "1.2.3", 999 - 123, "999"},
      {"", "1.2.3", 999 - 123, "999"},
      {versionFile("\"1.3\""), "1.2", 0 - 12, "\"1.3\""},  // quotes stay in the published digits
      {versionFile("99999999999.9"), "1", kMax - 1, "99999999999.9"},
      {versionFile("1"), "-99999999999", kMax, "1"},  // the difference is held too
      {versionFile("-99999999999"), "1", kMin, "-99999999999"},
  };
  for (const Case& c : cases) {
    ofxXmlSettings xml;
    xml.loadFromBuffer(c.body);
    const VersionComparison comparison = compareWithPublished(xml, c.installed);
    EXPECT_EQ(comparison.versionDiff, c.diff) << c.body << " against " << c.installed;
    EXPECT_EQ(comparison.latestVersion, c.latestVersion) << c.body;
  }
}

// The installed digits lose their quotes, and the URL comes back with &amp; already turned into &.
// A settings object with nothing loaded gives an empty URL.
TEST(VersionFile, DigitsAndAddressAreKeptAsThePublishedFileHasThem) {
  ofxXmlSettings xml;
  xml.loadFromBuffer(versionFile("1.10.0", "https://dorvane.com/cutgraph?x=1&amp;y=2"));
  const VersionComparison comparison = compareWithPublished(xml, "\"1.9.5\"");
  EXPECT_EQ(comparison.latestDigits, "1100");
  EXPECT_EQ(comparison.installedDigits, "195");
  EXPECT_EQ(comparison.latestUrl, "https://dorvane.com/cutgraph?x=1&y=2");

  ofxXmlSettings empty;
  EXPECT_EQ(compareWithPublished(empty, "1").latestUrl, "");
}

// Leading whitespace and one sign are accepted, and reading stops at the first non-digit. A space
// after the sign gives 0. Past the int32_t range the value clamps to kMax or kMin.
TEST(VersionFile, NumbersAreReadAsAtoiReadsThemButNeverOverflow) {
  const std::pair<const char*, int32_t> cases[] = {
      {"", 0},           {"abc", 0},       {" \t\n12x3", 12},  {"+7", 7},
      {"-7", -7},        {"- 7", 0},       {"007", 7},         {"2147483647", kMax},
      {"2147483648", kMax}, {"99999999999999999999999", kMax}, {"-2147483648", kMin},
      {"-99999999999999999999999", kMin},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(leadingInteger(text), value) << '"' << text << '"';
}

}  // namespace
