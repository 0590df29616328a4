/*
 * Generates a timecode carrier frame by frame: each cycle's amplitude comes from the top bit of
 * the shift-register word at that cycle, and the position advances by speed times cycles per
 * sample. wordAt moves a cached word one register step at a time, so consecutive frames cost
 * little.
 */
#include "timecode_signal.h"

#include <cmath>
#include <stdexcept>

TimecodeSignal::TimecodeSignal(const std::string& formatName, unsigned int sampleRate, double startPosition,
                               double startSpeed)
    : def(timecode_find_def(formatName.c_str())), speed(startSpeed), cyclePosition(startPosition) {
    if (def == nullptr) throw std::invalid_argument("no timecode format named '" + formatName + "'");
    // E.g. 1000 cycles per second at 44100 Hz gives about 0.0227 cycles per sample, so one cycle
    // spans about 44 frames at speed 1.
    cyclesPerSample = static_cast<double>(def->cyclesPerSecond) / sampleRate;
    // The seed is the word at position 0, matching wordIndex's initial value.
    word = def->lfsrSeed;
}

uint32_t TimecodeSignal::wordAt(int64_t index) {
    // Steps forwards or backwards one word at a time, so a start far from 0 costs that many steps
    // on the first frame.
    for (; wordIndex < index; ++wordIndex) word = lfsr_forward(word, def);
    for (; wordIndex > index; --wordIndex) word = lfsr_reverse(word, def);
    return word;
}

void TimecodeSignal::nextFrame(int16_t& left, int16_t& right) {
    // floor rather than truncation maps negative positions correctly: -0.3 gives cycle -1,
    // fraction 0.7.
    const double cycle = std::floor(cyclePosition);
    const double fraction = cyclePosition - cycle;
    const bool bit = (wordAt(static_cast<int64_t>(cycle)) >> (def->bitCount - 1)) & 1u;
    const double amplitude = bit ? oneAmplitude : zeroAmplitude;

    // With +0.25 the secondary trails the primary by a quarter cycle; inverted formats make it
    // lead.
    const double secondaryLag = (def->formatFlags & phaseInverted) ? -0.25 : 0.25;
    const double primary = amplitude * std::sin(2 * M_PI * fraction);
    const double secondary = amplitude * std::sin(2 * M_PI * (fraction - secondaryLag));
    const auto primarySample = static_cast<int16_t>(std::lround(primary));
    const auto secondarySample = static_cast<int16_t>(std::lround(secondary));
    const bool leftIsPrimary = (def->formatFlags & primaryIsLeft) != 0;
    left = leftIsPrimary ? primarySample : secondarySample;
    right = leftIsPrimary ? secondarySample : primarySample;

    // Advanced after the frame is made, so the first frame lies exactly at the start position.
    cyclePosition += speed * cyclesPerSample;
}

void TimecodeSignal::fill(int16_t* out, int frames) {
    for (int i = 0; i < frames; ++i) nextFrame(out[2 * i], out[2 * i + 1]);
}

void TimecodeSignal::fill(float* out, int frames) {
    for (int i = 0; i < frames; ++i) {
        int16_t left, right;
        nextFrame(left, right);
        out[2 * i] = left / 32768.0f;
        out[2 * i + 1] = right / 32768.0f;
    }
}
