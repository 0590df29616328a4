// The format table, the shift-register steps, the lookup table and the selection of a format.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "timecoder.h"

namespace {

// Steps forward from the seed once per position, so the cost grows linearly with the position.
uint32_t wordAtPosition(const timecode_def* def, uint32_t position) {
    uint32_t word = def->lfsrSeed;
    for (uint32_t i = 0; i < position; ++i) word = lfsr_forward(word, def);
    return word;
}

// Pins the first step after the seed and the word at position 1000 to fixed figures for two
// formats, so any change to the step function or to these rows shows here.
TEST(LfsrSteps, GiveTheKnownWordsOfSeratoAndTraktor) {
    struct Figure {
        const char* format;
        uint32_t afterSeed;
        uint32_t atPosition1000;
    };
    for (const Figure& f : {Figure{"serato_2a", 0xAC80B, 0x0781F}, Figure{"traktor_a", 0x49A281, 0x08DE1F}}) {
        SCOPED_TRACE(f.format);
        const timecode_def* def = timecode_find_def(f.format);
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(lfsr_forward(def->lfsrSeed, def), f.afterSeed);
        EXPECT_EQ(wordAtPosition(def, 1000), f.atPosition1000);
    }
}

TEST(LookupTable, FindsEachPushedWordAndNothingElse) {
    lut_t table;
    ASSERT_EQ(lut_init(&table, 4), 0);
    // 0x10001 and 0x20001 share a bucket, so the second lookup walks a chain.
    for (uint32_t word : {0x10001u, 0x00005u, 0x20001u, 0x3FFFFu}) lut_push(&table, word);
    // lut_lookup answers with the order in which a word was pushed, not with the word itself.
    EXPECT_EQ(lut_lookup(&table, 0x10001), 0);
    EXPECT_EQ(lut_lookup(&table, 0x00005), 1);
    EXPECT_EQ(lut_lookup(&table, 0x20001), 2);
    EXPECT_EQ(lut_lookup(&table, 0x3FFFF), 3);
    // 0x30001 also shares that bucket but was never pushed, so the chain walk must end with -1.
    EXPECT_EQ(lut_lookup(&table, 0x30001), -1);
    EXPECT_EQ(lut_lookup(&table, 0), -1);
    lut_clear(&table);
    EXPECT_EQ(table.slots, nullptr);
    EXPECT_EQ(table.bucketTable, nullptr);
    lut_clear(&table);  // clearing an empty table is harmless
}

// The hint may lie within the window of 64 (1064), just beyond it (1065), far off (0), or past the
// end of the table (800000 and 4000000000). Every case must still give the true position.
TEST(LookupTable, SearchNearAHintGivesTheSameAnswerAsTheChains) {
    timecoder tc{};
    ASSERT_EQ(timecoder_init(&tc, "serato_2a", 1.0, 44100), 0);
    const lut_t* table = &tc.definition->positionTable;
    const struct {
        uint32_t position, hint;
    } cases[] = {{1000, 1000}, {1000, 990},    {1000, 1064},   {1000, 1065},  {1000, 0},
                 {0, 5},       {711999, 711990}, {711999, 800000}, {5, 4000000000u}};
    for (const auto& c : cases) {
        const uint32_t word = wordAtPosition(tc.definition, c.position);
        EXPECT_EQ(lut_lookup_near(table, word, c.hint, 64), static_cast<int>(c.position))
            << "position " << c.position << " hint " << c.hint;
    }
    // The word 0 is never pushed, so even a good hint finds nothing.
    EXPECT_EQ(lut_lookup_near(table, 0, 1000, 64), -1);
}

// Per row: each word of the sequence is unique (the lookup gives back its own position), the reverse
// step undoes the forward step, the word 0 is on no record, and the bucket chains stay short.
struct RowFigures {
    const char* format;
    // Expected exactly, so a change to the hash or to a row that alters the chains in either
    // direction fails the test.
    uint32_t longestChain;
};

// Lets gtest print a parameter by its format name.
void PrintTo(const RowFigures& row, std::ostream* out) { *out << row.format; }

class EveryRow : public testing::TestWithParam<RowFigures> {};

TEST_P(EveryRow, SequenceIsUniqueReversibleAndHashesShort) {
    timecoder tc{};
    ASSERT_EQ(timecoder_init(&tc, GetParam().format, 1.0, 44100), 0);
    const timecode_def* def = tc.definition;

    std::vector<uint32_t> chainLength(lutBucketCount, 0);
    uint32_t wrongPositions = 0, irreversible = 0, word = def->lfsrSeed;
    // Walks the whole cycle from the seed, checking every word against the table and the reverse
    // step. It also counts bucket loads by the low 16 bits, so lutBucketCount must be above
    // 0xFFFF.
    for (uint32_t position = 0; position < def->cycleCount; ++position) {
        if (lut_lookup(&def->positionTable, word) != static_cast<int>(position)) ++wrongPositions;
        const uint32_t next = lfsr_forward(word, def);
        if (lfsr_reverse(next, def) != word) ++irreversible;
        ++chainLength[word & 0xFFFF];
        word = next;
    }
    EXPECT_EQ(wrongPositions, 0u);
    EXPECT_EQ(irreversible, 0u);
    // 0 maps to itself, so a walk from a nonzero seed can never reach it.
    EXPECT_EQ(lfsr_forward(0, def), 0u);
    EXPECT_EQ(lut_lookup(&def->positionTable, 0), -1);
    EXPECT_EQ(*std::max_element(chainLength.begin(), chainLength.end()), GetParam().longestChain);
}

INSTANTIATE_TEST_SUITE_P(Formats, EveryRow,
                         testing::Values(RowFigures{"serato_2a", 16}, RowFigures{"serato_2b", 16},
                                         RowFigures{"serato_cd", 16}, RowFigures{"traktor_a", 43},
                                         RowFigures{"traktor_b", 54}, RowFigures{"mixvibes_v2", 16},
                                         RowFigures{"mixvibes_7inch", 12}),
                         [](const testing::TestParamInfo<RowFigures>& row) { return std::string(row.param.format); });

// The table has no stored length; the scan stops at the row whose formatName is null.
TEST(FormatTable, HoldsSevenRowsEndedByANamelessRow) {
    std::vector<std::string> names;
    for (const timecode_def* def = timecodeDefinitions; def->formatName != nullptr; ++def) names.push_back(def->formatName);
    EXPECT_EQ(names, (std::vector<std::string>{"serato_2a", "serato_2b", "serato_cd", "traktor_a", "traktor_b",
                                               "mixvibes_v2", "mixvibes_7inch"}));
    EXPECT_STREQ(timecode_find_def("mixvibes_7inch")->formatDescription, "MixVibes 7\"");
}

TEST(TimecoderInit, ReportsTheFirstTableBuildOnly) {
    struct Case {
        const char* format;
        std::string firstMessages;
    };
    const Case cases[] = {
        {"serato_2a",
         "Building LUT for 20 bit 1000Hz timecode (Serato 2nd Ed., side A)\n"
         "Lookup table has 65536 hashes to 712000 slots (10 slots per hash, 5818Kb)\n"},
        {"traktor_a",
         "Building LUT for 23 bit 2500Hz timecode (Traktor Scratch, side A)\n"
         "Lookup table has 65536 hashes to 1500000 slots (22 slots per hash, 11974Kb)\n"},
    };
    // Releases any tables built earlier, so both formats are built, and reported, during this
    // test.
    timecoder_free_lookup();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        timecoder tc{};
        testing::internal::CaptureStderr();
        EXPECT_EQ(timecoder_init(&tc, c.format, 1.0, 44100), 0);
        // The slots-per-hash figure is truncated: 712000/65536 gives 10, and 1500000/65536 gives
        // 22.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.firstMessages);

        testing::internal::CaptureStderr();
        // A second init of the same row at another sample rate reuses the built table and prints
        // nothing.
        EXPECT_EQ(timecoder_init(&tc, c.format, 1.0, 48000), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
}

TEST(TimecoderInit, ResetsTheDecoderState) {
    timecoder tc{};
    ASSERT_EQ(timecoder_init(&tc, "serato_2a", 1.0, 44100), 0);
    tc.forwards = 0;
    tc.bitstream = tc.predictedWord = 0x1234;
    tc.validBits = 99;
    tc.referenceLevel = 5;
    tc.primary = channelState{1, 1, 300};
    tc.pitchEstimate.estimatedVelocity = 1.0;

    // Every field dirtied above must return to its initial value. zeroAlpha follows from the new
    // rate: at 48000 Hz the interval is about 20.8 µs, so the alpha is about 0.0204.
    ASSERT_EQ(timecoder_init(&tc, "traktor_a", 0.5, 48000), 0);
    EXPECT_EQ(tc.definition, timecode_find_def("traktor_a"));
    EXPECT_EQ(tc.speed, 0.5);
    EXPECT_DOUBLE_EQ(tc.sampleInterval, 1.0 / 48000);
    EXPECT_DOUBLE_EQ(tc.zeroAlpha, tc.sampleInterval / (tc.sampleInterval + 0.001));
    EXPECT_EQ(tc.forwards, 1);
    EXPECT_EQ(tc.primary.positive, 0);
    EXPECT_EQ(tc.primary.zeroLevel, 0);
    EXPECT_EQ(tc.pitchEstimate.interval, tc.sampleInterval);
    EXPECT_EQ(tc.pitchEstimate.estimatedPosition, 0.0);
    EXPECT_EQ(tc.pitchEstimate.estimatedVelocity, 0.0);
    EXPECT_EQ(tc.referenceLevel, 32768);
    EXPECT_EQ(tc.bitstream, 0u);
    EXPECT_EQ(tc.predictedWord, 0u);
    EXPECT_EQ(tc.validBits, 0u);
}

TEST(TimecoderInit, RejectsNamesNoRowHasAndChangesNothingElse) {
    // Names must match a row exactly, so an empty name, a prefix, different case, or a trailing
    // space are all rejected.
    for (const char* name : {"", "serato", "SERATO_2A", "serato_2a ", "traktor_c"}) {
        SCOPED_TRACE(name);
        timecoder tc{};
        ASSERT_EQ(timecoder_init(&tc, "serato_2a", 1.0, 44100), 0);
        tc.validBits = 77;

        testing::internal::CaptureStderr();
        EXPECT_EQ(timecoder_init(&tc, name, 1.0, 48000), -1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Timecode definition '" + std::string(name) + "' is not known.\n");
        // On rejection only the definition is cleared, while validBits and the 44100 Hz interval
        // from the earlier init stay as they were.
        EXPECT_EQ(tc.definition, nullptr);
        EXPECT_EQ(tc.validBits, 77u);
        EXPECT_DOUBLE_EQ(tc.sampleInterval, 1.0 / 44100);
    }
}

}  // namespace
