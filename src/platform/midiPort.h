#pragma once
// What MIDI input and output share: which MIDI system to use, and one RtMidi client with its port
// list, opening a port by number or by a stored name, and RtMidi's errors routed to the log.

#include <rtmidi/RtMidi.h>

#include <atomic>
#include <functional>
#include <future>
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
  // RtMidi's error handler holds the port's address.
  MidiPort(const MidiPort&) = delete;
  MidiPort& operator=(const MidiPort&) = delete;

  // How to make the RtMidiIn or RtMidiOut client. It is made when first needed, or ahead (startMaking).
  // Under JACK without a server none is made, and the next call that needs one tries again: RtMidi's
  // JACK client made without a server reports on standard error and leaks.
  template <class Make>
  void setMaker(Make make) {
    make_ = [make]() -> Owned {
      auto midi = make();
      using Client = typename decltype(midi)::element_type;
      // RtMidi's own destructor is not public: delete the client as what it is.
      return Owned(midi.release(), [](RtMidi* client) { delete static_cast<Client*>(client); });
    };
  }
  // Starts making the client on a thread of its own: a JACK server takes tens of milliseconds for one,
  // which the caller need not wait for. The first call that needs the client waits for it. The maker
  // runs on that thread: it may use only what nothing else changes meanwhile.
  void startMaking();
  // The client, waited for or made first if it can be; null when it cannot.
  RtMidi* client();
  // Closes the client for good.
  void stop();

  // Under JACK every port name asked for reads the server's whole port list: list the names once, and
  // ask for the count alone where the names are not needed.
  std::vector<std::string> list();
  unsigned int count();
  std::string name(unsigned int index);  // empty when there is no such port
  void logList();
  bool open(unsigned int index);
  bool open(const std::string& storedName);
  // A port of this client's own, named portName, that other programs connect to (ALSA sequencer or
  // JACK); RtMidi offers it for both.
  bool openVirtual(const std::string& portName);
  void close();
  bool isOpen() const;
  // After the JACK server has gone: a JACK client closes with its port, before a server of the same
  // name can start (closing it later crashes in the JACK library), and the next use makes a new one.
  // True when there was such a client; the ALSA sequencer's client stays.
  bool leaveJackServer();

 private:
  static void onError(RtMidiError::Type type, const std::string& text, void* port);
  using Owned = std::unique_ptr<RtMidi, void (*)(RtMidi*)>;
  Owned makeClient();
  void takeClientMadeAhead();
  void fail(const char* what, const std::exception& e) const;

  const char* module_;
  const char* direction_;
  const char* ownPortName_;
  std::function<Owned()> make_;
  Owned midi_{nullptr, nullptr};  // null until made
  bool virtualOpen_ = false;
  // Set by RtMidi's error handler, which reports instead of throwing; RtMidi may call it on its threads.
  std::atomic<bool> errorSeen_{false};
  // The client startMaking started making; only the thread that calls the port touches it. Last, so
  // that it is waited for before the members the making uses go.
  std::future<Owned> making_;
};
