// Records the output ports of another JACK client into a 32-bit float WAV file, sample for sample.
//
//   jack-wav-record [-s SERVER] [-n CLIENT] FILE SECONDS PORT...
//
// Each PORT (a full port name such as "cutgraph:outport 0") becomes one channel of FILE, in the order
// given. Recording starts with the first cycle after every port is connected, so frame 0 of the file is
// the first frame of a server period, and stops after SECONDS. "recording" on standard output says it has
// started; at the end "first gap at frame N" says where the server skipped cycles of this client (the
// file holds what arrived, back to back) or reported an xrun (a client that was late for a cycle leaves
// in its port what it wrote a cycle before, so what follows may be shifted), or "no gap". Exits 0 once
// the file is written, 1 on any failure.

#include <jack/jack.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "jack_tool.h"

namespace {

struct Recorder {
  jack_client_t* client = nullptr;
  std::vector<jack_port_t*> ports;
  std::vector<float> frames;  // interleaved, sized before the client is active
  size_t frameCount = 0;
  std::atomic<bool> recording{false};  // set by the main thread once the ports are connected
  std::atomic<size_t> position{0};     // written by the process thread only
  size_t period = 0;                   // the server's, set before the client is active
  jack_nframes_t nextCycle = 0;        // process thread only: the frame time the next cycle should have
  std::atomic<long> firstGap{-1};      // frame of the file where a skipped or late cycle would have been
  std::atomic<bool> done{false};
  CycleCounter cycles;

  void markGap(long frame) {
    long none = -1;
    firstGap.compare_exchange_strong(none, std::max(0L, frame));
  }
};

// The server tells of an xrun after the cycle it happened in, so the mark goes back two periods.
int xrun(void* arg) {
  Recorder& recorder = *static_cast<Recorder*>(arg);
  if (recorder.recording.load() && !recorder.done.load()) {
    recorder.markGap(static_cast<long>(recorder.position.load()) - 2 * static_cast<long>(recorder.period));
  }
  return 0;
}

void recordCycle(Recorder& recorder, jack_nframes_t nframes) {
  if (!recorder.recording.load() || recorder.done.load()) return;
  jack_client_t* client = recorder.client;
  const jack_nframes_t cycle = jack_last_frame_time(client);
  const size_t position = recorder.position.load();
  if (position > 0 && cycle != recorder.nextCycle) recorder.markGap(static_cast<long>(position));
  recorder.nextCycle = cycle + nframes;
  const size_t channels = recorder.ports.size();
  const size_t frames = std::min<size_t>(nframes, recorder.frameCount - position);
  for (size_t c = 0; c < channels; ++c) {
    const auto* in = static_cast<const jack_default_audio_sample_t*>(jack_port_get_buffer(recorder.ports[c], nframes));
    for (size_t i = 0; i < frames; ++i) recorder.frames[(position + i) * channels + c] = in[i];
  }
  recorder.position.store(position + frames);
  if (position + frames >= recorder.frameCount) recorder.done.store(true);
}

int process(jack_nframes_t nframes, void* arg) {
  Recorder& recorder = *static_cast<Recorder*>(arg);
  recordCycle(recorder, nframes);
  recorder.cycles.ended();
  return 0;
}

bool writeFile(const char* path, const Recorder& recorder, int rate) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = static_cast<int>(recorder.ports.size());
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open(path, SFM_WRITE, &info);
  if (!file) {
    std::fprintf(stderr, "jack-wav-record: cannot write %s: %s\n", path, sf_strerror(nullptr));
    return false;
  }
  const sf_count_t written = sf_writef_float(file, recorder.frames.data(), static_cast<sf_count_t>(recorder.frameCount));
  sf_close(file);
  return written == static_cast<sf_count_t>(recorder.frameCount);
}

}  // namespace

int main(int argc, char** argv) {
  const char* server = nullptr;
  const char* clientName = "wavrecord";
  for (int opt; (opt = getopt(argc, argv, "s:n:")) != -1;) {
    if (opt == 's') server = optarg;
    else if (opt == 'n') clientName = optarg;
    else return 1;
  }
  if (argc - optind < 3) {
    std::fprintf(stderr, "usage: jack-wav-record [-s SERVER] [-n CLIENT] FILE SECONDS PORT...\n");
    return 1;
  }
  const char* path = argv[optind];
  const double seconds = std::atof(argv[optind + 1]);
  const std::vector<std::string> sources(argv + optind + 2, argv + argc);

  jack_client_t* client = openJackClient(clientName, server);
  if (!client) return 1;
  Recorder recorder;
  recorder.client = client;
  const int rate = static_cast<int>(jack_get_sample_rate(client));
  recorder.frameCount = static_cast<size_t>(seconds * rate);
  recorder.period = jack_get_buffer_size(client);
  recorder.frames.assign(recorder.frameCount * sources.size(), 0.0f);
  for (size_t c = 0; c < sources.size(); ++c) {
    const std::string name = "in_" + std::to_string(c + 1);
    recorder.ports.push_back(jack_port_register(client, name.c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0));
  }
  bool ok = std::all_of(recorder.ports.begin(), recorder.ports.end(), [](jack_port_t* p) { return p != nullptr; }) &&
            jack_set_process_callback(client, process, &recorder) == 0 &&
            jack_set_xrun_callback(client, xrun, &recorder) == 0 && jack_activate(client) == 0;
  for (size_t c = 0; ok && c < sources.size(); ++c) {
    if (jack_connect(client, sources[c].c_str(), jack_port_name(recorder.ports[c])) != 0) {
      std::fprintf(stderr, "jack-wav-record: cannot connect %s\n", sources[c].c_str());
      ok = false;
    }
  }
  if (ok) {
    // A whole cycle later every connection carries data.
    recorder.cycles.waitFor(2);
    recorder.recording.store(true);
    std::printf("recording\n");
    std::fflush(stdout);
    ok = waitForFlag(recorder.done, std::chrono::milliseconds(static_cast<long>(seconds * 1000) + 60000));
    if (!ok) std::fprintf(stderr, "jack-wav-record: the server stopped running the client\n");
    const long gap = recorder.firstGap.load();
    if (gap < 0) std::printf("no gap\n");
    else std::printf("first gap at frame %ld\n", gap);
  }
  jack_deactivate(client);
  jack_client_close(client);
  return ok && writeFile(path, recorder, rate) ? 0 : 1;
}
