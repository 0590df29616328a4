#pragma once
// A control record's stereo carrier made to order for tests: any row of the format table, any speed
// (negative plays backwards, 0 stands still), start position and sample rate.
//
// Position p counts carrier cycles from the record's position 0. Cycle i = floor(p) carries the top
// bit of the word at position i: the primary channel's amplitude is `oneAmplitude` for a 1 and
// `zeroAmplitude` for a 0. Within a cycle the primary is a sine starting at 0, so its positive peak
// lies at a quarter and its negative peak at three quarters of the cycle, where the bits are read;
// the secondary is the same sine a quarter cycle later, or a quarter cycle earlier in the formats
// whose direction rule is inverted. So the right channel leads the left for the Serato and Traktor
// rows and the left channel leads for the MixVibes rows while the record runs forwards.

#include <cstdint>
#include <string>

#include "timecode_def.h"

class TimecodeSignal {
public:
    // Throws std::invalid_argument for a name that no row has.
    TimecodeSignal(const std::string& formatName, unsigned int sampleRate, double startPosition,
                   double speed = 1.0);

    void setSpeed(double newSpeed) { speed = newSpeed; }
    void setAmplitudes(int one, int zero) {
        oneAmplitude = one;
        zeroAmplitude = zero;
    }
    // The position, in cycles, of the next frame to be made.
    double position() const { return cyclePosition; }
    const timecode_def& format() const { return *def; }

    // Writes `frames` interleaved stereo frames, left first, and moves on.
    void fill(int16_t* out, int frames);
    void fill(float* out, int frames);  // the 16-bit values / 32768

private:
    void nextFrame(int16_t& left, int16_t& right);
    uint32_t wordAt(int64_t index);

    const timecode_def* def;
    double cyclesPerSample;
    double speed;
    double cyclePosition;
    int oneAmplitude = 20000;
    int zeroAmplitude = 12000;
    int64_t wordIndex = 0;  // the position of `word`, moved one step at a time
    uint32_t word;
};
