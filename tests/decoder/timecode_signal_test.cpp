// The test signal itself, checked against the format description at the points that matter: the
// carrier's start and its quarter, where the bit is carried.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "timecode_signal.h"

namespace {

TEST(TimecodeSignal, CarriesEachCyclesBitOnThePrimaryAQuarterAheadOrBehind) {
    const struct {
        const char* format;
        unsigned int rate;     // four samples or more per quarter cycle, so the quarters fall on samples
        bool rightIsPrimary;
        int secondaryAtStart;  // sign of the secondary where a cycle starts: -1 when it lags the primary
    } cases[] = {{"serato_2a", 48000, true, -1}, {"traktor_a", 40000, false, +1}, {"mixvibes_v2", 41600, true, +1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        TimecodeSignal signal(c.format, c.rate, 5000);
        const timecode_def& def = signal.format();
        const int samplesPerCycle = static_cast<int>(c.rate / def.cyclesPerSecond);
        const int cycles = 50;
        std::vector<int16_t> frames(2 * static_cast<size_t>(samplesPerCycle * cycles));
        signal.fill(frames.data(), samplesPerCycle * cycles);

        uint32_t word = def.lfsrSeed;
        for (int n = 0; n < 5000; ++n) word = lfsr_forward(word, &def);
        for (int cycle = 0; cycle < cycles; ++cycle, word = lfsr_forward(word, &def)) {
            const int amplitude = (word >> (def.bitCount - 1)) & 1u ? 20000 : 12000;
            const int16_t* start = &frames[2 * static_cast<size_t>(cycle * samplesPerCycle)];
            const int16_t* quarter = start + 2 * (samplesPerCycle / 4);
            const int primary = c.rightIsPrimary ? 1 : 0, secondary = 1 - primary;
            // Where the cycle starts the primary is 0 and the secondary at its peak; one sample later,
            // so as not to fall on the previous cycle by rounding, the secondary is this cycle's.
            EXPECT_EQ(start[primary], 0) << "cycle " << cycle;
            EXPECT_NEAR(start[2 + secondary], c.secondaryAtStart * amplitude * std::cos(2 * M_PI / samplesPerCycle), 1.0)
                << "cycle " << cycle;
            EXPECT_EQ(quarter[primary], amplitude) << "cycle " << cycle;
            EXPECT_EQ(quarter[secondary], 0) << "cycle " << cycle;
        }
    }
}

TEST(TimecodeSignal, RejectsAnUnknownFormat) {
    EXPECT_THROW(TimecodeSignal("technics", 44100, 0), std::invalid_argument);
}

}  // namespace
