#pragma once
// The control-record formats the decoder knows, and the shift-register steps that walk a format's
// sequence of words. One bit per carrier cycle; any `bitCount` consecutive bits (a word) occur at
// exactly one place on the record, so a word tells the position.

#include <atomic>
#include <cstdint>

#include "lut.h"

enum timecodeFlags : int {
    phaseInverted = 0x1,     // the direction rule reads the other way round
    primaryIsLeft = 0x2,     // the left channel carries the bits (otherwise the right one)
    readNegativeHalf = 0x4,  // bits are read on the primary's negative half (otherwise its positive half)
};

struct timecode_def {
    const char* formatName;  // nullptr in the row that ends the table
    const char* formatDescription;
    int bitCount;
    int cyclesPerSecond;  // carrier cycles per second at 33 1/3 rpm; one position per cycle
    int formatFlags;      // timecodeFlags
    uint32_t lfsrSeed;    // the word at position 0
    uint32_t lfsrTaps;
    uint32_t cycleCount;  // positions on the record
    // The table is shared by every decoder of the process. Built on a set-up thread under a lock in
    // timecoder.cpp, and published by tableBuilt: a decoder may already hold the row (its own build
    // failed) and reads the table only once it sees the flag set, so never a table half built.
    std::atomic<bool> tableBuilt;
    lut_t positionTable;
};

// The format table, ended by a row whose formatName is nullptr.
extern timecode_def timecodeDefinitions[];

// The first row named exactly `name`, or nullptr.
timecode_def* timecode_find_def(const char* name);

// The word that follows `word` on the record, and the word that precedes it.
uint32_t lfsr_forward(uint32_t word, const timecode_def* def);
uint32_t lfsr_reverse(uint32_t word, const timecode_def* def);
