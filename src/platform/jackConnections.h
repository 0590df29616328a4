#pragma once
// Wiring of the sound stream's JACK ports to the chosen device's ports, and watching for the server to go.
//
// A JACK device is a client; its ports are named "client:port". The stream's input channels read the
// device's output ports and its output channels feed the device's input ports, the first channels to
// the first ports in the server's order. Ports are matched by their exact client name and direction
// only: other clients whose names contain the device's name, and the stream's own ports, are never
// wired (under PipeWire a name pattern also found the stream's own outputs).

#include <atomic>
#include <memory>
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

// `wanted`, or the first of "wanted-2", "wanted-3", ... that no client of the server has, so that the
// stream's ports have a name known before it opens. `client` asks the server; null gives `wanted`.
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

// A client of its own beside the stream that learns when the server goes away (stopped, killed or
// crashed). JACK tells it on a thread of its own; gone() reads the flag from any thread. The stream
// names and wires its ports through this client too: RtAudio does not hand out its own, and every
// further client costs start-up a connection to the server.
class JackServerWatch {
 public:
  JackServerWatch();  // not watching when no server answers
  ~JackServerWatch();
  JackServerWatch(const JackServerWatch&) = delete;
  JackServerWatch& operator=(const JackServerWatch&) = delete;

  bool watching() const { return client_ != nullptr; }
  jack_client_t* client() const { return client_; }  // null when not watching
  bool gone() const { return gone_.load(std::memory_order_acquire); }

 private:
  static void onShutdown(void* watch);
  jack_client_t* client_ = nullptr;
  std::atomic<bool> gone_{false};
};
