#pragma once
// Wiring of the sound stream's JACK ports to the chosen device's ports.
//
// A JACK device is a client; its ports are named "client:port". The stream's input channels read the
// device's output ports and its output channels feed the device's input ports, the first channels to
// the first ports in the server's order. Ports are matched by their exact client name and direction
// only: other clients whose names contain the device's name, and the stream's own ports, are never
// wired (under PipeWire a name pattern also found the stream's own outputs).

#include <string>
#include <vector>

typedef struct _jack_client jack_client_t;

// The ports of `ports` that belong to `client`, in their order. With `run` 0 or more, only those of
// that run of the client's ports (0 the first): a device is a run of one client's ports in the server's
// order, as RtAudio numbers devices, and PipeWire shows two devices of one name (a card's sink and
// source, two interfaces of one model) as one client whose ports come in runs apart.
std::vector<std::string> portsOfClient(const std::vector<std::string>& ports, const std::string& client, int run = -1);

// Each run of one client's audio ports in the server's order, as RtAudio counts devices: the client's
// name and how many output and input ports the run has. `client` asks the server.
struct JackPortRun {
  std::string client;
  unsigned int outputs = 0;
  unsigned int inputs = 0;
};
std::vector<JackPortRun> jackPortRuns(jack_client_t* client);

// The ports of `device` the stream's inputs read (its outputs) when `streamInput`, else the ports the
// stream's outputs feed (its inputs), in the server's order; empty when no server answers. With `run` 0
// or more, only those of that run of the device's ports (see portsOfClient).
std::vector<std::string> jackDevicePorts(jack_client_t* client, const std::string& device, bool streamInput,
                                         int run = -1);

// `wanted`, or the first of "wanted-2", "wanted-3", ... that no client of the server has, asked through
// `client`, so that a stream's ports have a name known before it opens.
std::string unusedJackClientName(jack_client_t* client, const std::string& wanted);

struct JackStreamWiring {
  std::string stream;    // the stream's own client
  std::string inDevice;  // empty with no input channels
  unsigned int inChannels = 0;
  std::string outDevice;  // empty with no output channels
  unsigned int outChannels = 0;
  // Which of the devices of their name (see portsOfClient); -1 wires every run of the name.
  int inRun = -1;
  int outRun = -1;
};

// Connects the stream's "inport N" and "outport N" ports to the devices' ports through `client`, any
// client of the server. Returns an empty text, or what failed.
std::string connectJackStream(jack_client_t* client, const JackStreamWiring& wiring);
