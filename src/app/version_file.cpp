/*
 * Compares the published version file's stable version with this build's version. The separators
 * are stripped, each digit string is read as its leading integer capped at 32 bits, and the
 * difference is held to 32 bits too, so a positive difference means a newer release. The file's
 * address is read from the environment first.
 */
#include "version_file.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <limits>

#include "cutgraph_version.h"

namespace {

std::string without(std::string text, const std::string& characters) {
  text.erase(std::remove_if(text.begin(), text.end(),
                            [&](char c) { return characters.find(c) != std::string::npos; }),
             text.end());
  return text;
}

int32_t heldTo32Bits(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace

int32_t leadingInteger(const std::string& text) {
  size_t at = 0;
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  // Past 32 bits the value is held, so the digits after that change nothing.
  int64_t value = 0;
  for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
    // Capping at 2^32 keeps the value within int64 however many digits follow, so "-99999999999"
    // negates and then clamps to INT32_MIN.
    value = std::min<int64_t>(value * 10 + (text[at] - '0'), int64_t{1} << 32);
  }
  return heldTo32Bits(negative ? -value : value);
}

VersionComparison compareWithPublished(const ofxXmlSettings& versionXml, const std::string& installedVersion) {
  VersionComparison comparison;
  comparison.latestVersion = versionXml.getValue("MACOS:STABLE", std::string("999"));
  comparison.latestUrl = versionXml.getValue("MACOS:URL", std::string());
  comparison.installedDigits = without(installedVersion, "\".");
  comparison.latestDigits = without(comparison.latestVersion, ".");
  // Widened to 64 bits so that 2147483647 minus -2147483648 cannot overflow before the clamp;
  // "1100" minus "195" gives 905.
  comparison.versionDiff = heldTo32Bits(int64_t{leadingInteger(comparison.latestDigits)} -
                                        leadingInteger(comparison.installedDigits));
  return comparison;
}

std::string versionFileAddress() {
  if (const char* address = std::getenv("CUTGRAPH_VERSION_FILE_URL")) return address;
  return kVersionFileAddress;
}
