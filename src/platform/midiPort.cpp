#include "midiPort.h"

#include <jack/jack.h>
#include <unistd.h>

#include <cctype>
#include <optional>

#include "ofLog.h"

namespace {

// A JACK client held while RtMidi makes its own: RtMidi's JACK client made without a server reports
// on standard error and leaks, and one made right after the process's last JACK client closed does
// not get its process callback run. Null when no server runs.
struct JackServerHold {
  JackServerHold() {
    // Without a server libjack would tell standard error at length; no client is the answer here.
    jack_set_error_function([](const char*) {});
    jack_status_t status{};
    client = jack_client_open("cutgraph-probe", JackNoStartServer, &status);
  }
  JackServerHold(const JackServerHold&) = delete;
  JackServerHold& operator=(const JackServerHold&) = delete;
  ~JackServerHold() {
    if (client) jack_client_close(client);
  }
  jack_client_t* client = nullptr;
};

}  // namespace

RtMidi::Api midiApiToUse() { return access("/dev/snd/seq", F_OK) == 0 ? RtMidi::LINUX_ALSA : RtMidi::UNIX_JACK; }

std::string withoutClientPortNumbers(const std::string& portName) {
  // The suffix is a blank, digits, a colon and digits.
  size_t at = portName.size();
  const auto skipDigits = [&] {
    const size_t end = at;
    while (at > 0 && std::isdigit(static_cast<unsigned char>(portName[at - 1]))) --at;
    return at < end;
  };
  if (!skipDigits() || at == 0 || portName[at - 1] != ':') return portName;
  --at;
  if (!skipDigits() || at == 0 || portName[at - 1] != ' ') return portName;
  return portName.substr(0, at - 1);
}

int findMidiPort(const std::vector<std::string>& ports, const std::string& storedName) {
  for (size_t i = 0; i < ports.size(); ++i) {
    if (ports[i] == storedName) return static_cast<int>(i);
  }
  const std::string stored = withoutClientPortNumbers(storedName);
  for (size_t i = 0; i < ports.size(); ++i) {
    if (withoutClientPortNumbers(ports[i]) == stored) return static_cast<int>(i);
  }
  return -1;
}

MidiPort::MidiPort(const char* module, const char* direction, const char* ownPortName)
    : module_(module), direction_(direction), ownPortName_(ownPortName) {}

RtMidi* MidiPort::client() {
  takeClientMadeAhead();
  if (!midi_ && make_) midi_ = makeClient();
  return midi_.get();
}

MidiPort::Owned MidiPort::makeClient() {
  std::optional<JackServerHold> server;
  if (midiApiToUse() == RtMidi::UNIX_JACK && !server.emplace().client) return {nullptr, nullptr};
  try {
    Owned midi = make_();
    // With a handler set RtMidi reports through it instead of printing and throwing.
    midi->setErrorCallback(&MidiPort::onError, this);
    // RtMidi's JACK client joins the server at its first question: asked here, so that a client made
    // ahead is ready, and while the hold above keeps the process's JACK connection open.
    midi->getPortCount();
    return midi;
  } catch (const std::exception& e) {
    fail("cannot start", e);
    make_ = nullptr;  // it would fail the same way again
    return {nullptr, nullptr};
  }
}

void MidiPort::startMaking() {
  if (midi_ || making_.valid() || !make_) return;
  making_ = std::async(std::launch::async, [this] { return makeClient(); });
}

void MidiPort::takeClientMadeAhead() {
  if (making_.valid()) midi_ = making_.get();
}

void MidiPort::stop() {
  takeClientMadeAhead();
  make_ = nullptr;
  midi_.reset();
}

void MidiPort::onError(RtMidiError::Type type, const std::string& text, void* port) {
  if (type == RtMidiError::DEBUG_WARNING) return;
  MidiPort& self = *static_cast<MidiPort*>(port);
  if (type == RtMidiError::WARNING) {
    ofLogWarning(self.module_, text);
  } else {
    self.errorSeen_ = true;
    ofLogError(self.module_, text);
  }
}

void MidiPort::fail(const char* what, const std::exception& e) const {
  ofLogError(module_, std::string(what) + ": " + e.what());
}

std::vector<std::string> MidiPort::list() {
  std::vector<std::string> ports;
  RtMidi* midi = client();
  if (!midi) return ports;
  try {
    const unsigned int count = midi->getPortCount();
    for (unsigned int i = 0; i < count; ++i) ports.push_back(midi->getPortName(i));
  } catch (const std::exception& e) {
    fail("listing ports", e);
  }
  return ports;
}

std::string MidiPort::name(unsigned int index) {
  // One port's name, not the whole list: under JACK every name asked for reads the server's port list.
  RtMidi* midi = client();
  if (!midi) return "";
  try {
    return index < midi->getPortCount() ? midi->getPortName(index) : std::string();
  } catch (const std::exception& e) {
    fail("naming a port", e);
    return "";
  }
}

void MidiPort::logList() {
  const std::vector<std::string> ports = list();
  ofLogNotice(module_, std::to_string(ports.size()) + " ports available");
  for (size_t i = 0; i < ports.size(); ++i) {
    ofLogNotice(module_, std::to_string(i) + ": " + ports[i]);
  }
}

unsigned int MidiPort::count() {
  RtMidi* midi = client();
  if (!midi) return 0;
  try {
    return midi->getPortCount();
  } catch (const std::exception& e) {
    fail("counting ports", e);
    return 0;
  }
}

bool MidiPort::open(unsigned int index) {
  close();
  const unsigned int ports = count();
  if (index >= ports) {
    ofLogError(module_,
                std::string("no ") + direction_ + " port " + std::to_string(index) + " (" + std::to_string(ports) +
                    " ports)");
    return false;
  }
  try {
    midi_->openPort(index, ownPortName_);
    return midi_->isPortOpen();
  } catch (const std::exception& e) {
    fail("opening a port", e);
    return false;
  }
}

bool MidiPort::open(const std::string& storedName) {
  const int index = findMidiPort(list(), storedName);
  if (index < 0) {
    close();
    ofLogError(module_, std::string("no ") + direction_ + " port named \"" + storedName + "\"");
    return false;
  }
  return open(static_cast<unsigned int>(index));
}

bool MidiPort::openVirtual(const std::string& portName) {
  close();
  RtMidi* midi = client();
  if (!midi) {
    ofLogError(module_, std::string("no MIDI system for the virtual ") + direction_ + " port \"" + portName + "\"");
    return false;
  }
  errorSeen_ = false;
  try {
    midi->openVirtualPort(portName);
  } catch (const std::exception& e) {
    fail("opening a virtual port", e);
    return false;
  }
  virtualOpen_ = !errorSeen_;
  return virtualOpen_;
}

bool MidiPort::leaveJackServer() {
  takeClientMadeAhead();
  if (!midi_ || midiApiToUse() != RtMidi::UNIX_JACK) return false;
  close();
  midi_.reset();
  return true;
}

void MidiPort::close() {
  virtualOpen_ = false;
  if (!midi_) return;
  try {
    midi_->closePort();
  } catch (const std::exception& e) {
    fail("closing the port", e);
  }
}

bool MidiPort::isOpen() const { return midi_ && (virtualOpen_ || midi_->isPortOpen()); }
