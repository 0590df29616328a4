#pragma once
// Small text helpers with the names the application code uses.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

// The value as the standard stream writes it by default (120, 112.53, 0.333).
template <class T>
std::string ofToString(const T& value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// The parts between the delimiters, empty parts kept: n delimiters give n + 1 parts. An empty
// delimiter gives the whole text as the only part.
std::vector<std::string> ofSplitString(const std::string& source, const std::string& delimiter);

// Replaces every occurrence, left to right; replaced text is not searched again. An empty search
// text changes nothing.
void ofStringReplace(std::string& input, const std::string& searchStr, const std::string& replaceStr);

bool ofIsStringInString(const std::string& haystack, const std::string& needle);

// How many times the needle occurs without overlapping itself; 0 for an empty needle.
std::size_t ofStringTimesInString(const std::string& haystack, const std::string& needle);

// A byte count as a person reads it, in steps of 1024 with one decimal: "512 bytes", "1.8 MB",
// "1.0 GB". Every size told to the user goes through here, so that all read alike.
std::string humanByteSize(std::uint64_t bytes);
