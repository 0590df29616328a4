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

// The ports of `ports` that belong to `client`, in their order.
std::vector<std::string> portsOfClient(const std::vector<std::string>& ports, const std::string& client);

// The ports of `device` the stream's inputs read (its outputs) when `streamInput`, else the ports the
// stream's outputs feed (its inputs), in the server's order; empty when no server answers.
std::vector<std::string> jackDevicePorts(jack_client_t* client, const std::string& device, bool streamInput);

// `wanted`, or the first of "wanted-2", "wanted-3", ... that no client of the server has, asked through
// `client`, so that a stream's ports have a name known before it opens.
std::string unusedJackClientName(jack_client_t* client, const std::string& wanted);

struct JackStreamWiring {
  std::string stream;    // the stream's own client
  std::string inDevice;  // empty with no input channels
  unsigned int inChannels = 0;
  std::string outDevice;  // empty with no output channels
  unsigned int outChannels = 0;
};

// Connects the stream's "inport N" and "outport N" ports to the devices' ports through `client`, any
// client of the server. Returns an empty text, or what failed.
std::string connectJackStream(jack_client_t* client, const JackStreamWiring& wiring);
