/*
 * Splits, replaces and counts substrings with std::string::find scans, and formats byte counts in
 * 1024 steps; the functions share no state.
 */
#include "ofStringUtils.h"

#include <cstdio>
#include <iterator>

std::vector<std::string> ofSplitString(const std::string& source, const std::string& delimiter) {
  if (delimiter.empty()) return {source};
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t found; (found = source.find(delimiter, start)) != std::string::npos;
       start = found + delimiter.size()) {
    parts.push_back(source.substr(start, found - start));
  }
  parts.push_back(source.substr(start));
  return parts;
}

void ofStringReplace(std::string& input, const std::string& searchStr, const std::string& replaceStr) {
  if (searchStr.empty()) return;
  // Skipping past the inserted text keeps a replacement that contains the search text, such as "a"
  // to "aa", from looping forever.
  for (std::size_t at = 0; (at = input.find(searchStr, at)) != std::string::npos; at += replaceStr.size()) {
    input.replace(at, searchStr.size(), replaceStr);
  }
}

bool ofIsStringInString(const std::string& haystack, const std::string& needle) {
  return haystack.find(needle) != std::string::npos;
}

std::size_t ofStringTimesInString(const std::string& haystack, const std::string& needle) {
  if (needle.empty()) return 0;
  std::size_t count = 0;
  // Stepping by the needle's length counts "aa" once in "aaa".
  for (std::size_t at = 0; (at = haystack.find(needle, at)) != std::string::npos; at += needle.size()) {
    ++count;
  }
  return count;
}

std::string humanByteSize(std::uint64_t bytes) {
  constexpr double kStep = 1024.0;
  if (bytes < kStep) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
  static const char* const kUnits[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
  double value = static_cast<double>(bytes) / kStep;
  std::size_t unit = 0;
  // A value that one decimal would round up to 1024.0 is said in the next unit instead.
  while (value >= kStep - 0.05 && unit + 1 < std::size(kUnits)) {
    value /= kStep;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
  return text;
}
