#pragma once
// What MIDI input and output share: which MIDI system to use, and one RtMidi client with its port
// list, opening a port by number or by a stored name, and RtMidi's errors routed to the log.

#include <rtmidi/RtMidi.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "boundedWorker.h"
#include "jackAnswerWait.h"
#include "jackClientGate.h"

// The ALSA sequencer where the system has one, else JACK MIDI (machines without sound hardware).
RtMidi::Api midiApiToUse();

// The port name without the " client:port" numbers ALSA appends, which change from run to run.
std::string withoutClientPortNumbers(const std::string& portName);

// The index in `ports` of the port a stored name means: the one of exactly that name, else the first
// that differs from it only in ALSA's client:port numbers; -1 when none does.
int findMidiPort(const std::vector<std::string>& ports, const std::string& storedName);

// Nothing here throws: failures are logged under the module name and reported by the result.
//
// The RtMidi client lives on a thread of its own (BoundedWorker), which makes it, asks it and closes
// it: under JACK each of these waits on the server, which may have stopped answering (stopped or
// overloaded), and the caller waits for an answer only so long. Without one in time the call fails as
// if there were no port, once logged; the client's thread finishes the question alone, and the next
// calls fail at once until it has. Closing a port closes its whole client, deactivated before its port
// goes (jackClientGate.h), and the next call that needs a client makes a new one.
//
// One calling thread (the main thread).
class MidiPort {
 public:
  // `module` names the log lines, `direction` ("input" or "output") the messages, `ownPortName` the
  // port this client opens. All three are kept as given: string literals.
  MidiPort(const char* module, const char* direction, const char* ownPortName);
  // Closes the client, waiting for that only briefly (see closeWait).
  ~MidiPort();
  // RtMidi's error handler and the client's thread hold the port's state.
  MidiPort(const MidiPort&) = delete;
  MidiPort& operator=(const MidiPort&) = delete;

  // How to make the client (an RtMidiIn, RtMidiOut or JackMidiIn), given before any other call: a
  // std::unique_ptr of the client's own class, or an Owned (own) where it makes one of several. Under
  // JACK without a server none is made, and the next call that needs one tries again: RtMidi's JACK
  // client made without a server reports on standard error and leaks. The maker runs on the client's
  // thread, maybe after this object has gone: it owns, or shares, what it and the client's callbacks
  // use. It is kept until the client has gone.
  template <class Make>
  void setMaker(Make make) {
    state_->make = [make]() -> Owned { return own(make()); };
  }
  // A client as the port holds it: RtMidi's own destructor is not public, so it is deleted as what it is.
  using Owned = std::unique_ptr<RtMidi, void (*)(RtMidi*)>;
  template <class Client>
  static Owned own(std::unique_ptr<Client> client) {
    return Owned(client.release(), [](RtMidi* midi) { delete static_cast<Client*>(midi); });
  }
  static Owned own(Owned client) { return client; }
  // Starts making the client now, without waiting: a JACK server takes tens of milliseconds for one.
  // The first call that needs it waits for it, as long as for any answer.
  void startMaking();
  // Runs use with the client, made first if need be, on the client's thread; false when there is no
  // client or no answer in time.
  bool withClient(std::function<void(RtMidi&)> use);
  // Runs use with the client on the calling thread, only when the client is there and nothing runs on
  // its thread; for calls that do not wait on the server (queueing a message). False otherwise.
  template <class Use>
  bool useClientNow(Use use) {
    if (!worker_.idle() || !state_->midi) return false;
    use(*state_->midi);
    return true;
  }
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
  bool isOpen() const { return portOpen_; }
  // After the JACK server has gone: a JACK client closes with its port, before a server of the same
  // name can start (closing it later crashes in the JACK library), and the next use makes a new one.
  // True when there may have been such a client; the ALSA sequencer's client stays.
  bool leaveJackServer();

  // How long a call waits for the client's thread (jackAnswerWait.h): for an answer, and for a
  // closing (quitting waits for closings, and takes under a second).
  static constexpr std::chrono::milliseconds kAnswerWait = kJackAnswerWait;
  static constexpr std::chrono::milliseconds kCloseWait{250};

 private:
  // The client and what its thread touches; shared with the jobs, which may outlive the port.
  struct State {
    ~State();  // lets the client go, on the thread that lets go of the state last
    const char* module = nullptr;
    std::function<Owned()> make;
    Owned midi{nullptr, nullptr};  // null until made
    // Set by RtMidi's error handler, which reports instead of throwing; RtMidi may call it on its threads.
    std::atomic<bool> errorSeen{false};
    // Raised by libjack's thread when the client's server has gone (jackClientGate.h): one per client
    // made; noClientLost while there is none.
    std::atomic<bool> noClientLost{false};
    std::atomic<bool>* serverLost = &noClientLost;
    // The JACK client generation the client was made at (jackClientGate.h); none for an ALSA client.
    std::optional<unsigned int> jackGeneration;
  };
  // Whether the client may no longer be used or closed: its server has gone, or libjack has freed it.
  static bool gone(const State& state);
  static RtMidi* made(State& state);
  static void letGo(State& state);
  static void onError(RtMidiError::Type type, const std::string& text, void* state);
  static void fail(const State& state, const char* what, const std::exception& e);
  // Runs ask(State&) on the client's thread and gives its result; nullopt without an answer in time.
  template <class Result, class Ask>
  std::optional<Result> answer(Ask ask, std::chrono::milliseconds wait);
  void closeClient();

  const char* direction_;
  const char* ownPortName_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
  BoundedWorker worker_;
  bool portOpen_ = false;  // a port (or the virtual port) opened and not closed since
  bool silentSince_ = false;  // no answer in time, logged once until the next answer
  bool lastBusy_ = false;     // the last question was not begun: the client's thread was busy
  // A closing that could not begin: the client is let go before the next question.
  bool letGoPending_ = false;
  // The last question given to the client's thread, which runs or ran last.
  std::shared_ptr<JackQuestion> asked_ = std::make_shared<JackQuestion>();
};
