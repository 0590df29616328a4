// Time from a change of the JACK server's buffer size (jack_bufsize, as a program asking for another
// latency makes it) to the first history entry captured from a buffer of the new size, with the
// application's own stream on the server's "system" device and its update running once per 16 ms
// frame, as the main loop does. The buffer size alternates between 512 and 128 frames; the decoder's
// block stays at the 256 frames the stream opened with.
//
//   bench_buffer_size_change [CHANGES]      (JACK_DEFAULT_SERVER names the server; see README.md)
//
// Prints the median, 90th percentile and worst time in milliseconds (and how long jack_bufsize itself
// ran: starting it and the server's change), the buffers the server reported
// late, and the entries missing from what the frames delivered to audioIn should have made.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "ofApp.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kFrame = std::chrono::milliseconds(16);
constexpr auto kGiveUp = std::chrono::seconds(5);

class CountingApp : public ofApp {
 public:
  // Audio thread: notes the first entry added from a buffer of `awaitedFrames`.
  void audioIn(float* input, int frames, int channels) override {
    const size_t before = history.size();
    ofApp::audioIn(input, frames, channels);
    framesIn.fetch_add(frames, std::memory_order_relaxed);
    if (frames == awaitedFrames.load() && history.size() > before && !entryAtNewSize.load()) {
      entryAtNewSize.store(Clock::now().time_since_epoch().count());
    }
  }
  std::atomic<long> framesIn{0};
  std::atomic<int> awaitedFrames{0};
  std::atomic<Clock::rep> entryAtNewSize{0};  // 0 until that entry came
};

double percentile(std::vector<double> values, double share) {
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())))];
}

}  // namespace

int main(int argc, char** argv) {
  const int changes = argc > 1 ? std::atoi(argv[1]) : 40;
  CountingApp app;
  app.audioDeviceName = "system";
  app.streamSampleRate = 44100;
  app.streamBufferSize = 256;
  app.onboardAudioOut = false;
  app.timecodeFormat = "serato_2a";
  app.paused = false;
  app.listAudioDevices();
  app.openAudioAtStartup();
  app.finishAudioAtStartup();
  if (!app.soundStream.isOpen() || app.decoderSetupFrames.load() != 256) {
    std::fprintf(stderr, "bench_buffer_size_change: no stream of 256 frames on the JACK server's \"system\"\n");
    return 1;
  }

  std::vector<double> millis, serverMillis;
  long entriesShort = 0;
  constexpr long kBlock = 256;
  for (int i = 0; i < changes; ++i) {
    const unsigned int target = i % 2 == 0 ? 512 : 128;
    app.entryAtNewSize = 0;
    app.awaitedFrames = static_cast<int>(target);
    const long framesBefore = app.framesIn.load();
    const size_t entriesBefore = app.history.size();
    const auto start = Clock::now();
    if (std::system(("jack_bufsize " + std::to_string(target) + " >/dev/null").c_str()) != 0) {
      std::fprintf(stderr, "bench_buffer_size_change: jack_bufsize %u failed\n", target);
      return 1;
    }
    serverMillis.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    auto lastUpdate = Clock::now() - kFrame;
    while (!app.entryAtNewSize.load()) {
      const auto now = Clock::now();
      if (now - start > kGiveUp) {
        std::fprintf(stderr, "bench_buffer_size_change: no entry at %u frames within 5 s\n", target);
        return 1;
      }
      if (now - lastUpdate >= kFrame) {
        app.update();
        lastUpdate = now;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const Clock::time_point entryAt{Clock::duration(app.entryAtNewSize.load())};
    millis.push_back(std::chrono::duration<double, std::milli>(entryAt - start).count());
    // A while at the new size: every delivered frame went into a block of 256, one entry per block (one
    // block may still be filling).
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    app.update();
    const long expected = (app.framesIn.load() - framesBefore) / kBlock;
    const long got = static_cast<long>(app.history.size() - entriesBefore);
    entriesShort += std::max(0L, expected - got - 1);
  }
  std::printf("buffer-size change to the first entry at the new size, %d changes: median %.1f ms, 90th percentile "
              "%.1f ms, worst %.1f ms (jack_bufsize itself took a median %.1f ms); late buffers %llu; "
              "entries short %ld\n",
              changes, percentile(millis, 0.5), percentile(millis, 0.9), percentile(millis, 1.0),
              percentile(serverMillis, 0.5),
              static_cast<unsigned long long>(app.soundStream.getBufferTimes().xruns), entriesShort);
  app.soundStream.close();
  return 0;
}
