// How fast the decoder runs: decoding as a multiple of real time on one core, and the one-off
// building of a format's lookup table.
#include <benchmark/benchmark.h>

#include <vector>

#include "TimecodeReader.h"
#include "timecode_signal.h"

namespace {

void DecodeAt48kHz(benchmark::State& state, const char* format) {
    // 375 buffers of 256 frames make 96000 frames, two seconds at 48 kHz; samples holds them as
    // interleaved stereo, hence the factor 2.
    constexpr unsigned int rate = 48000, frames = 256, buffers = 375;  // two seconds, played round
    std::vector<float> samples(2 * frames * buffers);
    TimecodeSignal signal(format, rate, 100000);
    signal.fill(samples.data(), frames * buffers);
    TimecodeReader reader;
    reader.setup(rate, frames, format);

    size_t b = 0;
    // The first 187 buffers go through untimed so the reader is locked before timing starts; b
    // keeps counting from there, so the timed loop picks up where the untimed one stopped.
    for (; b < buffers / 2; ++b) reader.update(&samples[2 * frames * b]);  // lock on first
    if (!reader.isAbsoluteValid()) state.SkipWithError("the signal did not decode");

    // Each iteration decodes 256 / 48000 s, about 5.3 ms of audio; x_realtime adds these up and,
    // as a rate counter, divides by the elapsed time.
    for (auto _ : state) {
        // b++ % buffers wraps back to buffer 0 after buffer 374.
        reader.update(&samples[2 * frames * (b++ % buffers)]);
        benchmark::DoNotOptimize(reader.getVelocity());
    }
    // Seconds of audio decoded per second of work.
    state.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * frames / rate, benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(DecodeAt48kHz, serato_2a, "serato_2a");
BENCHMARK_CAPTURE(DecodeAt48kHz, traktor_a, "traktor_a");

void BuildTable(benchmark::State& state, const char* format) {
    for (auto _ : state) {
        state.PauseTiming();
        // The table is freed outside the timed part, so each timed timecoder_init starts without
        // one.
        timecoder_free_lookup();
        state.ResumeTiming();
        timecoder tc{};
        if (timecoder_init(&tc, format, 1.0, 48000) != 0) state.SkipWithError("the table was not built");
    }
}
BENCHMARK_CAPTURE(BuildTable, serato_2a, "serato_2a")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildTable, serato_2b, "serato_2b")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildTable, serato_cd, "serato_cd")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildTable, traktor_a, "traktor_a")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildTable, traktor_b, "traktor_b")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildTable, mixvibes_v2, "mixvibes_v2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildTable, mixvibes_7inch, "mixvibes_7inch")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
