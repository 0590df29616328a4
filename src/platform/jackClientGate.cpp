#include "jackClientGate.h"

#include <dlfcn.h>
#include <jack/jack.h>

#include <deque>

namespace {
thread_local int closingWholeClients = 0;
thread_local std::atomic<bool>* watchingNewClients = nullptr;

void raise(void* loss) { static_cast<std::atomic<bool>*>(loss)->store(true); }
}  // namespace

void JackClientGate::lock() {
  std::unique_lock<std::mutex> lock(mutex_);
  freed_.wait(lock, [this] { return !held_; });
  held_ = true;
}

bool JackClientGate::try_lock_for(std::chrono::milliseconds wait) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!freed_.wait_for(lock, wait, [this] { return !held_; })) return false;
  held_ = true;
  return true;
}

void JackClientGate::unlock() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    held_ = false;
  }
  freed_.notify_one();
}

JackClientGate& jackClientGate() {
  // Never destroyed: a thread left waiting on a server that stopped answering may still take it
  // while the program's static objects go.
  static auto* const gate = new JackClientGate;
  return *gate;
}

JackClientGateHold holdJackClientGate() { return JackClientGateHold(jackClientGate(), jackAnswerWait(kJackGateWait)); }

JackClosingWholeClient::JackClosingWholeClient() { ++closingWholeClients; }
JackClosingWholeClient::~JackClosingWholeClient() { --closingWholeClients; }

std::atomic<bool>& newJackServerLossFlag() {
  // Never destroyed: libjack's thread of a client may raise a flag while the program's static objects
  // go (a server that stops as a test ends). A deque keeps each flag where it is as it grows.
  static auto* const guard = new std::mutex;
  static auto* const flags = new std::deque<std::atomic<bool>>;
  const std::lock_guard<std::mutex> lock(*guard);
  return flags->emplace_back(false);
}

JackWatchingNewClients::JackWatchingNewClients(std::atomic<bool>& loss) { watchingNewClients = &loss; }
JackWatchingNewClients::~JackWatchingNewClients() { watchingNewClients = nullptr; }

void jackRaiseOnServerLoss(jack_client_t* client, std::atomic<bool>& loss) { jack_on_shutdown(client, raise, &loss); }

// Stands in for libjack's own for the whole program and calls it; see JackWatchingNewClients.
extern "C" int jack_activate(jack_client_t* client) {
  using Activate = int (*)(jack_client_t*);
  static const auto libjackActivate = reinterpret_cast<Activate>(dlsym(RTLD_NEXT, "jack_activate"));
  if (libjackActivate == nullptr) return -1;
  if (watchingNewClients != nullptr) jackRaiseOnServerLoss(client, *watchingNewClients);
  return libjackActivate(client);
}

// Stands in for libjack's own for the whole program and calls it; see JackClosingWholeClient.
extern "C" int jack_port_unregister(jack_client_t* client, jack_port_t* port) {
  using Unregister = int (*)(jack_client_t*, jack_port_t*);
  static const auto libjackUnregister = reinterpret_cast<Unregister>(dlsym(RTLD_NEXT, "jack_port_unregister"));
  if (libjackUnregister == nullptr) return -1;
  if (closingWholeClients > 0) jack_deactivate(client);
  return libjackUnregister(client, port);
}
