/*
 * Carries MIDI bytes from a client's receiving thread to the listeners through a queue and a
 * delivery thread. The port's maker builds either a JACK input, which calls queueBytes directly,
 * or an RtMidi input, which reaches it through onReceived; both push into the shared inbox and
 * post its semaphore. deliverMessages wakes, drains the queue, frames the bytes into whole
 * messages with its byte stream, filters the ignored kinds and calls the listeners under their
 * mutex. Opening, closing or losing bytes advances streamBreaks so the framer starts afresh.
 */
#include "ofxMidiIn.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "jackMidiIn.h"
#include "midiIgnoredKinds.h"
#include "ofLog.h"
#include "ofStringUtils.h"

namespace {
const char* const kModule = "ofxMidiIn";
}

ofxMidiIn::ofxMidiIn(const std::string& clientName) : port_(kModule, "input", "in") {
  delivery_ = std::thread(&ofxMidiIn::deliverMessages, this);
  // The maker captures the inbox's shared_ptr by value and never this, so a client it builds does
  // not depend on this object.
  port_.setMaker([inbox = inbox_, clientName] {
    // RtMidi's JACK input holds back every event after a system exclusive that is never ended: ours
    // hands on the bytes as they come, and the delivery thread frames them.
    if (midiApiToUse() == RtMidi::UNIX_JACK) {
      return MidiPort::own(std::make_unique<JackMidiIn>(clientName, &ofxMidiIn::queueBytes, inbox.get()));
    }
    auto midi = std::make_unique<RtMidiIn>(midiApiToUse(), clientName);
    midi->setCallback(&ofxMidiIn::onReceived, inbox.get());
    midi->ignoreTypes(inbox->ignoreSysex.load(), inbox->ignoreTiming.load(), inbox->ignoreSense.load());
    return MidiPort::own(std::move(midi));
  });
}

ofxMidiIn::~ofxMidiIn() {
  port_.stop();  // first, so nothing is queued any more
  // Set before the post so that the woken delivery thread sees it and returns instead of draining
  // the queue again.
  stopping_.store(true);
  sem_post(&inbox_->wake);
  delivery_.join();
}

unsigned int ofxMidiIn::getNumInPorts() { return port_.count(); }

std::string ofxMidiIn::getInPortName(unsigned int portNumber) { return port_.name(portNumber); }

std::vector<std::string> ofxMidiIn::getInPortList() { return port_.list(); }
void ofxMidiIn::listInPorts() { port_.logList(); }
bool ofxMidiIn::openPort(unsigned int portNumber) {
  // Advanced before the port changes, so bytes of the old port still queued are not framed
  // together with the new port's.
  inbox_->streamBreaks.fetch_add(1);
  return port_.open(portNumber);
}
bool ofxMidiIn::openPort(const std::string& portName) {
  inbox_->streamBreaks.fetch_add(1);
  return port_.open(portName);
}
void ofxMidiIn::closePort() {
  inbox_->streamBreaks.fetch_add(1);
  port_.close();
}
bool ofxMidiIn::isOpen() const { return port_.isOpen(); }

void ofxMidiIn::ignoreTypes(bool midiSysex, bool midiTiming, bool midiSense) {
  // Kept first: a client made later, or being made now, reads them.
  inbox_->ignoreSysex = midiSysex;
  inbox_->ignoreTiming = midiTiming;
  inbox_->ignoreSense = midiSense;
  // RtMidi's input also drops them before they are queued; JACK's input leaves that to the delivery thread.
  port_.withClient([=](RtMidi& midi) {
    if (auto* rtMidiIn = dynamic_cast<RtMidiIn*>(&midi)) rtMidiIn->ignoreTypes(midiSysex, midiTiming, midiSense);
  });
}

void ofxMidiIn::addListener(ofxMidiListener* listener) {
  std::lock_guard<std::mutex> lock(listenersMutex_);
  if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) listeners_.push_back(listener);
}

void ofxMidiIn::removeListener(ofxMidiListener* listener) {
  std::lock_guard<std::mutex> lock(listenersMutex_);
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void ofxMidiIn::onReceived(double /*timeStamp*/, std::vector<unsigned char>* message, void* inbox) {
  if (message && !message->empty()) queueBytes(message->data(), message->size(), inbox);
}

void ofxMidiIn::queueBytes(const unsigned char* bytes, size_t size, void* inbox) {
  Inbox& to = *static_cast<Inbox*>(inbox);
  // A full queue loses these bytes; counting a break makes the framer discard the partial message
  // they belonged to rather than join it to later bytes.
  if (to.queue.push(bytes, size)) {
    sem_post(&to.wake);
  } else {
    to.dropped.fetch_add(1, std::memory_order_relaxed);
    to.streamBreaks.fetch_add(1, std::memory_order_relaxed);
  }
}

void ofxMidiIn::deliverMessages() {
  std::vector<unsigned char> bytes;
  Inbox& inbox = *inbox_;
  unsigned int breaksSeen = inbox.streamBreaks.load();
  unsigned int sysexDropped = 0;
  unsigned int sysexCutShort = 0;
  for (;;) {
    // sem_wait is retried when a signal interrupts it; one wake-up may find several chunks, since
    // the inner loop drains the whole queue.
    while (sem_wait(&inbox.wake) != 0 && errno == EINTR) {
    }
    if (stopping_.load()) return;
    // Read once per wake-up, so a change made by ignoreTypes applies from the next batch on.
    const MidiIgnoredKinds ignored{inbox.ignoreSysex.load(), inbox.ignoreTiming.load(), inbox.ignoreSense.load()};
    while (inbox.queue.pop(bytes)) {
      // A running status or a message begun before a break does not carry over it.
      if (const unsigned int breaks = inbox.streamBreaks.load(); breaks != breaksSeen) {
        breaksSeen = breaks;
        stream_.reset();
      }
      for (const unsigned char byte : bytes) {
        // stream_ keeps its state between pops, so a message split over several queued chunks
        // still comes out whole; a zero size is passed over.
        const MidiByteStream::Message whole = stream_.take(byte);
        sysexDropped += whole.sysexDropped;
        sysexCutShort += whole.sysexCutShort;
        if (whole.size == 0 || ignored.ignores(whole.data[0])) continue;
        ofxMidiMessage message(whole.data, whole.size);
        // The lock is taken per message for the listener calls, which is what lets removeListener
        // wait for a call in progress to end.
        std::lock_guard<std::mutex> lock(listenersMutex_);
        for (ofxMidiListener* listener : listeners_) listener->newMidiMessage(message);
      }
    }
    // Counts are summed over one drained batch and logged afterwards, on this thread; exchange
    // resets each for the next batch.
    if (sysexDropped > 0) {
      ofLogWarning(kModule, std::to_string(std::exchange(sysexDropped, 0)) +
                                " system exclusive messages dropped: longer than " +
                                humanByteSize(MidiByteStream::kMaxSysexBytes));
    }
    if (sysexCutShort > 0) {
      ofLogWarning(kModule, std::to_string(std::exchange(sysexCutShort, 0)) +
                                " system exclusive messages dropped: another message began before their end");
    }
    if (const unsigned int dropped = inbox.dropped.exchange(0, std::memory_order_relaxed)) {
      ofLogWarning(kModule,
                  std::to_string(dropped) + " messages dropped: the listeners fell behind");
    }
  }
}
