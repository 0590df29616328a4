#include "ofStringUtils.h"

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
  for (std::size_t at = 0; (at = haystack.find(needle, at)) != std::string::npos; at += needle.size()) {
    ++count;
  }
  return count;
}
