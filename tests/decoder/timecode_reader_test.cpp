// The front end: conversion, per-buffer results, format changes and the faults it must survive.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "TimecodeReader.h"
#include "timecode_signal.h"

namespace {

// Feeds `buffers` buffers of `signal` to `reader`, `frames` frames each.
void feed(TimecodeReader& reader, TimecodeSignal& signal, unsigned int frames, int buffers) {
    // The buffer holds interleaved stereo frames, two floats per frame, so `frames` frames need 2
    // * frames floats; it is allocated once and refilled for each update.
    std::vector<float> buffer(2 * frames);
    for (int i = 0; i < buffers; ++i) {
        signal.fill(buffer.data(), static_cast<int>(frames));
        reader.update(buffer.data());
    }
}

// The cases imply scaling by 32768 and truncation toward zero: 0.5 gives 16384, -0.25 gives -8192,
// 0.99999 gives about 32767.67, which becomes 32767, and -0.00001 gives about -0.33, which becomes
// 0 rather than -1. Anything beyond ±1, including infinities, clamps to the int16 limits, and NaN
// maps to 0.
TEST(FloatToSample16, TruncatesAndClampsEveryFloat) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float in;
        int16_t out;
    } cases[] = {{0.5f, 16384},       {-0.00001f, 0},  {1.0f, 32767},   {1.5f, 32767},
                 {-1.0f, -32768},     {-1.5f, -32768}, {0.99999f, 32767}, {-0.25f, -8192},
                 {inf, 32767},        {-inf, -32768},  {1e30f, 32767},  {std::nanf(""), 0}};
    for (const auto& c : cases) EXPECT_EQ(floatToSample16(c.in), c.out) << "for " << c.in;
}

