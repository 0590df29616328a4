// JACK runs a client's shutdown callback on the client's own thread, which JACK cancels asynchronously
// when the client is closed. RtAudio's stream, on losing its server, starts a thread that closes the
// client and, still inside the callback, writes a line to std::cerr: a cancel that lands inside the
// standard library's stream code ends the whole program (std::terminate). So every shutdown callback
// registered in this program runs with cancellation held off; a cancel that came meanwhile takes
// effect as the callback returns, where JACK's thread ends as it always does.
//
// This definition stands in for libjack's own for the whole program (RtAudio's calls included) and
// registers through it.

#include <dlfcn.h>
#include <jack/jack.h>
#include <pthread.h>

#include <array>
#include <cstddef>
#include <mutex>

#include "jackClientGate.h"

namespace {

struct Registration {
  JackShutdownCallback callback = nullptr;
  void* arg = nullptr;
};

// A registration's callback must be kept until its client is closed, which JACK does not tell. The
// program holds a handful of clients at a time, so a place is reused only after kPlaces registrations
// that came later.
constexpr size_t kPlaces = 64;
std::array<Registration, kPlaces> registrations;
size_t nextPlace = 0;
std::mutex registrationsGuard;  // registrations and nextPlace; never held while a callback runs

void runWithoutCancellation(void* place) {
  Registration registration;
  {
    const std::lock_guard<std::mutex> lock(registrationsGuard);
    registration = *static_cast<Registration*>(place);
  }
  int previous = PTHREAD_CANCEL_ENABLE;
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &previous);
  jackServerLossTold();
  if (registration.callback != nullptr) registration.callback(registration.arg);
  pthread_setcancelstate(previous, nullptr);
}

}  // namespace

extern "C" void jack_on_shutdown(jack_client_t* client, JackShutdownCallback callback, void* arg) {
  using Register = void (*)(jack_client_t*, JackShutdownCallback, void*);
  static const auto libjackRegister = reinterpret_cast<Register>(dlsym(RTLD_NEXT, "jack_on_shutdown"));
  if (libjackRegister == nullptr) return;
  Registration* place = nullptr;
  {
    const std::lock_guard<std::mutex> lock(registrationsGuard);
    place = &registrations[nextPlace++ % kPlaces];
    *place = {callback, arg};
  }
  libjackRegister(client, runWithoutCancellation, place);
}
