/*
 * Records incoming JACK MIDI into a one-writer, one-reader ring. process() runs record() on the
 * process thread, which copies each message of one to three bytes into a slot and publishes it by
 * storing written_ with release. take() on the test's thread reads up to that count with acquire,
 * then hands the slots back by storing read_. The constructor registers the port and sets the
 * callback before activating, because the callback reads port_.
 */
#include "jack_midi_recorder.h"

#include <jack/midiport.h>

#include <chrono>
#include <thread>

#include "in_process_jack.h"

JackMidiRecorder::JackMidiRecorder(const char* clientName) {
  client_ = openInProcessJackClient(clientName, JackNoStartServer);
  if (!client_) return;
  port_ = jack_port_register(client_, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
  // Any failure leaves port_ null so ok() is false, while the client stays open for the destructor
  // to close.
  if (!port_ || jack_set_process_callback(client_, &JackMidiRecorder::process, this) != 0 ||
      jack_activate(client_) != 0) {
    port_ = nullptr;
  }
}

JackMidiRecorder::~JackMidiRecorder() {
  if (!client_) return;
  closeInProcessJackClient(client_);
}

int JackMidiRecorder::process(jack_nframes_t frames, void* arg) {
  JackMidiRecorder& self = *static_cast<JackMidiRecorder*>(arg);
  self.record(frames);
  self.cycles_.ended();
  return 0;
}

void JackMidiRecorder::record(jack_nframes_t frames) {
  void* buffer = jack_port_get_buffer(port_, frames);
  const uint32_t count = jack_midi_get_event_count(buffer);
  size_t written = written_.load(std::memory_order_relaxed);
  for (uint32_t i = 0; i < count; ++i) {
    jack_midi_event_t event;
    // A slot holds three bytes, so empty events and longer ones are skipped rather than cut short.
    if (jack_midi_event_get(&event, buffer, i) != 0 || event.size == 0 || event.size > 3) continue;
    // Full: the test takes far too seldom; what does not fit is lost.
    if (written - read_.load(std::memory_order_acquire) >= kSlots) break;
    // Counters only grow and wrap only here: written 4097 lands in slot 1.
    Slot& slot = slots_[written % kSlots];
    slot.size = static_cast<unsigned char>(event.size);
    for (size_t b = 0; b < event.size; ++b) slot.bytes[b] = event.buffer[b];
    written_.store(++written, std::memory_order_release);
  }
}

bool JackMidiRecorder::connectFrom(const std::string& sourcePort) {
  return ok() && jack_connect(client_, sourcePort.c_str(), jack_port_name(port_)) == 0;
}

std::vector<JackMidiRecorder::Message> JackMidiRecorder::take() {
  std::vector<Message> messages;
  const size_t written = written_.load(std::memory_order_acquire);
  for (size_t at = read_.load(std::memory_order_relaxed); at < written; ++at) {
    const Slot& slot = slots_[at % kSlots];
    messages.emplace_back(slot.bytes.begin(), slot.bytes.begin() + slot.size);
  }
  read_.store(written, std::memory_order_release);
  return messages;
}

std::vector<JackMidiRecorder::Message> JackMidiRecorder::takeAfter(size_t count) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  const auto waiting = [&] { return written_.load(std::memory_order_acquire) - read_.load(std::memory_order_relaxed); };
  while (waiting() < count && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Counted from when the messages are seen, four more cycles let later arrivals land before
  // take().
  cycles_.waitFor(4);
  return take();
}
