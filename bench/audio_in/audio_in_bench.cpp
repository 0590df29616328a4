// How long the audio thread spends in audioIn per buffer, decoding a real recording of a control record
// with a full queue of MIDI messages to judge, as a share of the buffer's own duration. The worst
// buffer is what matters: one late buffer is an audible click.

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "ofApp.h"

namespace {

constexpr int kFrames = 256;
constexpr int kChannels = 4;  // an interface with two decks; the timecode on channels 3 and 4
constexpr unsigned int kRate = 44100;

// The recording as a four-channel interface delivers it, looped to whole buffers.
std::vector<float> interfaceInput() {
  const std::string path = std::string(CUTGRAPH_TESTDATA_DIR) + "/serato_perf_-_33rpm_0pitch_-_start_and_stop_fast.wav";
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file || info.channels != 2) return {};
  std::vector<float> stereo(static_cast<size_t>(info.frames) * 2);
  sf_readf_float(file, stereo.data(), info.frames);
  sf_close(file);
  const size_t frames = stereo.size() / 2 / kFrames * kFrames;
  std::vector<float> input(frames * kChannels, 0.0f);
  for (size_t i = 0; i < frames; ++i) {
    input[i * kChannels + 2] = stereo[2 * i];
    input[i * kChannels + 3] = stereo[2 * i + 1];
  }
  return input;
}

void audioInWithDecoder(benchmark::State& state) {
  const std::vector<float> input = interfaceInput();
  if (input.empty()) {
    state.SkipWithError("no test recording");
    return;
  }
  ofApp app;
  app.streamSampleRate = kRate;
  app.streamBufferSize = kFrames;
  app.seratoSelected = true;
  app.changeDecoder(kRate);
  app.fillHistoryWithZeros();
  app.inputChannelCount = kChannels;
  app.inLeftChannel = 3;
  app.inRightChannel = 4;
  app.xfaderChannel = 3;
  app.xfaderCC = 8;
  app.publishMidiInputSettings();
  app.paused = false;
  // Ten messages for the crossfader walk, the matching one oldest, so the walk goes through all.
  for (int i = 0; i < 10; ++i) {
    ofxMidiMessage message;
    message.status = MIDI_CONTROL_CHANGE;
    message.channel = i == 0 ? 3 : 1;
    message.control = i == 0 ? 8 : 34;
    message.value = i == 0 ? 0 : 65;
    app.newMidiMessage(message);
  }

  const size_t buffers = input.size() / (kFrames * kChannels);
  std::vector<double> seconds;
  seconds.reserve(static_cast<size_t>(state.max_iterations));
  size_t next = 0;
  for (auto _ : state) {
    float* buffer = const_cast<float*>(input.data()) + next * kFrames * kChannels;
    const auto start = std::chrono::steady_clock::now();
    app.audioIn(buffer, kFrames, kChannels);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count());
    seconds.push_back(took.count());
    next = (next + 1) % buffers;
    // The main thread trims the history once a frame, about every third buffer; untimed here.
    if (next % 3 == 0) app.trimHistory();
  }

  // The first pass over the recording also touches the history's pages for the first time.
  const size_t firstPass = std::min(buffers, seconds.size());
  const double worstAfterFirstPass = *std::max_element(seconds.begin() + static_cast<long>(firstPass), seconds.end());
  std::sort(seconds.begin(), seconds.end());
  const double bufferSeconds = static_cast<double>(kFrames) / kRate;
  const auto microseconds = [](double s) { return s * 1e6; };
  state.counters["median_us"] = microseconds(seconds[seconds.size() / 2]);
  state.counters["p999_us"] = microseconds(seconds[seconds.size() * 999 / 1000]);
  state.counters["worst_us"] = microseconds(seconds.back());
  state.counters["worst_share_of_buffer"] = seconds.back() / bufferSeconds;
  state.counters["worst_after_first_pass_us"] = microseconds(worstAfterFirstPass);
  state.counters["median_share_of_buffer"] = seconds[seconds.size() / 2] / bufferSeconds;
}

}  // namespace

BENCHMARK(audioInWithDecoder)->UseManualTime()->Iterations(20000)->Unit(benchmark::kMicrosecond);
