#include "timecoder.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

constexpr int crossingHysteresis = 128;
constexpr double alphaGain = 1.0 / 512;         // position gain of the speed filter
constexpr double betaGain = alphaGain / 256;     // velocity gain of the speed filter
constexpr int resetReferenceLevel = 32768;       // the largest 16-bit amplitude: first bits read 0
constexpr uint32_t bitsForPosition = 24;         // more matching bits than this give a position
constexpr uint32_t lookupReach = 64;             // positions searched on either side of the last one

// Guards building and releasing the shared tables (tableBuilt and positionTable of every row). Only
// set-up threads take it; the audio thread reads a table without it, after seeing tableBuilt set (the
// build's release, the reader's acquire), and tables are released only when no decoder runs.
std::mutex tableMutex;

int buildTable(timecode_def* def) {
    std::fprintf(stderr, "Building LUT for %d bit %dHz timecode (%s)\n", def->bitCount, def->cyclesPerSecond,
                 def->formatDescription);
    if (lut_init(&def->positionTable, static_cast<int>(def->cycleCount)) != 0) return -1;
    uint32_t word = def->lfsrSeed;
    for (uint32_t i = 0; i < def->cycleCount; ++i) {
        lut_push(&def->positionTable, word);
        word = lfsr_forward(word, def);
    }
    def->tableBuilt.store(true, std::memory_order_release);
    return 0;
}

// Kept inline in the per-sample loop; detect_zero_crossing is its public face.
inline void trackZeroCrossing(channelState& channel, int v, float alpha) {
    const int z = channel.zeroLevel;
    channel.crossed = 0;
    if (v > z + crossingHysteresis && !channel.positive) {
        channel.positive = 1;
        channel.crossed = 1;
    } else if (v < z - crossingHysteresis && channel.positive) {
        channel.positive = 0;
        channel.crossed = 1;
    }
    channel.zeroLevel = static_cast<int>(static_cast<float>(z) + static_cast<float>(v - z) * alpha);
}

// Reads one bit from the primary's amplitude m about its zero level and checks it against the
// shift register's prediction.
void readBit(timecoder* tc, int m, int forwards) {
    const timecode_def* def = tc->definition;
    const uint32_t bit = m > tc->referenceLevel ? 1u : 0u;

    if (forwards) {
        tc->predictedWord = lfsr_forward(tc->predictedWord, def);
        tc->bitstream = (tc->bitstream >> 1) + (bit << (def->bitCount - 1));
    } else {
        const uint32_t mask = (1u << def->bitCount) - 1;
        tc->predictedWord = lfsr_reverse(tc->predictedWord, def);
        tc->bitstream = ((tc->bitstream << 1) & mask) + bit;
    }

    if (tc->predictedWord == tc->bitstream) {
        ++tc->validBits;
    } else {
        tc->predictedWord = tc->bitstream;
        tc->validBits = 0;
    }
    tc->referenceLevel = (47 * tc->referenceLevel + m) / 48;
}

// One step of the alpha-beta filter with the observed movement dx (seconds of record) in this sample.
// velocityGain is beta / interval, worked out once per block: a division per sample would cost more
// than the rest of the step.
void updateSpeed(pitchFilter& f, double dx, double velocityGain) {
    const double predicted = f.estimatedPosition + f.estimatedVelocity * f.interval;
    const double residual = dx - predicted;
    f.estimatedVelocity += residual * velocityGain;
    f.estimatedPosition = predicted + residual * alphaGain - dx;
}

}  // namespace

void detect_zero_crossing(channelState* channel, int v, float alpha) { trackZeroCrossing(*channel, v, alpha); }

int timecoder_init(timecoder* tc, const char* name, double speed, unsigned int sampleRate) {
    timecode_def* def = timecode_find_def(name);
    tc->definition = def;
    if (def == nullptr) {
        std::fprintf(stderr, "Timecode definition '%s' is not known.\n", name);
        return -1;
    }
    int tableResult = 0;
    {
        std::lock_guard<std::mutex> lock(tableMutex);
        if (!def->tableBuilt) tableResult = buildTable(def);
    }

    // Reset even when the table failed: speed and direction still decode from a sane state, only the
    // position stays unknown.
    tc->speed = speed;
    tc->sampleInterval = 1.0 / sampleRate;
    tc->zeroAlpha = tc->sampleInterval / (tc->sampleInterval + 0.001);
    tc->forwards = 1;
    tc->primary = channelState{0, 0, 0};
    tc->secondary = channelState{0, 0, 0};
    tc->pitchEstimate = pitchFilter{tc->sampleInterval, 0.0, 0.0};
    tc->referenceLevel = resetReferenceLevel;
    tc->bitstream = 0;
    tc->predictedWord = 0;
    tc->validBits = 0;
    tc->lastSlot = 0;
    return tableResult;
}

void timecoder_submit(timecoder* tc, const int16_t* samples, int frames) {
    if (tc->definition == nullptr) return;
    const int flags = tc->definition->formatFlags;
    const int primaryOffset = (flags & primaryIsLeft) != 0 ? 0 : 1;
    const int inverted = (flags & phaseInverted) != 0 ? 1 : 0;
    const int readingHalfIsNegative = (flags & readNegativeHalf) != 0 ? 1 : 0;
    const float alpha = static_cast<float>(tc->zeroAlpha);
    const double stepPerCrossing = 1.0 / (4.0 * tc->definition->cyclesPerSecond);
    const double velocityGain = betaGain / tc->pitchEstimate.interval;

    // The per-sample state is copied into locals for the loop so that it can stay in registers.
    channelState primary = tc->primary;
    channelState secondary = tc->secondary;
    pitchFilter filter = tc->pitchEstimate;
    int forwards = tc->forwards;

    for (int i = 0; i < frames; ++i) {
        const int primarySample = samples[2 * i + primaryOffset];
        const int secondarySample = samples[2 * i + 1 - primaryOffset];

        trackZeroCrossing(primary, primarySample, alpha);
        trackZeroCrossing(secondary, secondarySample, alpha);

        if (primary.crossed) forwards = (primary.positive != secondary.positive) ^ inverted;
        if (secondary.crossed) forwards = (primary.positive == secondary.positive) ^ inverted;

        const double step = forwards ? stepPerCrossing : -stepPerCrossing;
        updateSpeed(filter, (primary.crossed | secondary.crossed) ? step : 0.0, velocityGain);

        if (secondary.crossed && primary.positive != readingHalfIsNegative) {
            readBit(tc, std::abs(primarySample - primary.zeroLevel), forwards);
        }
    }

    tc->primary = primary;
    tc->secondary = secondary;
    tc->pitchEstimate = filter;
    tc->forwards = forwards;
}

int timecoder_get_position(timecoder* tc) {
    const timecode_def* def = tc->definition;
    if (def == nullptr || !def->tableBuilt.load(std::memory_order_acquire)) return -1;
    if (tc->validBits <= bitsForPosition) return -1;
    const int slot = lut_lookup_near(&def->positionTable, tc->bitstream, tc->lastSlot, lookupReach);
    if (slot == -1) return -1;
    tc->lastSlot = static_cast<uint32_t>(slot);
    return static_cast<int>(slot * (1000.0 / (def->cyclesPerSecond * tc->speed)));
}

void timecoder_free_lookup() {
    std::lock_guard<std::mutex> lock(tableMutex);
    for (timecode_def* def = timecodeDefinitions; def->formatName != nullptr; ++def) {
        if (!def->tableBuilt) continue;
        lut_clear(&def->positionTable);
        def->tableBuilt.store(false);
    }
}
