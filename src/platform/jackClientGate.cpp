#include "jackClientGate.h"

#include <dlfcn.h>
#include <jack/jack.h>

#include <array>
#include <cstdarg>
#include <deque>

namespace {
thread_local int closingWholeClients = 0;
thread_local std::atomic<bool>* watchingNewClients = nullptr;

void raise(void* loss) { static_cast<std::atomic<bool>*>(loss)->store(true); }
void countLoss(void*) { jackServerLossTold(); }

std::atomic<unsigned int> serverLossesTold{0};
unsigned int lossesAtLastOpening = 0;  // guarded by the gate
std::atomic<unsigned int> generation{0};  // changed with the gate held
}  // namespace

void JackClientGate::lock() {
  std::unique_lock<std::mutex> lock(mutex_);
  const std::thread::id self = std::this_thread::get_id();
  freed_.wait(lock, [&] { return holds_ == 0 || holder_ == self; });
  holder_ = self;
  ++holds_;
}

bool JackClientGate::try_lock_for(std::chrono::milliseconds wait) {
  std::unique_lock<std::mutex> lock(mutex_);
  const std::thread::id self = std::this_thread::get_id();
  if (!freed_.wait_for(lock, wait, [&] { return holds_ == 0 || holder_ == self; })) return false;
  holder_ = self;
  ++holds_;
  return true;
}

void JackClientGate::unlock() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (--holds_ > 0) return;
    holder_ = std::thread::id();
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

unsigned int jackClientGeneration() { return generation.load(); }

void jackServerLossTold() { serverLossesTold.fetch_add(1); }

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

// Stands in for libjack's own for the whole program and calls it; see jackClientGeneration. The extra
// arguments are passed on as libjack reads them: one text for each of these options, in this order.
extern "C" jack_client_t* jack_client_open(const char* name, jack_options_t options, jack_status_t* status, ...) {
  using Open = jack_client_t* (*)(const char*, jack_options_t, jack_status_t*, ...);
  static const auto libjackOpen = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "jack_client_open"));
  if (libjackOpen == nullptr) return nullptr;
  std::array<const char*, 4> extra{};
  va_list arguments;
  va_start(arguments, status);
  size_t taken = 0;
  for (const int option : {JackServerName, JackLoadName, JackLoadInit, JackSessionID}) {
    if ((options & option) != 0) extra[taken++] = va_arg(arguments, const char*);
  }
  va_end(arguments);
  const unsigned int losses = serverLossesTold.load();
  if (losses != lossesAtLastOpening) {
    lossesAtLastOpening = losses;
    generation.fetch_add(1);
  }
  jack_client_t* client = libjackOpen(name, options, status, extra[0], extra[1], extra[2], extra[3]);
  // Every client counts its server's loss, whether or not its owner asks to be told: the owner's own
  // callback, registered later, takes this one's place and is counted the same way. Registered with
  // libjack directly: it needs no place of jackShutdownGuard.cpp's.
  using OnShutdown = void (*)(jack_client_t*, JackShutdownCallback, void*);
  static const auto libjackOnShutdown = reinterpret_cast<OnShutdown>(dlsym(RTLD_NEXT, "jack_on_shutdown"));
  if (client != nullptr && libjackOnShutdown != nullptr) libjackOnShutdown(client, countLoss, nullptr);
  return client;
}
