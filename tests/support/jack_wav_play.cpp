// Plays a sound file into the input ports of another JACK client, sample for sample, in real time.
//
//   jack-wav-play [-s SERVER] [-n CLIENT] FILE PORT...
//
// Channel i of FILE (any file libsndfile reads, such as a WAV file) goes to the i-th PORT, a full port
// name such as "cutgraph:inport 0"; give one PORT per channel. SERVER defaults to JACK_DEFAULT_SERVER's,
// CLIENT to "wavplay". The samples go out unchanged at the server's rate whatever the file's rate (a
// line on standard error says when the two differ), starting with the first cycle in which every port
// is connected. Exits 0 once the last frame has gone out, 1 on any failure.

#include <jack/jack.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "jack_tool.h"

namespace {

struct Player {
  std::vector<float> frames;  // interleaved, read only while the client is active
  int channels = 0;
  size_t frameCount = 0;
  std::vector<jack_port_t*> ports;
  std::atomic<bool> connected{false};  // set by the main thread once it has connected the ports
  bool playing = false;                // process thread only
  size_t position = 0;                 // process thread only
  std::atomic<bool> done{false};
  CycleCounter cycles;
};

// A connection made by the main thread reaches the cycles a little later, on a busy machine some cycles
// later: playing starts with the first cycle in which every port is connected, so no channel misses
// the first frames.
bool everyPortConnected(const Player& player) {
  return std::all_of(player.ports.begin(), player.ports.end(), [](jack_port_t* p) { return jack_port_connected(p) > 0; });
}

void playCycle(Player& player, jack_nframes_t nframes) {
  if (!player.playing) player.playing = player.connected.load() && everyPortConnected(player);
  const bool playing = player.playing;
  for (int c = 0; c < player.channels; ++c) {
    auto* out = static_cast<jack_default_audio_sample_t*>(jack_port_get_buffer(player.ports[c], nframes));
    for (jack_nframes_t i = 0; i < nframes; ++i) {
      const size_t frame = player.position + i;
      out[i] = playing && frame < player.frameCount ? player.frames[frame * player.channels + c] : 0.0f;
    }
  }
  if (!playing) return;
  player.position += nframes;
  if (player.position >= player.frameCount) player.done.store(true);
}

int process(jack_nframes_t nframes, void* arg) {
  Player& player = *static_cast<Player*>(arg);
  playCycle(player, nframes);
  player.cycles.ended();
  return 0;
}

bool readFile(const char* path, Player& player, int& rate) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path, SFM_READ, &info);
  if (!file) {
    std::fprintf(stderr, "jack-wav-play: cannot read %s: %s\n", path, sf_strerror(nullptr));
    return false;
  }
  player.channels = info.channels;
  player.frames.resize(static_cast<size_t>(info.frames) * info.channels);
  player.frameCount = static_cast<size_t>(sf_readf_float(file, player.frames.data(), info.frames));
  rate = info.samplerate;
  sf_close(file);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const char* server = nullptr;
  const char* clientName = "wavplay";
  for (int opt; (opt = getopt(argc, argv, "s:n:")) != -1;) {
    if (opt == 's') server = optarg;
    else if (opt == 'n') clientName = optarg;
    else return 1;
  }
  if (argc - optind < 2) {
    std::fprintf(stderr, "usage: jack-wav-play [-s SERVER] [-n CLIENT] FILE PORT...\n");
    return 1;
  }
  Player player;
  int fileRate = 0;
  if (!readFile(argv[optind], player, fileRate)) return 1;
  const std::vector<std::string> targets(argv + optind + 1, argv + argc);
  if (static_cast<int>(targets.size()) != player.channels) {
    std::fprintf(stderr, "jack-wav-play: the file has %d channels but %zu ports were given\n", player.channels,
                 targets.size());
    return 1;
  }

  jack_client_t* client = openJackClient(clientName, server);
  if (!client) return 1;
  if (static_cast<int>(jack_get_sample_rate(client)) != fileRate) {
    std::fprintf(stderr, "jack-wav-play: the file's rate is %d Hz, the server's %u Hz; playing it unchanged\n",
                 fileRate, jack_get_sample_rate(client));
  }
  for (int c = 0; c < player.channels; ++c) {
    const std::string name = "out_" + std::to_string(c + 1);
    player.ports.push_back(jack_port_register(client, name.c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0));
  }
  bool ok = std::all_of(player.ports.begin(), player.ports.end(), [](jack_port_t* p) { return p != nullptr; }) &&
            jack_set_process_callback(client, process, &player) == 0 && jack_activate(client) == 0;
  for (int c = 0; ok && c < player.channels; ++c) {
    if (jack_connect(client, jack_port_name(player.ports[c]), targets[c].c_str()) != 0) {
      std::fprintf(stderr, "jack-wav-play: cannot connect to %s\n", targets[c].c_str());
      ok = false;
    }
  }
  if (ok) {
    player.connected.store(true);
    const double seconds = double(player.frameCount) / jack_get_sample_rate(client);
    ok = waitForFlag(player.done, std::chrono::milliseconds(static_cast<long>(seconds * 1000) + 60000));
    if (!ok) std::fprintf(stderr, "jack-wav-play: the server stopped running the client\n");
    // The readers take the last frames in the cycle they were written in, or the next.
    ok = player.cycles.waitFor(2) && ok;
  }
  jack_deactivate(client);
  jack_client_close(client);
  return ok ? 0 : 1;
}
