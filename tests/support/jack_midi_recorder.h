#pragma once
// A JACK MIDI client of a test that records what arrives at its one input port, "in", from a port it
// connects to. Its process thread only copies each message into a ring of fixed size (one writer, one
// reader, published through an atomic count); the test takes them on its own thread.

#include <jack/jack.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

#include "jack_tool.h"

class JackMidiRecorder {
 public:
  using Message = std::vector<unsigned char>;

  // A client of this name on JACK_DEFAULT_SERVER's server.
  explicit JackMidiRecorder(const char* clientName = "midirecord");
  ~JackMidiRecorder();
  JackMidiRecorder(const JackMidiRecorder&) = delete;
  JackMidiRecorder& operator=(const JackMidiRecorder&) = delete;

  bool ok() const { return client_ != nullptr && port_ != nullptr; }
  bool connectFrom(const std::string& sourcePort);
  // Everything received since the last take (messages of up to three bytes), oldest first.
  std::vector<Message> take();
  // Waits until `count` messages have arrived since the last take (or a hang is plain), then a few
  // process cycles more so that anything sent after them shows too; takes them all.
  std::vector<Message> takeAfter(size_t count);

 private:
  static int process(jack_nframes_t frames, void* self);
  void record(jack_nframes_t frames);  // the process thread

  struct Slot {
    unsigned char size = 0;
    std::array<unsigned char, 3> bytes{};
  };
  static constexpr size_t kSlots = 4096;
  std::array<Slot, kSlots> slots_{};
  std::atomic<size_t> written_{0};  // slots filled: the process thread writes, the test reads
  std::atomic<size_t> read_{0};     // slots taken: the test writes, the process thread reads
  CycleCounter cycles_;             // ended by the process thread, waited for by the test

  jack_client_t* client_ = nullptr;
  jack_port_t* port_ = nullptr;
};
