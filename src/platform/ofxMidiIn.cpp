#include "ofxMidiIn.h"

#include <algorithm>
#include <cerrno>

#include "midiPorts.h"
#include "platformLog.h"

namespace {
const char* const kModule = "ofxMidiIn";
const char* const kOwnPortName = "in";
}  // namespace

ofxMidiIn::ofxMidiIn(const std::string& clientName) {
  sem_init(&wake_, 0, 0);
  delivery_ = std::thread(&ofxMidiIn::deliverMessages, this);
  try {
    midi_ = std::make_unique<RtMidiIn>(midiApiToUse(), clientName);
    logMidiErrors(*midi_, kModule);
    midi_->setCallback(&ofxMidiIn::onReceived, this);
  } catch (const std::exception& e) {
    platformLog(PlatformLogLevel::error, kModule, std::string("cannot start MIDI input: ") + e.what());
    midi_.reset();
  }
}

ofxMidiIn::~ofxMidiIn() {
  midi_.reset();  // first, so nothing is queued any more
  stopping_.store(true);
  sem_post(&wake_);
  delivery_.join();
  sem_destroy(&wake_);
}

unsigned int ofxMidiIn::getNumInPorts() { return static_cast<unsigned int>(getInPortList().size()); }

std::string ofxMidiIn::getInPortName(unsigned int portNumber) {
  const std::vector<std::string> ports = getInPortList();
  return portNumber < ports.size() ? ports[portNumber] : std::string();
}

std::vector<std::string> ofxMidiIn::getInPortList() { return listMidiPorts(midi_.get(), kModule); }

void ofxMidiIn::listInPorts() { logMidiPorts(getInPortList(), kModule); }

bool ofxMidiIn::openPort(unsigned int portNumber) {
  closePort();
  const unsigned int count = getNumInPorts();
  if (portNumber >= count) {
    platformLog(PlatformLogLevel::error, kModule,
                "no input port " + std::to_string(portNumber) + " (" + std::to_string(count) + " ports)");
    return false;
  }
  return openMidiPort(midi_.get(), portNumber, kOwnPortName, kModule);
}

bool ofxMidiIn::openPort(const std::string& portName) {
  const int index = findMidiPort(getInPortList(), portName);
  if (index < 0) {
    closePort();
    platformLog(PlatformLogLevel::error, kModule, "no input port named \"" + portName + "\"");
    return false;
  }
  return openPort(static_cast<unsigned int>(index));
}

void ofxMidiIn::closePort() { closeMidiPort(midi_.get(), kModule); }

bool ofxMidiIn::isOpen() const { return midi_ && midi_->isPortOpen(); }

void ofxMidiIn::ignoreTypes(bool midiSysex, bool midiTiming, bool midiSense) {
  if (midi_) midi_->ignoreTypes(midiSysex, midiTiming, midiSense);
}

void ofxMidiIn::addListener(ofxMidiListener* listener) {
  std::lock_guard<std::mutex> lock(listenersMutex_);
  if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) listeners_.push_back(listener);
}

void ofxMidiIn::removeListener(ofxMidiListener* listener) {
  std::lock_guard<std::mutex> lock(listenersMutex_);
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void ofxMidiIn::onReceived(double /*timeStamp*/, std::vector<unsigned char>* message, void* self) {
  ofxMidiIn& input = *static_cast<ofxMidiIn*>(self);
  if (!message || message->empty()) return;
  if (input.queue_.push(message->data(), message->size())) {
    sem_post(&input.wake_);
  } else {
    input.dropped_.fetch_add(1, std::memory_order_relaxed);
  }
}

void ofxMidiIn::deliverMessages() {
  std::vector<unsigned char> bytes;
  for (;;) {
    while (sem_wait(&wake_) != 0 && errno == EINTR) {
    }
    if (stopping_.load()) return;
    while (queue_.pop(bytes)) {
      ofxMidiMessage message(bytes.data(), bytes.size());
      std::lock_guard<std::mutex> lock(listenersMutex_);
      for (ofxMidiListener* listener : listeners_) listener->newMidiMessage(message);
    }
    if (const unsigned int dropped = dropped_.exchange(0, std::memory_order_relaxed)) {
      platformLog(PlatformLogLevel::warning, kModule,
                  std::to_string(dropped) + " messages dropped: the listeners fell behind");
    }
  }
}
