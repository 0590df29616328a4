#pragma once
// The session file (".cgs"): the history as bytes and back, with no application and no file access.
//
// Layout: "Dorvane CG Session_rev_2_\n2022\nend_header\n" (42 bytes; the byte at offset 23 is the
// revision digit), then seven sections back to back, each the keyword (ending in a blank), the number
// of values in decimal, "\n", the values as 4-byte little-endian floats (32-bit integers for the
// crossfader), then "\nend_data\n". The reader finds everything by offsets: section 1's count starts at
// offset 55, and each next count lies past the values, the ten closing bytes and the next keyword.
//
// A count is the run of decimal digits at its offset, however long, and the values begin one byte past
// it. A file whose counts stay below 10000 reads as it always did; longer counts (a queue that grew
// while the save dialog was open) no longer shift every later section.

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "history_ring.h"
#include "history_snapshot.h"

// The first bytes of every session file: a file that does not begin with them is no session.
constexpr std::string_view kSessionMagic = "Dorvane CG Session";

// The most values a section holds: a saved queue never holds more than the history has room for.
constexpr size_t kMostSessionValues = HistoryRing::kCapacity;

// The size of a session file whose every section holds kMostSessionValues values: no session file is
// larger, so a larger file need not be read to be refused.
size_t largestSessionFileBytes();

struct SessionSection {
  std::string_view keyword;    // with its closing blank
  std::string_view sizeLabel;  // the console line that reports the section's count
};

// In file order: position, pitch, crossfader, beat-loop position, scratch-sample position, velocity and
// beat grid. The beat grid is read only from revision-2 files.
extern const std::array<SessionSection, 7> kSessionSections;

// What a session file's bytes hold.
struct SessionRead {
  bool isSession = false;  // the first 18 bytes are the magic; nothing else is filled when they are not
  int revision = 0;        // the digit at offset 23; 0 when that byte is no digit or is missing
  // The count each section announces, for every section whose count the file reaches, in file order.
  std::vector<uint64_t> counts;
  // The values read, oldest first: at most `keepPerSection` of each section (the rest are skipped), and
  // only whole values the file holds. Non-finite floats read as 0. Sections the file does not reach
  // stay empty, as does the beat grid of a file of another revision than 2.
  HistorySnapshot values;
  // The file ends before the values its counts announce: the section it ends in has only the values it
  // holds, and the sections after it are not read.
  bool truncated = false;
};

// The whole file for these queues, revision 2, every queue's entries in order.
std::string writeSessionBytes(const HistorySnapshot& history);

SessionRead readSessionBytes(std::string_view bytes,
                             size_t keepPerSection = std::numeric_limits<size_t>::max());
