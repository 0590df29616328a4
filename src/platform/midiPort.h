#pragma once
// What MIDI input and output share: which MIDI system to use, and one RtMidi client with its port
// list, opening a port by number or by a stored name, and RtMidi's errors routed to the log.

#include <rtmidi/RtMidi.h>

#include <memory>
#include <string>
#include <vector>

// The ALSA sequencer where the system has one, else JACK MIDI (machines without sound hardware).
RtMidi::Api midiApiToUse();

// The port name without the " client:port" numbers ALSA appends, which change from run to run.
std::string withoutClientPortNumbers(const std::string& portName);

// The index in `ports` of the port a stored name means: the one of exactly that name, else the first
// that differs from it only in ALSA's client:port numbers; -1 when none does.
int findMidiPort(const std::vector<std::string>& ports, const std::string& storedName);

// Nothing here throws: failures are logged under the module name and reported by the result.
class MidiPort {
 public:
  // `module` names the log lines, `direction` ("input" or "output") the messages, `ownPortName` the
  // port this client opens.
  MidiPort(const char* module, const char* direction, const char* ownPortName);

  // Takes the RtMidiIn or RtMidiOut client `start` returns, or logs why it threw and stays without one.
  template <class Start>
  void start(Start start) {
    try {
      auto midi = start();
      using Client = typename decltype(midi)::element_type;
      // RtMidi's own destructor is not public: delete the client as what it is.
      attach(Owned(midi.release(), [](RtMidi* client) { delete static_cast<Client*>(client); }));
    } catch (const std::exception& e) {
      fail("cannot start", e);
    }
  }
  RtMidi* client() const { return midi_.get(); }
  void stop() { midi_.reset(); }

  std::vector<std::string> list();
  std::string name(unsigned int index);  // empty when there is no such port
  void logList();
  bool open(unsigned int index);
  bool open(const std::string& storedName);
  void close();
  bool isOpen() const;

 private:
  using Owned = std::unique_ptr<RtMidi, void (*)(RtMidi*)>;
  void attach(Owned midi);
  void fail(const char* what, const std::exception& e) const;

  const char* module_;
  const char* direction_;
  const char* ownPortName_;
  Owned midi_{nullptr, nullptr};  // null when RtMidi could not start
};
