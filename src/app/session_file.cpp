/*
 * Converts between a HistorySnapshot and the bytes of a session file, with no file access.
 * writeSessionBytes first adds up every section's size through sectionBytes, so the output is
 * reserved once, and then appends the header and each section. readSessionBytes visits the
 * sections in the same order, given by forEachSection and kSessionSections. It finds each count
 * from offsets built out of the header and keyword lengths, and reads only the whole values the
 * bytes hold, capped per section by keepPerSection. largestSessionFileBytes uses the same
 * sectionBytes arithmetic with kMostSessionValues in every section.
 */
#include "session_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

const std::array<SessionSection, 7> kSessionSections{{
    {"positiondata ", "Position array size "},
    {"pitchdata ", "Pitch array size "},
    {"x-faderdata ", "Xfader array size "},
    {"beatposition ", "Beatposition array size "},
    {"sampleposition ", "Sampleposition array size "},
    {"velocity ", "Velocity array size "},
    {"beat-grid ", "Grid array size "},
}};

namespace {

// The year is fixed; it is not the date of saving.
constexpr std::string_view kHeader = "Dorvane CG Session_rev_2_\n2022\nend_header\n";
// Every written file starts with the magic, so readSessionBytes and the Open check both recognise
// it.
static_assert(kHeader.substr(0, kSessionMagic.size()) == kSessionMagic);
constexpr size_t kRevisionOffset = 23;
// Files of this revision are read with all seven sections; any other revision, 0 included, is read
// with the first six.
constexpr int kRevisionWithBeatGrid = 2;
constexpr std::string_view kSectionEnd = "\nend_data\n";
constexpr size_t kValueBytes = 4;

// A section's bytes: its keyword, the count's digits, the count's line break, the values and the
// closing bytes.
size_t sectionBytes(size_t section, size_t values) {
  // Example: "positiondata " (13 bytes) with 100 values gives 13 + 3 digits + 1 + 400 + 10 = 427
  // bytes.
  return kSessionSections[section].keyword.size() + std::to_string(values).size() + 1 + kValueBytes * values +
         kSectionEnd.size();
}

// Hands each section's values to visit(section index, values) in file order.
template <class Snapshot, class Visit>
void forEachSection(Snapshot& history, Visit&& visit) {
  // The indexes must match kSessionSections' order, because both the writer and the reader take
  // keywords by these indexes.
  visit(0, history.position);
  visit(1, history.pitch);
  visit(2, history.xfader);
  visit(3, history.beatSamplePos);
  visit(4, history.scratchSamplePos);
  visit(5, history.velocity);
  visit(6, history.beatGrid);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

uint32_t bitsOf(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}
// The cast keeps the two's-complement bits, so -1 is written as 0xFFFFFFFF.
uint32_t bitsOf(int value) { return static_cast<uint32_t>(value); }

void appendLittleEndian(std::string& out, uint32_t bits) {
  // The least significant byte comes first: 0x01020304 is written as 04 03 02 01.
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((bits >> shift) & 0xFF);
}

uint32_t littleEndianAt(const char* bytes) {
  uint32_t bits = 0;
  // Converting to unsigned char first keeps a byte of 0x80 or more from sign-extending into the
  // higher bits.
  for (size_t i = 0; i < kValueBytes; ++i) bits |= uint32_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
  return bits;
}

// A NaN or an infinity would reach the sample players and the drawing; it reads as 0.
template <class T>
T valueAt(const char* bytes) {
  const uint32_t bits = littleEndianAt(bytes);
  if constexpr (std::is_same_v<T, int>) {
    // Turns the bits back into a signed value, so 0xFFFFFFFF reads as -1.
    return static_cast<int32_t>(bits);
  } else {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return std::isfinite(value) ? value : 0.0f;
  }
}

// A count far beyond any file's size stays far beyond it instead of wrapping round.
uint64_t appendDigit(uint64_t count, char digit) {
  constexpr uint64_t kMost = std::numeric_limits<uint64_t>::max();
  const uint64_t d = static_cast<uint64_t>(digit - '0');
  // Saturates instead of wrapping: when count * 10 + d would exceed the uint64_t maximum, the
  // result stays at the maximum.
  return count > (kMost - d) / 10 ? kMost : count * 10 + d;
}

}  // namespace

size_t largestSessionFileBytes() {
  size_t size = kHeader.size();
  for (size_t section = 0; section < kSessionSections.size(); ++section) size += sectionBytes(section, kMostSessionValues);
  return size;
}

std::string writeSessionBytes(const HistorySnapshot& history) {
  size_t size = kHeader.size();
  // The first pass only measures, so the reserve below covers the whole file and the appends never
  // reallocate.
  forEachSection(history, [&](size_t section, const auto& values) { size += sectionBytes(section, values.size()); });
  std::string out;
  out.reserve(size);
  out += kHeader;
  forEachSection(history, [&](size_t section, const auto& values) {
    out += kSessionSections[section].keyword;
    out += std::to_string(values.size());
    out += '\n';
    for (const auto value : values) appendLittleEndian(out, bitsOf(value));
    out += kSectionEnd;
  });
  return out;
}

SessionRead readSessionBytes(std::string_view bytes, size_t keepPerSection) {
  SessionRead file;
  if (bytes.substr(0, kSessionMagic.size()) != kSessionMagic) return file;
  file.isSession = true;
  // A file shorter than 24 bytes, or one with no digit at that offset, keeps revision 0.
  if (bytes.size() > kRevisionOffset && isDigit(bytes[kRevisionOffset])) file.revision = bytes[kRevisionOffset] - '0';
  const size_t sections = file.revision == kRevisionWithBeatGrid ? kSessionSections.size() : kSessionSections.size() - 1;

  // The header is taken to be kHeader's length; the bytes after the magic are not compared with
  // it.
  size_t countAt = kHeader.size() + kSessionSections[0].keyword.size();
  forEachSection(file.values, [&](size_t section, auto& values) {
    // Skipped sections keep empty vectors, and after a truncation no further counts are pushed.
    if (section >= sections || file.truncated) return;
    if (countAt >= bytes.size()) {
      file.truncated = true;
      return;
    }
    size_t digits = 0;
    uint64_t count = 0;
    // The count is the run of digits at countAt; when there are no digits it is 0, and the values
    // start one byte later.
    for (; countAt + digits < bytes.size() && isDigit(bytes[countAt + digits]); ++digits) {
      count = appendDigit(count, bytes[countAt + digits]);
    }
    file.counts.push_back(count);

    // Past the count's line break; room is made only for values the file really holds.
    const size_t valuesAt = countAt + digits + 1;
    // Only whole 4-byte values are counted: 10 bytes left after valuesAt gives 2.
    const uint64_t present = valuesAt < bytes.size() ? (bytes.size() - valuesAt) / kValueBytes : 0;
    const uint64_t whole = std::min(count, present);
    // The first values are kept, up to keepPerSection; the rest of a longer section is not read.
    values.resize(static_cast<size_t>(std::min<uint64_t>(whole, keepPerSection)));
    using Value = typename std::decay_t<decltype(values)>::value_type;
    for (size_t i = 0; i < values.size(); ++i) values[i] = valueAt<Value>(bytes.data() + valuesAt + kValueBytes * i);
    if (whole < count) {
      file.truncated = true;
      return;
    }
    // The next count is found with the announced count, not the kept one, so skipped values are
    // stepped over. Example: count 100 with values at 56 puts the next keyword at 466.
    countAt = valuesAt + kValueBytes * static_cast<size_t>(count) + kSectionEnd.size();
    // The last section has no next keyword to skip.
    if (section + 1 < kSessionSections.size()) countAt += kSessionSections[section + 1].keyword.size();
  });
  return file;
}
