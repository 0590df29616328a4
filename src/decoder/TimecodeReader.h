#pragma once
// The decoder's front end: one interleaved stereo float buffer in, the record's pitch, the record
// milliseconds travelled during the buffer and their running sum out.
//
// Threads: setup runs on the set-up (main) thread while update runs on the audio thread. setup builds
// everything new before it takes the decoder, then swaps it in while holding `decoderBusy`; update only
// tries to take `decoderBusy` and skips the buffer when setup holds it, so the audio thread never
// waits. The results are atomics, so the getters may be called from any thread.

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "timecoder.h"

class TimecodeReader {
public:
    TimecodeReader();
    ~TimecodeReader();
    TimecodeReader(const TimecodeReader&) = delete;
    TimecodeReader& operator=(const TimecodeReader&) = delete;

    // Builds the lookup table of the format named `formatName` on a thread of its own, so that a later
    // setup for it finds the table built: the build is the slow part of a first setup. setup and the
    // destructor wait for it; update never does. Nothing happens for a name the table does not know.
    void prepare(const std::string& formatName);
    // Selects the format named `formatName` (a row of the format table) for buffers of `bufferSize`
    // frames at `sampleRate` Hz. The results keep their values; the decoder starts afresh.
    void setup(unsigned int sampleRate, unsigned int bufferSize, const std::string& formatName);
    // Decodes one buffer of 2 x bufferSize floats, left channel first, nominally -1.0 to 1.0.
    // Allocates nothing.
    void update(const float* buffer);

    float getPitch() const { return lastPitch.load(std::memory_order_relaxed); }
    float getVelocity() const { return lastVelocity.load(std::memory_order_relaxed); }
    float getRelative() const { return relativePosition.load(std::memory_order_relaxed); }
    float getAbsolute() const { return absolutePosition.load(std::memory_order_relaxed); }
    bool isAbsoluteValid() const { return absoluteValid.load(std::memory_order_relaxed); }

private:
    // Guarded by decoderBusy: written by setup, read and written by update.
    timecoder decoder{};
    unsigned int decoderSampleRate = 0;
    unsigned int decoderBufferSize = 0;
    std::vector<int16_t> shortBuffer;
    std::atomic<bool> decoderBusy{false};
    std::thread tableBuild;  // the set-up thread's: started by prepare, joined by setup

    // Written only by update; read from any thread.
    std::atomic<float> lastPitch{0.0f};
    std::atomic<float> lastVelocity{0.0f};
    std::atomic<float> relativePosition{0.0f};
    std::atomic<float> absolutePosition{0.0f};
    std::atomic<bool> absoluteValid{false};
};

// x * 32768 truncated toward zero and limited to the 16-bit range; NaN gives 0.
int16_t floatToSample16(float x);
