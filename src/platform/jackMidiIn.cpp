/*
 * A JACK MIDI input that joins the server lazily through joined() at its first question and lists
 * the server's MIDI output ports as sources. openPort registers this client's single input port
 * once and connects the chosen source to it. closePort only disconnects, so the port stays
 * registered until destruction. process, on JACK's thread, reads that port's events and hands
 * their bytes to the receiver. Errors go to the handler if one is set, or are thrown.
 */
#include "jackMidiIn.h"

#include <jack/midiport.h>

#include <cerrno>
#include <memory>

namespace {
// The server's MIDI output ports, freed with jack_free.
using PortNames = std::unique_ptr<const char*, void (*)(const char**)>;
// jack_get_ports can give null; unique_ptr skips its deleter then, and callers test `names` before
// indexing.
PortNames sourcePorts(jack_client_t* client) {
  return PortNames(jack_get_ports(client, nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput),
                   [](const char** names) { jack_free(names); });
}
}  // namespace

JackMidiIn::JackMidiIn(const std::string& clientName, Receiver receiver, void* context)
    : clientName_(clientName), receiver_(receiver), context_(context) {}

JackMidiIn::~JackMidiIn() {
  if (client_ == nullptr) return;
  // Deactivated before its port goes: see jackClientGate.h.
  jack_deactivate(client_);
  if (jack_port_t* port = port_.exchange(nullptr)) jack_port_unregister(client_, port);
  jack_client_close(client_);
}

jack_client_t* JackMidiIn::joined() {
  if (client_ != nullptr) return client_;
  jack_status_t status{};
  // On failure client_ stays null, so every later question tries to join again.
  client_ = jack_client_open(clientName_.c_str(), JackNoStartServer, &status);
  if (client_ == nullptr) {
    report(RtMidiError::WARNING, "JACK server not running?");
    return nullptr;
  }
  jack_set_process_callback(client_, &JackMidiIn::process, this);
  // A failed activation is reported, yet the client is still kept and returned.
  if (jack_activate(client_) != 0) report(RtMidiError::DRIVER_ERROR, "cannot activate the JACK client");
  return client_;
}

unsigned int JackMidiIn::getPortCount() {
  jack_client_t* client = joined();
  if (client == nullptr) return 0;
  const PortNames names = sourcePorts(client);
  unsigned int count = 0;
  while (names && names.get()[count] != nullptr) ++count;
  return count;
}

std::string JackMidiIn::getPortName(unsigned int portNumber) {
  jack_client_t* client = joined();
  if (client == nullptr) return "";
  const PortNames names = sourcePorts(client);
  // The number is matched against the listing as it is now, so it can name another port than an
  // earlier getPortCount saw.
  for (unsigned int i = 0; names && names.get()[i] != nullptr; ++i) {
    if (i == portNumber) return names.get()[i];
  }
  report(RtMidiError::WARNING, "no MIDI source port " + std::to_string(portNumber));
  return "";
}

void JackMidiIn::openPort(unsigned int portNumber, const std::string& portName) {
  closePort();
  jack_client_t* client = joined();
  if (client == nullptr) return;
  const std::string source = getPortName(portNumber);
  if (source.empty()) return;
  // Made only once: a later openPort with another portName reuses the first port and its name.
  if (port_.load() == nullptr) {
    port_.store(jack_port_register(client, portName.c_str(), JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0));
  }
  jack_port_t* port = port_.load();
  if (port == nullptr) {
    report(RtMidiError::DRIVER_ERROR, "cannot make the JACK port \"" + portName + "\"");
    return;
  }
  // A source that went between the listing and now leaves the port open, unconnected, with a warning:
  // the program watches the list and opens the port again once the source is back.
  const int failed = jack_connect(client, source.c_str(), jack_port_name(port));
  // EEXIST means the two ports are already connected, which counts as success.
  if (failed != 0 && failed != EEXIST) report(RtMidiError::WARNING, "cannot connect \"" + source + "\"");
  connectedTo_ = source;
}

void JackMidiIn::openVirtualPort(const std::string& portName) {
  report(RtMidiError::INVALID_USE, "no virtual input port \"" + portName + "\" under JACK");
}

void JackMidiIn::closePort() {
  if (!connectedTo_) return;
  // Drops every connection of our port but keeps it registered for the next openPort.
  if (jack_port_t* port = port_.load()) jack_port_disconnect(client_, port);
  connectedTo_.reset();
}

void JackMidiIn::setErrorCallback(RtMidiErrorCallback callback, void* userData) {
  errorCallback_ = callback;
  errorUserData_ = userData;
}

void JackMidiIn::report(RtMidiError::Type type, const std::string& text) {
  if (errorCallback_ != nullptr) {
    errorCallback_(type, "JackMidiIn: " + text, errorUserData_);
  } else if (type != RtMidiError::WARNING && type != RtMidiError::DEBUG_WARNING) {
    throw RtMidiError(text, type);
  }
}

int JackMidiIn::process(jack_nframes_t frames, void* self) {
  const JackMidiIn& in = *static_cast<const JackMidiIn*>(self);
  jack_port_t* port = in.port_.load(std::memory_order_acquire);
  // The process thread runs from activation, before any port exists, so an empty port_ ends the
  // cycle here.
  if (port == nullptr) return 0;
  void* buffer = jack_port_get_buffer(port, frames);
  const jack_nframes_t events = jack_midi_get_event_count(buffer);
  for (jack_nframes_t i = 0; i < events; ++i) {
    jack_midi_event_t event;
    // Events that cannot be read or carry no bytes are skipped.
    if (jack_midi_event_get(&event, buffer, i) == 0 && event.size > 0) {
      in.receiver_(event.buffer, event.size, in.context_);
    }
  }
  return 0;
}
