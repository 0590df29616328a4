// Start-up lists the MIDI input ports once; under JACK every port name asked for reads the server's
// whole port list, so listing must not ask for each name through a fresh list.
//   tests/support/jack-isolated build/bench/platform_midi/bench_platform_midi
// (jack-isolated keeps the benchmark's own JACK server apart from any other on the machine).

#include <benchmark/benchmark.h>

#include <memory>

#include "fake_jack_device.h"
#include "jack_test_server.h"
#include "ofxMidiIn.h"

namespace {

void ListInputPorts(benchmark::State& state) {
  const int ports = static_cast<int>(state.range(0));
  JackTestServer server;
  if (!server.running()) {
    state.SkipWithError("no JACK server");
    return;
  }
  server.makeDefault();
  FakeJackDevice controllers("controllers", 0, 0, ports);
  ofxMidiIn midiIn;
  for (auto _ : state) {
    const auto list = midiIn.getInPortList();
    if (static_cast<int>(list.size()) < ports) state.SkipWithError("ports missing from the list");
    benchmark::DoNotOptimize(list.data());
  }
}
BENCHMARK(ListInputPorts)->Arg(200)->Arg(600)->Unit(benchmark::kMillisecond);

}  // namespace