TEST(TimecodeReaderUpdate, VelocityIsThePitchTimesTheBufferLength) {
    const struct {
        unsigned int rate, frames;
        float msPerBuffer;
    } cases[] = {{44100, 128, 2.9025f}, {48000, 256, 5.3333f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        TimecodeReader reader;
        reader.setup(c.rate, c.frames, "serato_2a");
        TimecodeSignal signal("serato_2a", c.rate, 5000);
        // The buffer count is rate / frames / 2 in integer division. At 44100 and 128 that is 344
        // / 2 = 172 buffers, or 22016 frames, which is about 0.5 s.
        feed(reader, signal, c.frames, static_cast<int>(c.rate / c.frames / 2));  // half a second to settle

        EXPECT_NEAR(reader.getPitch(), 1.0f, 0.001f);
        // A buffer lasts frames / rate seconds: 128 / 44100 is 2.9025 ms and 256 / 48000 is 5.3333
        // ms. At pitch 1 the velocity is that span in ms, so velocity is measured in ms of record
        // per buffer.
        EXPECT_NEAR(reader.getVelocity(), reader.getPitch() * c.msPerBuffer, 0.0001f);
    }
}

TEST(TimecodeReaderUpdate, BackwardsTheRelativePositionFallsByTheVelocity) {
    TimecodeReader reader;
    reader.setup(44100, 256, "serato_2a");
    // The fourth argument runs the signal at speed -1.0. The 80 buffers of 256 frames, about 0.46
    // s, let the pitch settle before the loop checks each buffer.
    TimecodeSignal signal("serato_2a", 44100, 50000, -1.0);
    feed(reader, signal, 256, 80);
    ASSERT_NEAR(reader.getPitch(), -1.0f, 0.002f);

    for (int i = 0; i < 5; ++i) {
        const float before = reader.getRelative();
        feed(reader, signal, 256, 1);
        EXPECT_LT(reader.getVelocity(), 0.0f);
        // The relative position is a running sum: each update adds exactly this buffer's velocity,
        // so with a negative velocity it falls by that amount.
        EXPECT_FLOAT_EQ(reader.getRelative(), before + reader.getVelocity());
    }
}

TEST(TimecodeReaderUpdate, AbsolutePositionCarriesOnUntilAPositionDecodes) {
    TimecodeReader reader;
    reader.setup(44100, 256, "serato_2a");
    TimecodeSignal signal("serato_2a", 44100, 5000);

    int buffers = 0;
    // The loop is capped at 100 buffers so that a decoder that never locks fails the ASSERT below
    // instead of hanging.
    while (!reader.isAbsoluteValid() && buffers < 100) {
        // Both sums start at 0 and move by the same velocities until the first decoded position.
        EXPECT_FLOAT_EQ(reader.getAbsolute(), reader.getRelative());
        feed(reader, signal, 256, 1);
        ++buffers;
    }
    ASSERT_TRUE(reader.isAbsoluteValid());
    EXPECT_NEAR(reader.getAbsolute(), signal.position(), 2.0);  // one ms per cycle

    // The needle jumps: the bits stop following the sequence, and until they match again the
    // position runs on by the velocity.
    TimecodeSignal elsewhere("serato_2a", 44100, 90000.25);
    int carriedOn = 0;
    for (int i = 0; i < 10; ++i) {
        const float before = reader.getAbsolute();
        feed(reader, elsewhere, 256, 1);
        // Buffers in which the jumped-to position already decodes are skipped; only buffers that
        // are still invalid must show the carry-on rule.
        if (reader.isAbsoluteValid()) continue;
        EXPECT_FLOAT_EQ(reader.getAbsolute(), before + reader.getVelocity());
        ++carriedOn;
    }
    EXPECT_GT(carriedOn, 0);

    // Twenty more buffers give the bit history time to match the new sequence again.
    feed(reader, elsewhere, 256, 20);
    ASSERT_TRUE(reader.isAbsoluteValid());
    EXPECT_NEAR(reader.getAbsolute(), elsewhere.position(), 2.0);
}

TEST(TimecodeReaderSetup, ANewFormatKeepsTheRunningSums) {
    TimecodeReader reader;
    reader.setup(48000, 256, "serato_2a");
    TimecodeSignal serato("serato_2a", 48000, 5000);
    feed(reader, serato, 256, 100);
    const float relative = reader.getRelative();
    // 100 buffers of 256 frames at 48000 is 25600 frames, about 533 ms, so the relative sum in ms
    // must be well past 400.
    ASSERT_GT(relative, 400.0f);

    // The format and the buffer length change together, and the sum must be carried across the
    // change unchanged.
    reader.setup(48000, 512, "traktor_a");
    EXPECT_EQ(reader.getRelative(), relative);

    TimecodeSignal traktor("traktor_a", 48000, 5000);
    float sum = relative;
    // This buffer is sized for the new 512-frame length; update reads as many frames as the last
    // setup gave.
    std::vector<float> buffer(2 * 512);
    for (int i = 0; i < 50; ++i) {
        traktor.fill(buffer.data(), 512);
        reader.update(buffer.data());
        // The velocity is summed by hand after each update to check that the reader keeps adding
        // to the carried sum after the format change.
        sum += reader.getVelocity();
    }
    EXPECT_FLOAT_EQ(reader.getRelative(), sum);
    EXPECT_NEAR(reader.getPitch(), 1.0f, 0.002f);
    EXPECT_TRUE(reader.isAbsoluteValid());
}

TEST(TimecodeReaderFaults, AnUnknownFormatReportsAStandingRecord) {
    TimecodeReader reader;
    reader.setup(44100, 256, "serato_2a");
    TimecodeSignal signal("serato_2a", 44100, 5000);
    feed(reader, signal, 256, 60);
    ASSERT_TRUE(reader.isAbsoluteValid());
    const float relative = reader.getRelative();

    testing::internal::CaptureStderr();
    reader.setup(44100, 256, "technics");
    // The message text is checked exactly, including its trailing newline.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Timecode definition 'technics' is not known.\n");
    // The serato signal is still fed, but with no known format nothing decodes: pitch and velocity
    // read 0, and the relative sum stays where it was before the failed setup.
    feed(reader, signal, 256, 10);
    EXPECT_EQ(reader.getPitch(), 0.0f);
    EXPECT_EQ(reader.getVelocity(), 0.0f);
    EXPECT_EQ(reader.getRelative(), relative);
    EXPECT_FALSE(reader.isAbsoluteValid());
}

TEST(TimecodeReaderFaults, UpdateBeforeSetupDoesNothing) {
    TimecodeReader reader;
    const float buffer[2] = {0.5f, -0.5f};
    // The buffer has only one frame, because before setup the update must read nothing and leave
    // every result at its start value.
    reader.update(buffer);
    EXPECT_EQ(reader.getPitch(), 0.0f);
    EXPECT_EQ(reader.getRelative(), 0.0f);
    EXPECT_FALSE(reader.isAbsoluteValid());
}

TEST(TimecodeReaderFaults, NonFiniteSamplesAreDecodedAsClippedOrSilent) {
    TimecodeReader reader;
    // Four frames per buffer means the 8 floats below form exactly one buffer of NaN, infinities
    // and huge values.
    reader.setup(44100, 4, "serato_2a");
    const float inf = std::numeric_limits<float>::infinity();
    const float buffer[8] = {std::nanf(""), inf, -inf, 1e38f, -1e38f, std::nanf(""), inf, 0.0f};
    reader.update(buffer);
    EXPECT_TRUE(std::isfinite(reader.getPitch()));
    EXPECT_TRUE(std::isfinite(reader.getRelative()));
}

// Two readers share the process's lookup tables: each decodes its own format, and destroying one
// leaves the other's table in place.
TEST(TimecodeReaderFaults, TwoReadersDecodeSideBySideAndOutliveEachOther) {
    TimecodeReader serato;
    serato.setup(48000, 256, "serato_2a");
    TimecodeSignal seratoSignal("serato_2a", 48000, 20000);
    {
        TimecodeReader traktor;
        traktor.setup(48000, 256, "traktor_a");
        TimecodeSignal traktorSignal("traktor_a", 48000, 20000);
        for (int i = 0; i < 60; ++i) {
            feed(serato, seratoSignal, 256, 1);
            feed(traktor, traktorSignal, 256, 1);
        }
        EXPECT_TRUE(serato.isAbsoluteValid());
        ASSERT_TRUE(traktor.isAbsoluteValid());
        // A traktor position converts cycles to ms at 2500 cycles per second, so 20000 cycles
        // reads as 8000 ms.
        EXPECT_NEAR(traktor.getAbsolute(), traktorSignal.position() * 1000 / 2500, 2.0);
    }
    // This runs after the traktor reader's scope has ended, showing that the serato reader still
    // decodes once the other reader is destroyed.
    feed(serato, seratoSignal, 256, 10);
    EXPECT_TRUE(serato.isAbsoluteValid());
    EXPECT_NEAR(serato.getAbsolute(), seratoSignal.position(), 2.0);
}

}  // namespace
