#pragma once
// The published version file and its comparison with this build's version, as plain functions over
// the downloaded document, so they are tested and fuzzed without the application.
//
// Versions compare as the numbers their digits form once the separators are gone ("1.10.0" is 1100,
// "1.9.5" is 195, "2.0" is 20): stored versions were published for that rule. Each number is read the
// way the C library's atoi reads, but held to the range of a 32-bit integer instead of overflowing.

#include <cstdint>
#include <string>

#include "ofxXmlSettings.h"

struct VersionComparison {
  std::string latestVersion;    // MACOS:STABLE, "999" when missing
  std::string latestUrl;        // MACOS:URL, empty when missing
  std::string latestDigits;     // latestVersion without '.'
  std::string installedDigits;  // the installed version without '"' and '.'
  int32_t versionDiff = 0;      // latest minus installed, held to 32 bits
};

VersionComparison compareWithPublished(const ofxXmlSettings& versionXml, const std::string& installedVersion);

// Leading blanks, an optional sign, then the digits up to the first other character; 0 without digits.
int32_t leadingInteger(const std::string& text);

// The version file's address: the build's, unless the environment variable CUTGRAPH_VERSION_FILE_URL
// is set (tests keep the check on their own machine with it; empty skips the check). Whoever sets the
// program's environment can only name another https address, verified like the build's.
std::string versionFileAddress();
