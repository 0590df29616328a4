// Recordings of a real control record, made by nobody here: the decoder must find their format and
// side, lock on, follow the platter and the hands, and stay quiet without a needle in the groove.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TimecodeReader.h"
#include "recording.h"

namespace {

constexpr unsigned int bufferFrames = 512;

struct BufferResult {
    double start, end;  // seconds into the recording
    float pitch;
    bool positionValid;
    float absolute;
    float relative;
};

std::vector<BufferResult> decode(const Recording& recording, const char* format) {
    TimecodeReader reader;
    reader.setup(recording.sampleRate, bufferFrames, format);
    std::vector<BufferResult> results;
    for (size_t frame = 0; frame + bufferFrames <= recording.frames(); frame += bufferFrames) {
        reader.update(&recording.samples[2 * frame]);
        results.push_back(BufferResult{static_cast<double>(frame) / recording.sampleRate,
                                       static_cast<double>(frame + bufferFrames) / recording.sampleRate,
                                       reader.getPitch(), reader.isAbsoluteValid(), reader.getAbsolute(),
                                       reader.getRelative()});
    }
    return results;
}

int buffersWithPosition(const std::vector<BufferResult>& results) {
    int n = 0;
    for (const BufferResult& r : results) n += r.positionValid ? 1 : 0;
    return n;
}

class Recordings : public testing::Test {
protected:
    void SetUp() override {
        folder = recordingsFolder();
        ASSERT_FALSE(folder.empty()) << "no recordings folder at " << CUTGRAPH_TESTDATA_DIR;
    }
    Recording read(const std::string& name, double maxSeconds = 1e9) {
        Recording r = readRecording(folder + "/" + name, maxSeconds);
        EXPECT_GT(r.frames(), 0u) << "cannot read " << name;
        return r;
    }
    std::string folder;
};

const char* const dropAndLift = "serato_perf_-_33rpm_0pitch_-_drop_and_remove_needle.wav";
const char* const startAndStop = "serato_perf_-_33rpm_0pitch_-_start_and_stop_fast.wav";
const char* const bigScratch = "serato_perf_-_33rpm_0pitch_-_big_scratch.wav";
const char* const vinylRip = "scratchlivecontrol-vinylrip-33rpm+0.mp3";

TEST_F(Recordings, OnlyTheirOwnFormatAndSideLocksOn) {
    const struct {
        const char* file;
        const char* format;
    } cases[] = {{dropAndLift, "serato_2b"}, {startAndStop, "serato_2b"}, {bigScratch, "serato_2b"},
                 {vinylRip, "serato_2a"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const Recording recording = read(c.file, 10.0);
        const int own = buffersWithPosition(decode(recording, c.format));
        EXPECT_GE(own, 10);
        for (const timecode_def* def = timecodeDefinitions; def->formatName != nullptr; ++def) {
            if (std::string(def->formatName) == c.format) continue;
            EXPECT_LT(buffersWithPosition(decode(recording, def->formatName)) * 4, own) << def->formatName;
        }
    }
}

// While the platter runs at 33 1/3 rpm every buffer decodes a position, the pitch stays near 1.0, and
// the position advances one millisecond of record per millisecond of audio.
TEST_F(Recordings, FollowThePlatterAtSpeed) {
    const struct {
        const char* file;
        const char* format;
        double from, to;  // seconds in which the platter runs and the decoder has locked on
        double speedTolerance;
    } cases[] = {{dropAndLift, "serato_2b", 0.55, 0.97, 0.01},
                 {startAndStop, "serato_2b", 1.0, 1.5, 0.01},
                 {bigScratch, "serato_2b", 1.12, 1.26, 0.03},  // the platter overshoots after the scratches
                 {vinylRip, "serato_2a", 1.0, 20.0, 0.01}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::vector<BufferResult> results = decode(read(c.file, c.to + 0.1), c.format);
        const BufferResult* first = nullptr;
        const BufferResult* previous = nullptr;
        double pitchSum = 0;
        int buffers = 0;
        for (const BufferResult& r : results) {
            if (r.start < c.from || r.end > c.to) continue;
            ASSERT_TRUE(r.positionValid) << "at " << r.end << " s";
            EXPECT_NEAR(r.pitch, 1.0f, 0.05f) << "at " << r.end << " s";
            if (previous != nullptr) {
                EXPECT_NEAR(r.absolute - previous->absolute, (r.end - previous->end) * 1000, 1.5) << "at " << r.end;
            }
            if (first == nullptr) first = &r;
            previous = &r;
            pitchSum += r.pitch;
            ++buffers;
        }
        ASSERT_GT(buffers, 10);
        const double audioMs = (previous->end - first->end) * 1000;
        const double decodedRate = (previous->absolute - first->absolute) / audioMs;
        EXPECT_NEAR(decodedRate, 1.0, c.speedTolerance);
        EXPECT_NEAR(pitchSum / buffers, 1.0, c.speedTolerance);
        // The speed estimate and the decoded positions tell the same story.
        EXPECT_NEAR((previous->relative - first->relative) / audioMs, decodedRate, 0.01);
    }
}

// No position while no needle is in the groove or the platter stands.
TEST_F(Recordings, ReportNoPositionWithoutAMovingGroove) {
    const struct {
        const char* file;
        double quietUntil, quietFrom;
    } cases[] = {{dropAndLift, 0.35, 0.99},  // the needle drops at 0.35 s and lifts at 0.99 s
                 {startAndStop, 0.5, 1.7}};  // the platter starts at 0.45 s and stands from 1.7 s
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::vector<BufferResult> results = decode(read(c.file), "serato_2b");
        ASSERT_GT(buffersWithPosition(results), 10);
        for (const BufferResult& r : results) {
            if (r.end <= c.quietUntil || r.start >= c.quietFrom) {
                EXPECT_FALSE(r.positionValid) << "at " << r.end << " s";
            }
        }
        EXPECT_NEAR(results.back().pitch, 0.0f, 0.01f);
    }
}

// The hands pull the record back and push it forwards several times before letting it play.
TEST_F(Recordings, FollowTheScratchesBothWays) {
    const std::vector<BufferResult> results = decode(read(bigScratch), "serato_2b");
    int directionChanges = 0, direction = 0;
    float lowest = 0, highest = 0;
    for (const BufferResult& r : results) {
        lowest = std::min(lowest, r.pitch);
        highest = std::max(highest, r.pitch);
        const int now = r.pitch > 0.5f ? 1 : r.pitch < -0.5f ? -1 : direction;
        if (direction != 0 && now != direction) ++directionChanges;
        direction = now;
    }
    EXPECT_GE(directionChanges, 4);
    EXPECT_LT(lowest, -1.5f);
    EXPECT_GT(highest, 1.5f);
}

}  // namespace
