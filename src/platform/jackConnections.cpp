#include "jackConnections.h"

#include <jack/jack.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <thread>

namespace {

// Far more instances than anyone runs; stops the search on a server that answers every name as taken.
constexpr int kMostInstances = 100;

constexpr auto kPortShowsWait = std::chrono::seconds(1);
constexpr auto kPortShowsPoll = std::chrono::milliseconds(10);

std::vector<std::string> listPorts(jack_client_t* client, unsigned long direction) {
  std::vector<std::string> names;
  const char** ports = jack_get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE, direction);
  if (!ports) return names;
  for (const char** port = ports; *port; ++port) names.emplace_back(*port);
  jack_free(ports);
  return names;
}

bool clientExists(jack_client_t* client, const std::string& name) {
  char* uuid = jack_get_uuid_for_client_name(client, name.c_str());
  if (!uuid) return false;
  jack_free(uuid);
  return true;
}

// Connects `from` to `to`; an existing connection counts as made. A port another client registered a
// moment ago can take PipeWire's JACK layer a while to show to this client (a JACK server shows it at
// once), so a refused connection is tried again for kPortShowsWait.
std::string connectPorts(jack_client_t* client, const std::string& from, const std::string& to) {
  const auto deadline = std::chrono::steady_clock::now() + kPortShowsWait;
  for (;;) {
    const int result = jack_connect(client, from.c_str(), to.c_str());
    if (result == 0 || result == EEXIST) return "";
    if (std::chrono::steady_clock::now() >= deadline) return "could not connect " + from + " to " + to;
    std::this_thread::sleep_for(kPortShowsPoll);
  }
}

// The client's name in a port's full name: up to the first colon, as RtAudio reads it.
std::string clientOf(const std::string& port) { return port.substr(0, port.find(':')); }

std::string wireDirection(jack_client_t* client, const std::string& stream, const std::string& device, int run,
                          unsigned int channels, bool input) {
  if (channels == 0) return "";
  const auto devicePorts = jackDevicePorts(client, device, input, run);
  if (devicePorts.size() < channels) {
    return "\"" + device + "\" has " + std::to_string(devicePorts.size()) + (input ? " output" : " input") +
           " ports, " + std::to_string(channels) + " needed";
  }
  for (unsigned int i = 0; i < channels; ++i) {
    const std::string own = stream + (input ? ":inport " : ":outport ") + std::to_string(i);
    const std::string problem =
        input ? connectPorts(client, devicePorts[i], own) : connectPorts(client, own, devicePorts[i]);
    if (!problem.empty()) return problem;
  }
  return "";
}

}  // namespace

std::vector<std::string> portsOfClient(const std::vector<std::string>& ports, const std::string& client, int run) {
  const std::string prefix = client + ":";
  std::vector<std::string> own;
  int runsSeen = 0;
  bool inOwnRun = false;
  for (const std::string& port : ports) {
    const bool ownPort = port.size() > prefix.size() && port.compare(0, prefix.size(), prefix) == 0;
    if (ownPort && !inOwnRun) ++runsSeen;
    inOwnRun = ownPort;
    if (ownPort && (run < 0 || runsSeen == run + 1)) own.push_back(port);
  }
  return own;
}

std::vector<JackPortRun> jackPortRuns(jack_client_t* client) {
  std::vector<JackPortRun> runs;
  for (const std::string& port : listPorts(client, 0)) {
    const std::string name = clientOf(port);
    if (runs.empty() || runs.back().client != name) runs.push_back({name, 0, 0});
    const jack_port_t* handle = jack_port_by_name(client, port.c_str());
    const int flags = handle ? jack_port_flags(handle) : 0;
    if (flags & JackPortIsOutput) ++runs.back().outputs;
    if (flags & JackPortIsInput) ++runs.back().inputs;
  }
  return runs;
}

std::vector<std::string> jackDevicePorts(jack_client_t* client, const std::string& device, bool streamInput, int run) {
  if (!client) return {};
  // The stream's inputs read what the device puts out, and its outputs feed the device's inputs.
  const auto directed = portsOfClient(listPorts(client, streamInput ? JackPortIsOutput : JackPortIsInput), device);
  if (run < 0) return directed;
  // Runs are counted over the ports of both directions, as RtAudio counts devices.
  const auto inRun = portsOfClient(listPorts(client, 0), device, run);
  std::vector<std::string> ports;
  for (const std::string& port : directed) {
    if (std::find(inRun.begin(), inRun.end(), port) != inRun.end()) ports.push_back(port);
  }
  return ports;
}

std::string unusedJackClientName(jack_client_t* client, const std::string& wanted) {
  for (int n = 2; n <= kMostInstances; ++n) {
    const std::string name = wanted + "-" + std::to_string(n);
    if (!clientExists(client, name)) return name;
  }
  return wanted;
}

std::string connectJackStream(jack_client_t* client, const JackStreamWiring& wiring) {
  if (!client) return "no JACK server to connect the ports on";
  std::string problem = wireDirection(client, wiring.stream, wiring.inDevice, wiring.inRun, wiring.inChannels, true);
  if (problem.empty()) {
    problem = wireDirection(client, wiring.stream, wiring.outDevice, wiring.outRun, wiring.outChannels, false);
  }
  return problem;
}
