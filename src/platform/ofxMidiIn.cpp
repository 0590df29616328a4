#include "ofxMidiIn.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "ofLog.h"

namespace {
const char* const kModule = "ofxMidiIn";
}

ofxMidiIn::ofxMidiIn(const std::string& clientName) : port_(kModule, "input", "in") {
  delivery_ = std::thread(&ofxMidiIn::deliverMessages, this);
  port_.setMaker([inbox = inbox_, clientName] {
    auto midi = std::make_unique<RtMidiIn>(midiApiToUse(), clientName);
    midi->setCallback(&ofxMidiIn::onReceived, inbox.get());
    midi->ignoreTypes(inbox->ignoreSysex.load(), inbox->ignoreTiming.load(), inbox->ignoreSense.load());
    return midi;
  });
}

ofxMidiIn::~ofxMidiIn() {
  port_.stop();  // first, so nothing is queued any more
  stopping_.store(true);
  sem_post(&inbox_->wake);
  delivery_.join();
}

unsigned int ofxMidiIn::getNumInPorts() { return port_.count(); }

std::string ofxMidiIn::getInPortName(unsigned int portNumber) { return port_.name(portNumber); }

std::vector<std::string> ofxMidiIn::getInPortList() { return port_.list(); }
void ofxMidiIn::listInPorts() { port_.logList(); }
bool ofxMidiIn::openPort(unsigned int portNumber) {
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
  port_.withClient([=](RtMidi& midi) { static_cast<RtMidiIn&>(midi).ignoreTypes(midiSysex, midiTiming, midiSense); });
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
  Inbox& to = *static_cast<Inbox*>(inbox);
  if (!message || message->empty()) return;
  if (to.queue.push(message->data(), message->size())) {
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
  for (;;) {
    while (sem_wait(&inbox.wake) != 0 && errno == EINTR) {
    }
    if (stopping_.load()) return;
    while (inbox.queue.pop(bytes)) {
      // A running status or a message begun before a break does not carry over it.
      if (const unsigned int breaks = inbox.streamBreaks.load(); breaks != breaksSeen) {
        breaksSeen = breaks;
        stream_.reset();
      }
      for (const unsigned char byte : bytes) {
        const MidiByteStream::Message whole = stream_.take(byte);
        sysexDropped += whole.sysexDropped;
        if (whole.size == 0) continue;
        ofxMidiMessage message(whole.data, whole.size);
        std::lock_guard<std::mutex> lock(listenersMutex_);
        for (ofxMidiListener* listener : listeners_) listener->newMidiMessage(message);
      }
    }
    if (sysexDropped > 0) {
      ofLogWarning(kModule, std::to_string(std::exchange(sysexDropped, 0)) +
                                " system exclusive messages dropped: longer than " +
                                std::to_string(MidiByteStream::kMaxSysexBytes) + " bytes");
    }
    if (const unsigned int dropped = inbox.dropped.exchange(0, std::memory_order_relaxed)) {
      ofLogWarning(kModule,
                  std::to_string(dropped) + " messages dropped: the listeners fell behind");
    }
  }
}
