/*
 * Records the name of each client a JACK server registers: the constructor opens a watcher and
 * sets its callback before activating it, and the notification thread appends names under the
 * mutex that names() and count() also take.
 */
#include "jack_client_registrations.h"

#include <algorithm>

JackClientRegistrations::JackClientRegistrations()
    : client_(openInProcessJackClient("registrations", JackNoStartServer)) {
  if (!client_) return;
  jack_set_client_registration_callback(client_.get(), &JackClientRegistrations::registered, this);
  if (jack_activate(client_.get()) != 0) client_.reset();
}

std::vector<std::string> JackClientRegistrations::names() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return names_;
}

long JackClientRegistrations::count(const std::string& name) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return std::count(names_.begin(), names_.end(), name);
}

void JackClientRegistrations::registered(const char* name, int added, void* watcher) {
  // Removals are ignored, so a name that registers again after closing is counted twice.
  if (!added) return;
  auto& self = *static_cast<JackClientRegistrations*>(watcher);
  const std::lock_guard<std::mutex> lock(self.mutex_);
  self.names_.emplace_back(name);
}
