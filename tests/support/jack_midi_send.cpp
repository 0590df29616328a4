// Sends MIDI control changes, or any bytes, from a JACK MIDI output port at given times.
//
//   jack-midi-send [-s SERVER] [-n CLIENT] [-c PORT] [-t SECONDS] EVENT...
//
// EVENT is MS:CHANNEL:CONTROLLER:VALUE, a control change on CHANNEL (1 to 16) sent MS milliseconds
// after the port was first connected, or MS=HEX, one event of the bytes HEX gives (two hexadecimal
// digits a byte), whatever they are: odd bytes a misbehaving sender writes. MS=HEX*COUNT sends COUNT
// such events, one a millisecond from MS on: a flood. The client (CLIENT, default "midisend", on SERVER, default
// JACK_DEFAULT_SERVER's) has one port, "out". With -c PORT it connects that port to PORT itself;
// otherwise it waits for a reader to connect, at most SECONDS (default 10). Exits 0 once every event
// has gone out, 1 on a failure, 2 when nothing connected in time.

#include <jack/jack.h>
#include <jack/midiport.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "jack_tool.h"

namespace {

struct Event {
  jack_nframes_t frame = 0;  // after the first connection
  std::vector<unsigned char> bytes;
};

struct Sender {
  jack_client_t* client = nullptr;
  // Registered after activation, so that a reader that sees the port can connect to it at once.
  std::atomic<jack_port_t*> port{nullptr};
  std::vector<Event> events;  // by time; read only while the client is active
  // Process thread only, apart from the flags.
  bool started = false;
  jack_nframes_t startFrame = 0;
  size_t next = 0;
  std::atomic<bool> connected{false};
  std::atomic<bool> done{false};
  std::atomic<bool> writeFailed{false};  // an event did not fit the port's buffer
  CycleCounter cycles;
};

void writeDueEvents(Sender& sender, jack_nframes_t nframes) {
  jack_port_t* port = sender.port.load();
  if (!port) return;
  void* buffer = jack_port_get_buffer(port, nframes);
  jack_midi_clear_buffer(buffer);
  const jack_nframes_t cycleStart = jack_last_frame_time(sender.client);
  if (!sender.started) {
    if (jack_port_connected(port) == 0) return;
    sender.started = true;
    sender.startFrame = cycleStart;
    sender.connected.store(true);
  }
  const jack_nframes_t elapsed = cycleStart - sender.startFrame;
  while (sender.next < sender.events.size() && sender.events[sender.next].frame < elapsed + nframes) {
    const Event& event = sender.events[sender.next++];
    const jack_nframes_t offset = event.frame > elapsed ? event.frame - elapsed : 0;
    if (jack_midi_event_write(buffer, offset, event.bytes.data(), event.bytes.size()) != 0) sender.writeFailed.store(true);
  }
  if (sender.next == sender.events.size()) sender.done.store(true);
}

int process(jack_nframes_t nframes, void* arg) {
  Sender& sender = *static_cast<Sender*>(arg);
  writeDueEvents(sender, nframes);
  sender.cycles.ended();
  return 0;
}

jack_nframes_t frameAt(unsigned ms, jack_nframes_t rate) {
  return static_cast<jack_nframes_t>(static_cast<unsigned long long>(ms) * rate / 1000);
}

bool parseRawEvents(const char* text, jack_nframes_t rate, std::vector<Event>& events) {
  unsigned ms = 0;
  int hexStart = 0;
  if (std::sscanf(text, "%u=%n", &ms, &hexStart) != 1 || hexStart == 0) return false;
  const char* hex = text + hexStart;
  const size_t digits = std::strcspn(hex, "*");
  unsigned count = 1;
  if (hex[digits] == '*') {
    char end = 0;
    if (std::sscanf(hex + digits + 1, "%u%c", &count, &end) != 1 || count == 0) return false;
  }
  if (digits == 0 || digits % 2 != 0 || std::strspn(hex, "0123456789abcdefABCDEF") != digits) return false;
  Event event;
  for (size_t i = 0; i < digits; i += 2) {
    const char pair[3] = {hex[i], hex[i + 1], 0};
    event.bytes.push_back(static_cast<unsigned char>(std::strtoul(pair, nullptr, 16)));
  }
  for (unsigned i = 0; i < count; ++i) {
    event.frame = frameAt(ms + i, rate);
    events.push_back(event);
  }
  return true;
}

bool parseEvents(const char* text, jack_nframes_t rate, std::vector<Event>& events) {
  if (std::strchr(text, '=')) {
    if (parseRawEvents(text, rate, events)) return true;
    std::fprintf(stderr, "jack-midi-send: not an event MS=HEX or MS=HEX*COUNT: %s\n", text);
    return false;
  }
  Event event;
  unsigned ms = 0, channel = 0, controller = 0, value = 0;
  char end = 0;
  if (std::sscanf(text, "%u:%u:%u:%u%c", &ms, &channel, &controller, &value, &end) != 4 || channel < 1 ||
      channel > 16 || controller > 127 || value > 127) {
    std::fprintf(stderr, "jack-midi-send: not an event MS:CHANNEL:CONTROLLER:VALUE: %s\n", text);
    return false;
  }
  event.frame = frameAt(ms, rate);
  event.bytes = {static_cast<unsigned char>(0xB0 | (channel - 1)), static_cast<unsigned char>(controller),
                 static_cast<unsigned char>(value)};
  events.push_back(event);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const char* server = nullptr;
  const char* clientName = "midisend";
  const char* target = nullptr;
  int waitSeconds = 10;
  for (int opt; (opt = getopt(argc, argv, "s:n:c:t:")) != -1;) {
    if (opt == 's') server = optarg;
    else if (opt == 'n') clientName = optarg;
    else if (opt == 'c') target = optarg;
    else if (opt == 't') waitSeconds = std::atoi(optarg);
    else return 1;
  }
  if (optind == argc) {
    std::fprintf(stderr, "usage: jack-midi-send [-s SERVER] [-n CLIENT] [-c PORT] [-t SECONDS] EVENT...\n");
    return 1;
  }

  Sender sender;
  sender.client = openJackClient(clientName, server);
  if (!sender.client) return 1;
  bool ok = true;
  for (int i = optind; ok && i < argc; ++i) ok = parseEvents(argv[i], jack_get_sample_rate(sender.client), sender.events);
  std::stable_sort(sender.events.begin(), sender.events.end(),
                   [](const Event& a, const Event& b) { return a.frame < b.frame; });
  ok = ok && jack_set_process_callback(sender.client, process, &sender) == 0 && jack_activate(sender.client) == 0;
  if (ok) sender.port = jack_port_register(sender.client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
  ok = ok && sender.port.load();
  if (ok && target && jack_connect(sender.client, jack_port_name(sender.port), target) != 0) {
    std::fprintf(stderr, "jack-midi-send: cannot connect to %s\n", target);
    ok = false;
  }
  int status = ok ? 0 : 1;
  if (ok && !waitForFlag(sender.connected, std::chrono::seconds(waitSeconds))) {
    std::fprintf(stderr, "jack-midi-send: nothing connected to %s:out in %d s\n", clientName, waitSeconds);
    status = 2;
  }
  if (status == 0) {
    const double lastSeconds = double(sender.events.back().frame) / jack_get_sample_rate(sender.client);
    if (!waitForFlag(sender.done, std::chrono::milliseconds(static_cast<long>(lastSeconds * 1000) + 60000))) status = 1;
    // The readers take the last events in the cycle they were written in, or the next.
    if (!sender.cycles.waitFor(2)) status = 1;
    if (sender.writeFailed.load()) {
      std::fprintf(stderr, "jack-midi-send: an event did not fit the port's buffer\n");
      status = 1;
    }
  }
  jack_deactivate(sender.client);
  jack_client_close(sender.client);
  return status;
}
