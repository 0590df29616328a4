// How long the audio thread spends per 256-frame buffer in audioOut, live and replayed, and in audioIn
// and audioOut together, while a second thread does the main thread's history work as fast as it can:
// trimming, copying the visible window, clearing, copying the whole history for a save and storing an
// opened session. Neither thread waits for the other, so the worst buffer must stay small whatever
// the main thread does. The worst buffer is what matters: one late buffer is an audible click.

#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ofApp.h"
#include "ofDataPath.h"

namespace {

constexpr int kFrames = 256;
constexpr int kChannels = 2;
constexpr unsigned int kRate = 44100;

// The main thread's history work, round and round until told to stop.
void mainThreadWork(ofApp& app, const std::atomic<bool>& running, std::atomic<long>& rounds) {
  CurveWindow window;
  HistorySnapshot saved;
  while (running.load()) {
    app.trimHistory();
    app.publishAudioOutputSettings();
    app.copyVisibleHistory(window);
    switch (rounds.fetch_add(1) % 8) {
      case 2:
        app.nukePartialData();
        break;
      case 4:
        app.copyHistory(saved);
        break;
      case 6:
        app.storeHistory(saved);
        break;
    }
  }
}

double microseconds(double seconds) { return seconds * 1e6; }

void audioOutBesideTheMainThread(benchmark::State& state) {
  const bool replay = state.range(0) == 1;
  const bool mainThreadBusy = state.range(1) == 1;
  ofSetDataPathRoot(CUTGRAPH_DATA_DIR);
  ofApp app;
  app.streamSampleRate = kRate;
  app.streamBufferSize = kFrames;
  app.seratoSelected = true;
  app.changeDecoder(kRate);
  app.fillHistoryWithZeros();
  app.loadSamples();
  app.audioPlaybackEnabled = true;
  app.loopSession = true;
  app.outputChannelCount = kChannels;
  // A history that moves and cuts, so every path of the mix has work.
  for (size_t i = 0; i < app.pitchData.size(); ++i) {
    app.pitchData.set(i, static_cast<float>(i % 300) / 100.0f - 1.5f);
    app.xfaderData.set(i, (i / 13) % 2 ? 127 : 0);
  }
  app.paused = replay;
  app.audioPlaying = replay;
  app.publishAudioOutputSettings();

  std::vector<float> input(kFrames * kChannels, 0.0f);
  std::vector<float> output(kFrames * kChannels, 0.0f);
  std::vector<double> outSeconds, bothSeconds;
  outSeconds.reserve(static_cast<size_t>(state.max_iterations));
  bothSeconds.reserve(static_cast<size_t>(state.max_iterations));

  std::atomic<bool> running{true};
  std::atomic<long> rounds{0};
  std::thread main([&] {
    // The program's main thread runs at ordinary priority beside a realtime audio thread; run the
    // benchmark under `chrt -f` to give this thread (the audio thread) realtime priority.
    const sched_param ordinary{};
    pthread_setschedparam(pthread_self(), SCHED_OTHER, &ordinary);
    if (mainThreadBusy) mainThreadWork(app, running, rounds);
  });
  for (auto _ : state) {
    std::fill(output.begin(), output.end(), 0.0f);
    const auto start = std::chrono::steady_clock::now();
    app.audioIn(input.data(), kFrames, kChannels);
    const auto between = std::chrono::steady_clock::now();
    app.audioOut(output.data(), kFrames, kChannels);
    const auto end = std::chrono::steady_clock::now();
    const std::chrono::duration<double> out = end - between, both = end - start;
    state.SetIterationTime(out.count());
    outSeconds.push_back(out.count());
    bothSeconds.push_back(both.count());
    benchmark::DoNotOptimize(output.data());
  }
  running = false;
  main.join();

  std::sort(outSeconds.begin(), outSeconds.end());
  std::sort(bothSeconds.begin(), bothSeconds.end());
  const double bufferSeconds = static_cast<double>(kFrames) / kRate;
  state.counters["out_median_us"] = microseconds(outSeconds[outSeconds.size() / 2]);
  state.counters["out_p999_us"] = microseconds(outSeconds[outSeconds.size() * 999 / 1000]);
  state.counters["out_worst_us"] = microseconds(outSeconds.back());
  state.counters["out_worst_share_of_buffer"] = outSeconds.back() / bufferSeconds;
  state.counters["in_out_median_us"] = microseconds(bothSeconds[bothSeconds.size() / 2]);
  state.counters["in_out_worst_us"] = microseconds(bothSeconds.back());
  state.counters["in_out_worst_share_of_buffer"] = bothSeconds.back() / bufferSeconds;
  state.counters["main_thread_rounds"] = static_cast<double>(rounds.load());
  state.SetLabel(std::string(replay ? "replay" : "live") + (mainThreadBusy ? ", main thread busy" : ", main thread idle"));
}

}  // namespace

BENCHMARK(audioOutBesideTheMainThread)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->UseManualTime()
    ->Iterations(20000)
    ->Unit(benchmark::kMicrosecond);
