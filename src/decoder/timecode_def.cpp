/*
 * Holds the format table, finds a row by exact name, and steps a format's shift register either
 * way. lfsr_forward shifts the word right and puts the parity of the tapped bits, bit 0 always
 * among them, into the top bit. lfsr_reverse shifts left within bitCount bits and recovers the
 * dropped bit 0 from the parity of the taps shifted down plus that top bit, so it undoes
 * lfsr_forward.
 */
#include "timecode_def.h"

#include <cstring>

// Each row starts with tableBuilt false and an empty table, so its table is built on first use.
timecode_def timecodeDefinitions[] = {
    {"serato_2a", "Serato 2nd Ed., side A", 20, 1000, 0, 0x59017, 0x361E4, 712000, false, {}},
    {"serato_2b", "Serato 2nd Ed., side B", 20, 1000, 0, 0x8F3C6, 0x4F0D8, 922000, false, {}},
    {"serato_cd", "Serato CD", 20, 1000, 0, 0xD8B40, 0x34D54, 950000, false, {}},
    {"traktor_a", "Traktor Scratch, side A", 23, 2500, phaseInverted | primaryIsLeft | readNegativeHalf,
     0x134503, 0x41040, 1500000, false, {}},
    {"traktor_b", "Traktor Scratch, side B", 23, 2000, phaseInverted | primaryIsLeft | readNegativeHalf,
     0x32066C, 0x41040, 2110000, false, {}},
    {"mixvibes_v2", "MixVibes V2", 20, 1300, phaseInverted, 0x22C90, 0x8, 950000, false, {}},
    {"mixvibes_7inch", "MixVibes 7\"", 20, 1300, phaseInverted, 0x22C90, 0x8, 312000, false, {}},
    {nullptr, nullptr, 0, 0, 0, 0, 0, 0, false, {}},
};

timecode_def* timecode_find_def(const char* name) {
    for (timecode_def* def = timecodeDefinitions; def->formatName != nullptr; ++def) {
        if (std::strcmp(def->formatName, name) == 0) return def;
    }
    return nullptr;
}

namespace {
uint32_t parity(uint32_t value) { return static_cast<uint32_t>(__builtin_popcount(value)) & 1u; }
}  // namespace

uint32_t lfsr_forward(uint32_t word, const timecode_def* def) {
    const uint32_t feedback = parity(word & (def->lfsrTaps | 1u));
    return (word >> 1) | (feedback << (def->bitCount - 1));
}

uint32_t lfsr_reverse(uint32_t word, const timecode_def* def) {
    const uint32_t mask = (1u << def->bitCount) - 1;
    const uint32_t feedback = parity(word & ((def->lfsrTaps >> 1) | (1u << (def->bitCount - 1))));
    return ((word << 1) & mask) | feedback;
}
