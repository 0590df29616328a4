// Decoding of made-to-order signals: direction, speed, bits and positions.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "timecode_signal.h"
#include "timecoder.h"

namespace {

// Runs `seconds` of `signal` through `tc` in one block.
void play(timecoder& tc, TimecodeSignal& signal, unsigned int sampleRate, double seconds) {
    // lround turns seconds into whole frames, for example 0.4 s at 44100 gives 17640 frames. There
    // are two int16 samples per frame.
    std::vector<int16_t> samples(2 * static_cast<size_t>(std::lround(seconds * sampleRate)));
    signal.fill(samples.data(), static_cast<int>(samples.size() / 2));
    timecoder_submit(&tc, samples.data(), static_cast<int>(samples.size() / 2));
}

void playSilence(timecoder& tc, unsigned int sampleRate, double seconds) {
    std::vector<int16_t> samples(2 * static_cast<size_t>(std::lround(seconds * sampleRate)), 0);
    timecoder_submit(&tc, samples.data(), static_cast<int>(samples.size() / 2));
}

// This converts a cycle count into a duration in seconds using the format's cyclesPerSecond.
double cyclesToSeconds(const char* format, double cycles) { return cycles / timecode_find_def(format)->cyclesPerSecond; }

class SeratoAt44100 : public testing::Test {
protected:
    // timecoder_init returns 0 on success, and each test starts from a zero-initialised decoder.
    void SetUp() override { ASSERT_EQ(timecoder_init(&tc, "serato_2a", 1.0, 44100), 0); }
    timecoder tc{};
};

TEST_F(SeratoAt44100, ForwardsLocksOnWithinFourHundredCycles) {
    TimecodeSignal signal("serato_2a", 44100, 5000);
    play(tc, signal, 44100, 0.1);
    EXPECT_NEAR(tc.pitchEstimate.estimatedVelocity, 1.0, 0.001);
    // The two calls play 0.4 s in total. At one ms per cycle that is 400 cycles, 5000 to 5399, so
    // the last cycle read is 5399.
    play(tc, signal, 44100, 0.3);

    EXPECT_EQ(tc.forwards, 1);
    EXPECT_GT(tc.validBits, 300u);
    EXPECT_EQ(timecoder_get_position(&tc), 5399);  // the last cycle read, one ms per cycle
}

TEST_F(SeratoAt44100, BackwardsReportsTheWordCompletedBeyondTheLastCycle) {
    TimecodeSignal signal("serato_2a", 44100, 5400, -1.0);
    play(tc, signal, 44100, 0.4);

    EXPECT_EQ(tc.forwards, 0);
    EXPECT_NEAR(tc.pitchEstimate.estimatedVelocity, -1.0, 0.001);
    EXPECT_GT(tc.validBits, 300u);
    // Going backwards from 5400 for 400 cycles, the last cycle read is 5000. The position reported
    // is bitCount - 1 = 19 cycles beyond it.
    EXPECT_EQ(timecoder_get_position(&tc), 5000 + 19);  // bitCount - 1 beyond the last cycle read
}

TEST_F(SeratoAt44100, HalfSpeedSettlesAtOneHalfWithTheSamePositions) {
    TimecodeSignal signal("serato_2a", 44100, 5000, 0.5);
    // At speed 0.5, 0.8 s covers the same 400 cycles, so the positions match the forward case.
    play(tc, signal, 44100, 0.8);

    EXPECT_NEAR(tc.pitchEstimate.estimatedVelocity, 0.5, 0.0005);
    EXPECT_EQ(timecoder_get_position(&tc), 5399);
}

TEST_F(SeratoAt44100, SilenceNeverCrossesAndStopsTheSpeed) {
    playSilence(tc, 44100, 0.1);
    // With no zero crossings the speed stays exactly 0 and no position can be read.
    EXPECT_EQ(tc.pitchEstimate.estimatedVelocity, 0.0);
    EXPECT_EQ(timecoder_get_position(&tc), -1);

    TimecodeSignal signal("serato_2a", 44100, 5000);
    play(tc, signal, 44100, 0.4);
    ASSERT_NEAR(tc.pitchEstimate.estimatedVelocity, 1.0, 0.001);
    playSilence(tc, 44100, 0.1);
    // After the signal stops, the speed estimate decays toward zero rather than keeping its last
    // value.
    EXPECT_LT(std::fabs(tc.pitchEstimate.estimatedVelocity), 0.001);
}

TEST_F(SeratoAt44100, NoiseInsideTheHysteresisMakesNoCrossing) {
    std::vector<int16_t> noise(2 * 4410);
    // Each sample falls between -127 and 127, which the test name says is inside the crossing
    // hysteresis, so no bit is ever read.
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<int16_t>((i * 7919) % 255) - 127;
    timecoder_submit(&tc, noise.data(), 4410);
    EXPECT_EQ(tc.pitchEstimate.estimatedVelocity, 0.0);
    EXPECT_EQ(tc.validBits, 0u);
}

TEST_F(SeratoAt44100, NeedsMoreThanTwentyFourMatchingBits) {
    tc.bitstream = timecode_find_def("serato_2a")->lfsrSeed;  // the word at position 0
    // Stepping the seed forward 1000 times gives the word at position 1000.
    for (int n = 1; n <= 1000; ++n) tc.bitstream = lfsr_forward(tc.bitstream, tc.definition);
    tc.validBits = 24;
    EXPECT_EQ(timecoder_get_position(&tc), -1);
    tc.validBits = 25;
    // 24 valid bits are not enough; at 25 the lookup is trusted and returns 1000.
    EXPECT_EQ(timecoder_get_position(&tc), 1000);
}

TEST_F(SeratoAt44100, AWrongBitRestartsTheCount) {
    TimecodeSignal signal("serato_2a", 44100, 5000);
    play(tc, signal, 44100, 0.4);
    ASSERT_NE(timecoder_get_position(&tc), -1);

    // A jump of the needle: the bits no longer follow the sequence.
    TimecodeSignal elsewhere("serato_2a", 44100, 90000.25);
    // Ten cycles of the jumped-to signal are too few to rebuild the valid-bit count.
    play(tc, elsewhere, 44100, cyclesToSeconds("serato_2a", 10));
    EXPECT_LT(tc.validBits, 10u);
    EXPECT_EQ(timecoder_get_position(&tc), -1);

    play(tc, elsewhere, 44100, cyclesToSeconds("serato_2a", 40));
    // After the jump, 10 + 40 = 50 cycles have been played, so the last cycle read is about 90049,
    // within one.
    EXPECT_NEAR(timecoder_get_position(&tc), 90049, 1);
}

TEST(TimecoderDecode, TraktorReadsForwardsAtTwoAndAHalfKilohertz) {
    timecoder tc{};
    ASSERT_EQ(timecoder_init(&tc, "traktor_a", 1.0, 44100), 0);
    TimecodeSignal signal("traktor_a", 44100, 5000);
    play(tc, signal, 44100, cyclesToSeconds("traktor_a", 600));

    EXPECT_EQ(tc.forwards, 1);
    EXPECT_NEAR(tc.pitchEstimate.estimatedVelocity, 1.0, 0.001);
    // 600 cycles from 5000 end at 5599. At 2500 cycles per second, 5599000 / 2500 truncates to
    // 2239 ms.
    EXPECT_EQ(timecoder_get_position(&tc), 5599 * 1000 / 2500);
}

// The direction rule per row, on a plain carrier with the right channel a quarter cycle ahead.
TEST(TimecoderDecode, RightChannelLeadingReadsForwardsExceptForMixVibes) {
    struct Case {
        const char* format;
        int forwards;
    };
    for (const Case& c : {Case{"serato_2a", 1}, Case{"serato_cd", 1}, Case{"traktor_a", 1}, Case{"traktor_b", 1},
                          Case{"mixvibes_v2", 0}, Case{"mixvibes_7inch", 0}}) {
        SCOPED_TRACE(c.format);
        timecoder tc{};
        ASSERT_EQ(timecoder_init(&tc, c.format, 1.0, 48000), 0);
        // forwards is preset to the opposite value so that the check proves decoding set it,
        // rather than the field keeping its start value.
        tc.forwards = 1 - c.forwards;
        std::vector<int16_t> samples(2 * 4800);
        for (int i = 0; i < 4800; ++i) {
            // This is 1 kHz at 48000 over 4800 samples, which is 100 cycles. The left channel is
            // delayed a quarter cycle, so the right channel leads.
            const double phase = 2 * M_PI * 1000.0 * i / 48000;
            samples[2 * i] = static_cast<int16_t>(15000 * std::sin(phase - M_PI / 2));
            samples[2 * i + 1] = static_cast<int16_t>(15000 * std::sin(phase));
        }
        timecoder_submit(&tc, samples.data(), 4800);
        EXPECT_EQ(tc.forwards, c.forwards);
    }
}

// Every row, both directions: the decoder follows the made-to-order signal of its own format.
struct RoundTrip {
    const char* format;
    double speed;
};

// gtest uses this to print the parameter in failure messages instead of raw bytes.
void PrintTo(const RoundTrip& run, std::ostream* out) { *out << run.format << " at speed " << run.speed; }

class EveryFormatBothWays : public testing::TestWithParam<RoundTrip> {};

TEST_P(EveryFormatBothWays, DecodesDirectionSpeedAndPosition) {
    const RoundTrip& p = GetParam();
    timecoder tc{};
    ASSERT_EQ(timecoder_init(&tc, p.format, 1.0, 48000), 0);
    const int bitCount = tc.definition->bitCount;
    const double start = 100000;
    TimecodeSignal signal(p.format, 48000, start, p.speed);
    // Dividing by |speed| makes every run cover 600 cycles of record, whatever the speed.
    play(tc, signal, 48000, cyclesToSeconds(p.format, 600) / std::fabs(p.speed));

    EXPECT_EQ(tc.forwards, p.speed > 0 ? 1 : 0);
    EXPECT_NEAR(tc.pitchEstimate.estimatedVelocity, p.speed, 0.002 * std::fabs(p.speed));
    // Forwards, the last cycle read is start + 599. Backwards, the reported position is bitCount -
    // 1 cycles past the last cycle, start - 600.
    const double lastCycleRead = p.speed > 0 ? start + 599 : start - 600 + (bitCount - 1);
    // Positions are whole ms, so cycles are scaled by 1000 / cyclesPerSecond and truncated by the
    // int cast.
    EXPECT_EQ(timecoder_get_position(&tc), static_cast<int>(lastCycleRead * 1000 / tc.definition->cyclesPerSecond));
}

INSTANTIATE_TEST_SUITE_P(Formats, EveryFormatBothWays,
                         testing::Values(RoundTrip{"serato_2a", 1.0}, RoundTrip{"serato_2b", -1.0},
                                         RoundTrip{"serato_cd", 1.5}, RoundTrip{"traktor_a", -1.0},
                                         RoundTrip{"traktor_b", 1.0}, RoundTrip{"mixvibes_v2", -0.5},
                                         RoundTrip{"mixvibes_7inch", 1.0}, RoundTrip{"serato_2a", -2.0},
                                         RoundTrip{"traktor_a", 1.0}),
                         [](const testing::TestParamInfo<RoundTrip>& run) {
                             // The run index keeps test names distinct even when a format and
                             // direction repeat.
                             return std::string(run.param.format) + (run.param.speed > 0 ? "_forwards_" : "_backwards_") +
                                    std::to_string(run.index);
                         });

TEST(TimecoderFaults, WithoutADefinitionNothingIsDecoded) {
    timecoder tc{};
    testing::internal::CaptureStderr();
    EXPECT_EQ(timecoder_init(&tc, "no_such_record", 1.0, 44100), -1);
    // The error text is captured only to keep it out of the test output.
    testing::internal::GetCapturedStderr();

    // A valid serato signal is fed to a decoder whose init failed, and it must yield no bits, no
    // speed and no position.
    TimecodeSignal signal("serato_2a", 44100, 5000);
    play(tc, signal, 44100, 0.4);
    EXPECT_EQ(tc.validBits, 0u);
    EXPECT_EQ(tc.pitchEstimate.estimatedVelocity, 0.0);
    EXPECT_EQ(timecoder_get_position(&tc), -1);
}

TEST(TimecoderFaults, ReleasedTablesAreNeverReadAndAreBuiltAgain) {
    timecoder tc{};
    ASSERT_EQ(timecoder_init(&tc, "serato_2a", 1.0, 44100), 0);
    TimecodeSignal signal("serato_2a", 44100, 5000);
    play(tc, signal, 44100, 0.4);
    ASSERT_EQ(timecoder_get_position(&tc), 5399);

    timecoder_free_lookup();
    EXPECT_FALSE(tc.definition->tableBuilt);
    EXPECT_EQ(tc.definition->positionTable.slots, nullptr);
    // The definition stays attached, but with tableBuilt false and no slots the position lookup
    // gives -1.
    EXPECT_EQ(timecoder_get_position(&tc), -1);  // the decoder keeps its row but has no table
    play(tc, signal, 44100, 0.1);
    EXPECT_NEAR(tc.pitchEstimate.estimatedVelocity, 1.0, 0.001);  // speed still decodes

    testing::internal::CaptureStderr();
    ASSERT_EQ(timecoder_init(&tc, "serato_2a", 1.0, 44100), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Building LUT"), std::string::npos);
    play(tc, signal, 44100, 0.4);
    // The signal object kept running: 400 + 100 + 400 cycles from 5000 make 5899 the last cycle
    // read.
    EXPECT_EQ(timecoder_get_position(&tc), 5899);
}

}  // namespace
