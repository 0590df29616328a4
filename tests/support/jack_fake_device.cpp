// A JACK client standing in for an audio interface (and, with -m, for its MIDI ports) until it is
// stopped with SIGTERM or SIGINT, for tests that drive the real program from a shell script.
//
//   jack-fake-device [-m MIDI_OUTPUTS] NAME INPUTS OUTPUTS
//
// The client NAME, on JACK_DEFAULT_SERVER's server, has the capture ports capture_1 ... capture_INPUTS
// (silent), the playback ports playback_1 ... playback_OUTPUTS and the MIDI outputs midi_1 ... "ready"
// on standard output says its ports are there. Exits 0 when stopped, 1 when the client could not open.

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "fake_jack_device.h"

int main(int argc, char** argv) {
  int midiOutputs = 0;
  for (int opt; (opt = getopt(argc, argv, "m:")) != -1;) {
    if (opt != 'm') return 1;
    midiOutputs = std::atoi(optarg);
  }
  if (argc - optind != 3) {
    std::fprintf(stderr, "usage: jack-fake-device [-m MIDI_OUTPUTS] NAME INPUTS OUTPUTS\n");
    return 1;
  }
  // Blocked before the client's threads start, so that only sigwait below takes them.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);

  FakeJackDevice device(argv[optind], std::atoi(argv[optind + 1]), std::atoi(argv[optind + 2]), midiOutputs);
  if (!device.ok()) {
    std::fprintf(stderr, "jack-fake-device: cannot open the client %s\n", argv[optind]);
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  int signal = 0;
  sigwait(&stop, &signal);
  return 0;
}
