// The output callback's sample work for one 256-frame buffer: the beat loop and the scratch sample
// played and mixed, as audio playback does for every frame.

#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "ofxMaxim.h"

namespace {

// Ten seconds of a 44.1 kHz tone, written once to a temporary file and loaded.
void loadTone(maxiSample& sample) {
  char path[] = "/tmp/cutgraph-bench-XXXXXX.wav";
  const int fd = mkstemps(path, 4);
  close(fd);
  SF_INFO info{};
  info.channels = 1;
  info.samplerate = 44100;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  std::vector<int16_t> tone(441000);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<int16_t>(20000 * std::sin(i * 0.0627));
  SNDFILE* file = sf_open(path, SFM_WRITE, &info);
  sf_writef_short(file, tone.data(), static_cast<sf_count_t>(tone.size()));
  sf_close(file);
  sample.load(path, 0);
  std::remove(path);
}

void BM_PlayBuffer(benchmark::State& state) {
  maxiSample beat, scratch;
  loadTone(beat);
  loadTone(scratch);
  maxiMix mix;
  const double beatSpeed = 44100.0 / 48000.0;
  std::vector<double> out(2 * 256);
  double pitch = 0;
  for (auto _ : state) {
    pitch = std::fmod(pitch + 0.37, 4.0) - 2.0;  // the record moves both ways
    for (size_t frame = 0; frame < 256; ++frame) {
      const double m = beat.play(beatSpeed) + scratch.play(pitch * beatSpeed) * 0.65;
      mix.stereo(m, &out[2 * frame], 0.5);
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_PlayBuffer);

}  // namespace
