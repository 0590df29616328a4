// setup on the main thread while the audio thread runs update, as when the record format changes
// during play.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "TimecodeReader.h"
#include "timecode_signal.h"

namespace {

constexpr unsigned int rate = 48000;
constexpr unsigned int maxFrames = 512;

// Two seconds of signal cut into buffers of maxFrames frames, played round and round.
std::vector<float> seratoBuffers(int count) {
    std::vector<float> samples(2 * maxFrames * static_cast<size_t>(count));
    TimecodeSignal signal("serato_2a", rate, 10000);
    signal.fill(samples.data(), static_cast<int>(maxFrames) * count);
    return samples;
}

class AudioThread {
public:
    AudioThread(TimecodeReader& reader, const std::vector<float>& buffers)
        : thread([this, &reader, &buffers] {
              const size_t count = buffers.size() / (2 * maxFrames);
              for (size_t b = 0; !stop.load(); ++b) {
                  reader.update(&buffers[(b % count) * 2 * maxFrames]);
                  updates.fetch_add(1);
                  // A sound card calls back once per buffer, leaving the decoder free in between.
                  std::this_thread::sleep_for(std::chrono::microseconds(100));
              }
          }) {}
    ~AudioThread() {
        stop.store(true);
        thread.join();
    }
    long count() const { return updates.load(); }
    void waitForUpdates(long n) const {
        const long target = count() + n;
        while (count() < target) std::this_thread::yield();
    }

private:
    std::atomic<bool> stop{false};
    std::atomic<long> updates{0};
    std::thread thread;
};

TEST(TimecodeReaderThreads, FormatChangesDuringPlayLeaveAWorkingReader) {
    const std::vector<float> buffers = seratoBuffers(200);
    TimecodeReader reader;
    reader.setup(rate, maxFrames, "serato_2a");
    testing::internal::CaptureStderr();
    {
        AudioThread audio(reader, buffers);
        const char* formats[] = {"serato_2a", "traktor_a", "no_such_record", "mixvibes_v2"};
        const unsigned int sizes[] = {512, 256, 128, 64};
        for (int i = 0; i < 40; ++i) {
            reader.setup(rate, sizes[i % 4], formats[i % 4]);
            audio.waitForUpdates(3);
            // The getters are read on this thread too.
            EXPECT_TRUE(std::isfinite(reader.getPitch() + reader.getVelocity() + reader.getRelative()));
        }
        reader.setup(rate, maxFrames, "serato_2a");
        // Where the buffers wrap round the record jumps back two seconds, and the decoder rightly
        // loses its position and pitch for a few buffers; a working reader finds both again within
        // one round.
        bool working = false;
        for (int n = 0; n < 200 && !working; ++n) {
            audio.waitForUpdates(1);
            working = reader.isAbsoluteValid() && std::fabs(reader.getPitch() - 1.0f) < 0.01f;
        }
        EXPECT_TRUE(working) << "pitch " << reader.getPitch() << ", position valid " << reader.isAbsoluteValid();
    }
    testing::internal::GetCapturedStderr();
}

// The first use of a format builds its table in setup; the audio thread goes on decoding the old
// format meanwhile instead of waiting for the build or skipping buffers.
TEST(TimecodeReaderThreads, TheAudioThreadRunsOnWhileATableIsBuilt) {
    const std::vector<float> buffers = seratoBuffers(200);
    TimecodeReader reader;
    testing::internal::CaptureStderr();
    // A busy machine may leave the audio thread without the processor for a whole build; one that
    // waited for the build would never move the record on during one, however often it is tried.
    constexpr int kTries = 10;
    float mostRecordMs = 0.0f;
    for (int attempt = 0; attempt < kTries && mostRecordMs <= 50.0f; ++attempt) {
        timecoder_free_lookup();  // so that both tables are surely built below
        reader.setup(rate, maxFrames, "serato_2a");
        AudioThread audio(reader, buffers);
        audio.waitForUpdates(1);
        const float relativeBefore = reader.getRelative();
        reader.setup(rate, maxFrames, "traktor_b");
        mostRecordMs = std::max(mostRecordMs, reader.getRelative() - relativeBefore);
    }
    const std::string messages = testing::internal::GetCapturedStderr();

    ASSERT_NE(messages.find("Building LUT"), std::string::npos);
    // Skipping or waiting audio buffers would move the record by a buffer or two at most (10.7 ms
    // each); decoding on moves it by many, since a table takes a while to build.
    EXPECT_GT(mostRecordMs, 50.0f) << "the audio thread did not decode while a table was built, in " << kTries
                                   << " tries";
}

// A decoder whose row has no table (its build failed, or the tables were released) keeps decoding on
// the audio thread while another set-up builds that row: it must see either no table or the whole of
// it, never a table half built.
TEST(TimecoderThreads, ADecoderWithoutATableRunsOnWhileItsRowIsBuilt) {
    timecoder audioDecoder{};
    ASSERT_EQ(timecoder_init(&audioDecoder, "serato_2a", 1.0, rate), 0);
    timecoder_free_lookup();
    ASSERT_FALSE(audioDecoder.definition->tableBuilt);

    const std::vector<float> floats = seratoBuffers(200);
    std::vector<int16_t> samples(floats.size());
    for (size_t i = 0; i < floats.size(); ++i) samples[i] = static_cast<int16_t>(floats[i] * 32768);

    std::atomic<bool> built{false};
    std::atomic<int> positionsAfterBuild{0};
    std::thread audio([&] {
        const size_t count = samples.size() / (2 * maxFrames);
        for (size_t b = 0; positionsAfterBuild.load() < 20 && b < 100000; ++b) {
            const bool builtBefore = built.load();
            timecoder_submit(&audioDecoder, &samples[(b % count) * 2 * maxFrames], static_cast<int>(maxFrames));
            const int position = timecoder_get_position(&audioDecoder);
            // The buffers hold the record from 10000 ms on, played round.
            if (position != -1) {
                EXPECT_TRUE(position >= 10000 && position < 10000 + 2150) << position;
            }
            if (builtBefore && position != -1) positionsAfterBuild.fetch_add(1);
        }
    });

    timecoder setupDecoder{};
    EXPECT_EQ(timecoder_init(&setupDecoder, "serato_2a", 1.0, rate), 0);  // builds the row again
    built.store(true);
    audio.join();
    EXPECT_EQ(positionsAfterBuild.load(), 20) << "no position decoded once the table was built";
}

}  // namespace
