#include "midiPort.h"

#include <jack/jack.h>
#include <unistd.h>

#include <cctype>
#include <mutex>
#include <optional>

#include "jackClientGate.h"
#include "ofLog.h"

namespace {

// Whether a JACK server runs, told by a client of the process's own that is kept open for the server's
// life: RtMidi's JACK client made without a server reports on standard error and leaks, and one made
// right after the process's last JACK client closed does not get its process callback run. The kept
// client is never closed: closing a client whose server has just gone, before libjack has noticed,
// crashes libjack; one whose server has gone stays taken (or freed by libjack: jackClientGeneration),
// and the next server gets a new one.
//
// Called with the gate held.
bool jackServerHeld() {
  static jack_client_t* held = nullptr;
  static std::atomic<bool>* heldServerLost = nullptr;  // raised by libjack's thread of the client
  static unsigned int heldGeneration = 0;
  if (held != nullptr && !heldServerLost->load() && heldGeneration == jackClientGeneration()) return true;
  // Without a server libjack would tell standard error at length; no client is the answer here.
  jack_set_error_function([](const char*) {});
  jack_status_t status{};
  held = jack_client_open("cutgraph-probe", JackNoStartServer, &status);
  if (held == nullptr) return false;
  heldGeneration = jackClientGeneration();
  heldServerLost = &newJackServerLossFlag();
  jackRaiseOnServerLoss(held, *heldServerLost);
  return true;
}

// Under JACK a job holds the gate from its first call on the client to its last: another thread's
// opening of a client may free it (see jackClientGeneration). Any thread but the audio thread; waits
// for the gate as long as it takes, so never on the main thread.
JackClientGateHold gateForJob() {
  if (midiApiToUse() != RtMidi::UNIX_JACK) return {};
  return JackClientGateHold(jackClientGate());
}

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
    : direction_(direction), ownPortName_(ownPortName) {
  state_->module = module;
}

MidiPort::~MidiPort() { stop(); }

MidiPort::State::~State() { letGo(*this); }

template <class Result, class Ask>
std::optional<Result> MidiPort::answer(Ask ask, std::chrono::milliseconds wait) {
  auto result = std::make_shared<Result>();
  auto question = std::make_shared<JackQuestion>();
  auto job = [state = state_, result, ask, letGoFirst = letGoPending_, question] {
    const JackClientGateHold gate = gateForJob();
    if (letGoFirst) letGo(*state);
    *result = ask(*state);
    question->ended();
  };
  const BoundedWorker::Outcome outcome = worker_.run(job, BoundedWorker::Clock::now() + jackAnswerWait(wait));
  lastBusy_ = outcome == BoundedWorker::Outcome::busy;
  // Not begun: the question before it is what runs late.
  if (lastBusy_) asked_->overdue();
  if (!lastBusy_) {
    letGoPending_ = false;
    asked_ = question;
  }
  if (outcome == BoundedWorker::Outcome::running) question->overdue();
  if (outcome == BoundedWorker::Outcome::done) {
    silentSince_ = false;
    return std::move(*result);
  }
  if (!silentSince_) {
    silentSince_ = true;
    ofLogError(state_->module, "the MIDI system did not answer in time: tried again at the next use");
  }
  return std::nullopt;
}

bool MidiPort::gone(const State& state) {
  return state.serverLost->load() || (state.jackGeneration && *state.jackGeneration != jackClientGeneration());
}

RtMidi* MidiPort::made(State& state) {
  if (state.midi && gone(state)) letGo(state);
  if (state.midi || !state.make) return state.midi.get();
  const std::lock_guard<JackClientGate> gate(jackClientGate());
  if (midiApiToUse() == RtMidi::UNIX_JACK && !jackServerHeld()) return nullptr;
  try {
    // A new client, of a server that is there: told apart from the last one's loss.
    state.serverLost = &newJackServerLossFlag();
    const JackWatchingNewClients watching(*state.serverLost);
    Owned midi = state.make();
    // With a handler set RtMidi reports through it instead of printing and throwing.
    midi->setErrorCallback(&MidiPort::onError, &state);
    // A JACK client (RtMidi's, and JackMidiIn) joins the server at its first question: asked here,
    // while the client jackServerHeld keeps holds the process's JACK connection open.
    midi->getPortCount();
    state.midi = std::move(midi);
    if (midiApiToUse() == RtMidi::UNIX_JACK) state.jackGeneration = jackClientGeneration();
  } catch (const std::exception& e) {
    fail(state, "cannot start", e);
    state.make = nullptr;  // it would fail the same way again
  }
  return state.midi.get();
}

void MidiPort::letGo(State& state) {
  if (!state.midi) return;
  const JackClientGateHold gate = gateForJob();
  if (gone(state)) {
    // Closing it would crash libjack (or libjack has freed it already): it stays taken, where the
    // program can still reach it. The list and its lock are never destroyed: they still hold them, and
    // may be taken, while the program's static objects go.
    static auto* const guard = new std::mutex;
    static auto* const clientsOfLostServers = new std::vector<RtMidi*>;
    const std::lock_guard<std::mutex> lock(*guard);
    clientsOfLostServers->push_back(state.midi.release());
  } else {
    const JackClosingWholeClient closing;
    state.midi.reset();
  }
  state.serverLost = &state.noClientLost;
  state.jackGeneration.reset();
}

void MidiPort::startMaking() {
  auto question = std::make_shared<JackQuestion>();
  if (worker_.start([state = state_, question] {
        const JackClientGateHold gate = gateForJob();
        made(*state);
        question->ended();
      })) {
    asked_ = question;
  }
}

bool MidiPort::withClient(std::function<void(RtMidi&)> use) {
  return answer<bool>(
             [use](State& state) {
               RtMidi* midi = made(state);
               if (midi) use(*midi);
               return midi != nullptr;
             },
             kAnswerWait)
      .value_or(false);
}

void MidiPort::closeClient() {
  portOpen_ = false;
  if (!answer<bool>([](State& state) { letGo(state); return true; }, kCloseWait) && lastBusy_) letGoPending_ = true;
}

void MidiPort::stop() {
  portOpen_ = false;
  // A client still being made or asked is let go by its thread once that is done.
  answer<bool>(
      [](State& state) {
        // The client first: its callbacks may use what the maker shares with it.
        letGo(state);
        state.make = nullptr;
        return true;
      },
      kCloseWait);
}

void MidiPort::onError(RtMidiError::Type type, const std::string& text, void* state) {
  if (type == RtMidiError::DEBUG_WARNING) return;
  State& self = *static_cast<State*>(state);
  if (type == RtMidiError::WARNING) {
    ofLogWarning(self.module, text);
  } else {
    self.errorSeen = true;
    ofLogError(self.module, text);
  }
}

void MidiPort::fail(const State& state, const char* what, const std::exception& e) {
  ofLogError(state.module, std::string(what) + ": " + e.what());
}

std::vector<std::string> MidiPort::list() {
  return answer<std::vector<std::string>>(
             [](State& state) {
               std::vector<std::string> ports;
               RtMidi* midi = made(state);
               if (!midi) return ports;
               try {
                 const unsigned int count = midi->getPortCount();
                 for (unsigned int i = 0; i < count; ++i) ports.push_back(midi->getPortName(i));
               } catch (const std::exception& e) {
                 fail(state, "listing ports", e);
               }
               return ports;
             },
             kAnswerWait)
      .value_or(std::vector<std::string>{});
}

std::string MidiPort::name(unsigned int index) {
  // One port's name, not the whole list: under JACK every name asked for reads the server's port list.
  return answer<std::string>(
             [index](State& state) -> std::string {
               RtMidi* midi = made(state);
               if (!midi) return "";
               try {
                 return index < midi->getPortCount() ? midi->getPortName(index) : std::string();
               } catch (const std::exception& e) {
                 fail(state, "naming a port", e);
                 return "";
               }
             },
             kAnswerWait)
      .value_or("");
}

void MidiPort::logList() {
  const std::vector<std::string> ports = list();
  ofLogNotice(state_->module, std::to_string(ports.size()) + " ports available");
  for (size_t i = 0; i < ports.size(); ++i) {
    ofLogNotice(state_->module, std::to_string(i) + ": " + ports[i]);
  }
}

unsigned int MidiPort::count() {
  return answer<unsigned int>(
             [](State& state) -> unsigned int {
               RtMidi* midi = made(state);
               if (!midi) return 0;
               try {
                 return midi->getPortCount();
               } catch (const std::exception& e) {
                 fail(state, "counting ports", e);
                 return 0;
               }
             },
             kAnswerWait)
      .value_or(0);
}

bool MidiPort::open(unsigned int index) {
  close();
  const char* direction = direction_;
  const char* ownPortName = ownPortName_;
  portOpen_ = answer<bool>(
                  [index, direction, ownPortName](State& state) {
                    RtMidi* midi = made(state);
                    const unsigned int ports = midi ? midi->getPortCount() : 0;
                    if (index >= ports) {
                      ofLogError(state.module, std::string("no ") + direction + " port " + std::to_string(index) +
                                                   " (" + std::to_string(ports) + " ports)");
                      return false;
                    }
                    try {
                      midi->openPort(index, ownPortName);
                      return midi->isPortOpen();
                    } catch (const std::exception& e) {
                      fail(state, "opening a port", e);
                      return false;
                    }
                  },
                  kAnswerWait)
                  .value_or(false);
  return portOpen_;
}

bool MidiPort::open(const std::string& storedName) {
  const int index = findMidiPort(list(), storedName);
  if (index < 0) {
    close();
    ofLogError(state_->module, std::string("no ") + direction_ + " port named \"" + storedName + "\"");
    return false;
  }
  return open(static_cast<unsigned int>(index));
}

bool MidiPort::openVirtual(const std::string& portName) {
  close();
  const char* direction = direction_;
  portOpen_ = answer<bool>(
                  [portName, direction](State& state) {
                    RtMidi* midi = made(state);
                    if (!midi) {
                      ofLogError(state.module, std::string("no MIDI system for the virtual ") + direction +
                                                   " port \"" + portName + "\"");
                      return false;
                    }
                    state.errorSeen = false;
                    try {
                      midi->openVirtualPort(portName);
                    } catch (const std::exception& e) {
                      fail(state, "opening a virtual port", e);
                      return false;
                    }
                    return !state.errorSeen;
                  },
                  kAnswerWait)
                  .value_or(false);
  return portOpen_;
}

bool MidiPort::leaveJackServer() {
  if (midiApiToUse() != RtMidi::UNIX_JACK) return false;
  portOpen_ = false;
  const std::optional<bool> had = answer<bool>(
      [](State& state) {
        const bool hadClient = state.midi != nullptr;
        letGo(state);
        return hadClient;
      },
      kCloseWait);
  // Without an answer the client may still be there: it is let go before the next question.
  if (!had && lastBusy_) letGoPending_ = true;
  return had.value_or(true);
}

void MidiPort::close() {
  // The port goes with its whole client: see jackClientGate.h.
  if (portOpen_) closeClient();
}
