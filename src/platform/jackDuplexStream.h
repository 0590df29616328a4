#pragma once
// A duplex stream as a JACK client of its own, on libjack, that follows what the server does under it:
// a cycle of any length reaches the callback (a long one as consecutive pieces), a new buffer size or
// sample rate is read back at once, and the chosen device is watched: when its client goes away and
// comes back under the same name, exactly its ports are connected again; when it comes back with fewer
// ports than the stream was opened for, that is told, for the stream's owner to open it again as it is.
//
// Threads: the constructor, start() and the destructor run on the thread that owns the stream; JACK's
// process thread calls the callback; JACK's notification thread notes buffer sizes, rates, xruns, ports
// and the server going; a wiring thread of the stream's own connects the device's ports, so whoever owns
// the stream never waits on the server for that. Every other method may be called from any thread.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "jackConnections.h"

typedef struct _jack_port jack_port_t;

class JackDuplexStream {
 public:
  // Called on JACK's process thread for each piece of a cycle, as RtAudio calls its callback: the
  // interleaved output to fill, the interleaved input, the piece's frames, a stream time (always 0), a
  // status that is 1 for the first piece after the server reported an xrun, and `user`.
  using Callback = int (*)(void* output, void* input, unsigned int frames, double streamTime, unsigned int status,
                           void* user);
  // The longest piece of a cycle handed to the callback; longer cycles come as several.
  static constexpr unsigned int kPieceFrames = 1024;

  // Opens a client named `name`, or the first of "name-2", "name-3", ... that the server does not have,
  // with ports "inport N" and "outport N". Check error() before use.
  JackDuplexStream(const std::string& name, unsigned int inChannels, unsigned int outChannels, Callback callback,
                   void* user);
  // Deactivates and closes the client: waits for the server.
  ~JackDuplexStream();
  JackDuplexStream(const JackDuplexStream&) = delete;
  JackDuplexStream& operator=(const JackDuplexStream&) = delete;

  const std::string& error() const { return error_; }  // empty once the client is open
  const std::string& clientName() const { return clientName_; }

  // The port runs of the server's other clients (jackPortRuns without this stream's own), seen through
  // this stream's client: where a default device is looked up before start(), a client opened and
  // closed only to list would be one more chance for libjack to fail (jackClientGate.h). Empty when the
  // server does not answer or has gone. The owner's thread, before start().
  std::vector<JackPortRun> otherClientsPortRuns() const;

  // Activates the client and connects the device's ports ("stream" of the wiring is ignored). Returns an
  // empty text, or what failed; then the device is watched.
  std::string start(JackStreamWiring wiring);

  unsigned int sampleRate() const { return sampleRate_.load(std::memory_order_relaxed); }
  unsigned int bufferSize() const { return bufferSize_.load(std::memory_order_relaxed); }
  bool serverGone() const { return serverGone_.load(std::memory_order_acquire); }
  // True once after the device's ports went (it became unreadable) or came back (connected again).
  bool takeDeviceLeft() { return deviceLeft_.exchange(false, std::memory_order_acq_rel); }
  bool takeDeviceBack() { return deviceBack_.exchange(false, std::memory_order_acq_rel); }
  // True once after the device, gone, came back with fewer ports than the wiring needs and they stayed
  // so for a while: it stays unwired, as this stream's channels no longer fit it.
  bool takeDeviceShrunk() { return deviceShrunk_.exchange(false, std::memory_order_acq_rel); }

 private:
  static int onProcess(unsigned int frames, void* stream);
  static int onBufferSize(unsigned int frames, void* stream);
  static int onSampleRate(unsigned int rate, void* stream);
  static int onXrun(void* stream);
  static void onPortRegistration(unsigned int port, int registered, void* stream);
  static void onClientRegistration(const char* client, int registered, void* stream);
  static void onShutdown(void* stream);
  void wakeWatcher();  // JACK's notification thread

  bool registerPorts(unsigned int inChannels, unsigned int outChannels);
  void watchDevice();  // the wiring thread
  // How much of what the wiring needs the device has now: none of its ports, some, or enough.
  enum class DevicePorts { none, fewer, enough };
  DevicePorts devicePorts() const;

  // With the gate held: the client is still there to use (see jackClientGeneration).
  bool clientKept() const;

  jack_client_t* client_ = nullptr;
  unsigned int generation_ = 0;  // the client generation client_ was opened at
  std::string clientName_;
  std::string error_;
  Callback callback_;
  void* user_;
  // Made before the client is activated and left alone after: the process thread only reads them and
  // writes into the interleaved buffers, which are sized for kPieceFrames.
  std::vector<jack_port_t*> inPorts_, outPorts_;
  std::vector<float*> inBuffers_, outBuffers_;
  std::vector<float> interleavedIn_, interleavedOut_;

  std::atomic<unsigned int> sampleRate_{0};
  std::atomic<unsigned int> bufferSize_{0};
  std::atomic<bool> xrun_{false};
  std::atomic<bool> serverGone_{false};
  std::atomic<bool> deviceLeft_{false};
  std::atomic<bool> deviceBack_{false};
  std::atomic<bool> deviceShrunk_{false};

  // The wiring thread and what wakes it; wiring_ and deviceWired_ are its own once it runs.
  JackStreamWiring wiring_;
  bool deviceWired_ = false;
  std::mutex watchMutex_;
  std::condition_variable watchWake_;
  bool portsChanged_ = false;  // guarded by watchMutex_
  bool stopWatching_ = false;  // guarded by watchMutex_
  std::thread watcher_;
};
