#pragma once
// A JACK MIDI input client that hands on each event's bytes exactly as they came, leaving all framing
// to the reader: no system exclusive is held back here, so one that is never ended cannot swallow the
// messages after it.
//
// It is an RtMidi so that MidiPort owns it as it owns RtMidi's clients: MidiPort makes it, asks it and
// closes it on the port's thread, under the JACK client gate (jackClientGate.h). The client joins the
// server, without starting one, at its first question, and is activated then; its own port is made at
// the first opening and connected to the chosen source port, whose connection closing undoes. The
// whole client goes with the object: deactivated, then its port unregistered, then closed.
//
// The port's thread for every call; the receiver runs on JACK's process thread.
#include <jack/jack.h>
#include <rtmidi/RtMidi.h>

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>

class JackMidiIn : public RtMidi {
 public:
  // JACK's process thread, once per event with its bytes: it must not lock, allocate or log.
  using Receiver = void (*)(const unsigned char* bytes, size_t size, void* context);

  // `clientName` is the JACK client's name; `context` is handed to the receiver and must outlive the
  // client.
  JackMidiIn(const std::string& clientName, Receiver receiver, void* context);
  ~JackMidiIn() override;
  JackMidiIn(const JackMidiIn&) = delete;
  JackMidiIn& operator=(const JackMidiIn&) = delete;

  // Source ports are the server's MIDI output ports, full "client:port" names in the server's order.
  unsigned int getPortCount() override;
  std::string getPortName(unsigned int portNumber) override;  // empty, with a warning, when there is none
  // Makes the client's own port, named `portName`, once, and connects the source port to it.
  void openPort(unsigned int portNumber, const std::string& portName) override;
  // Not offered: reported as an error.
  void openVirtualPort(const std::string& portName) override;
  void closePort() override;
  bool isPortOpen() const override { return connectedTo_.has_value(); }
  // Without a handler errors are thrown as RtMidiError and warnings are not told.
  void setErrorCallback(RtMidiErrorCallback callback, void* userData) override;

 private:
  // The client, joined to the server and active; null when there is no server.
  jack_client_t* joined();
  void report(RtMidiError::Type type, const std::string& text);
  static int process(jack_nframes_t frames, void* self);

  const std::string clientName_;
  const Receiver receiver_;
  void* const context_;
  RtMidiErrorCallback errorCallback_ = nullptr;
  void* errorUserData_ = nullptr;
  jack_client_t* client_ = nullptr;
  // Read by the process thread, which runs from the client's activation.
  std::atomic<jack_port_t*> port_{nullptr};
  std::optional<std::string> connectedTo_;  // the source port connected to ours
};
