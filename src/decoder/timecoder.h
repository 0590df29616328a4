#pragma once
// Decoding of a control record's stereo carrier: direction from the order of the two channels' sign
// changes, speed from an alpha-beta filter over those changes, one bit per carrier cycle from the
// primary channel's amplitude, and the position from the last `bitCount` bits once enough of them in
// a row have matched the shift register's prediction.
//
// A decoder is plain data used by one thread at a time; timecoder_init must not run while the same
// decoder is inside timecoder_submit or timecoder_get_position.

#include <cstdint>

#include "timecode_def.h"

struct channelState {
    int positive;   // 1 while the channel is above its zero level
    int crossed;    // 1 when the channel changed sides at the current sample
    int zeroLevel;  // running DC level in 16-bit sample units
};

struct pitchFilter {
    double interval;             // seconds per sample
    double estimatedPosition;    // seconds of record, relative to the last observed sign change
    double estimatedVelocity;    // 1.0 is nominal speed forwards, negative backwards
};

struct timecoder {
    timecode_def* definition;  // the selected format, or nullptr: then nothing is decoded
    double speed;              // nominal speed factor; 1.0 means 33 1/3 rpm
    double sampleInterval;
    double zeroAlpha;
    int forwards;
    channelState primary;
    channelState secondary;
    pitchFilter pitchEstimate;
    int referenceLevel;
    uint32_t bitstream;
    uint32_t predictedWord;
    uint32_t validBits;
    uint32_t lastSlot;  // where the last position was found: the next lookup starts there
};

// Selects the format named `name`, building its lookup table on the first use in the process, and
// resets the decoder. 0, or -1 when no row has the name (the decoder is left with no definition) or
// the table cannot be built (the decoder keeps the row but reports no position).
int timecoder_init(timecoder* tc, const char* name, double speed, unsigned int sampleRate);

// Feeds `frames` interleaved stereo 16-bit frames, left first. Does nothing without a definition.
void timecoder_submit(timecoder* tc, const int16_t* samples, int frames);

// Milliseconds of record from position 0, or -1 when no position is known (too few matching bits,
// an unknown word, no definition or no table).
int timecoder_get_position(timecoder* tc);

// Releases the tables of every row; a later timecoder_init builds them again.
void timecoder_free_lookup();

// One step of a channel's sign tracking: hysteresis of 128 about the running zero level, which then
// follows the sample with smoothing factor `alpha`.
void detect_zero_crossing(channelState* channel, int v, float alpha);
