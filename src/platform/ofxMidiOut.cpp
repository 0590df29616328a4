#include "ofxMidiOut.h"

#include <algorithm>

#include "midiPorts.h"
#include "ofxMidiMessage.h"
#include "platformLog.h"

namespace {

const char* const kModule = "ofxMidiOut";
const char* const kOwnPortName = "out";

unsigned char statusByte(MidiStatus status, int channel) {
  return static_cast<unsigned char>(status | (std::clamp(channel, 1, 16) - 1));
}
unsigned char dataByte(int value) { return static_cast<unsigned char>(std::clamp(value, 0, 127)); }

}  // namespace

ofxMidiOut::ofxMidiOut(const std::string& clientName) {
  try {
    midi_ = std::make_unique<RtMidiOut>(midiApiToUse(), clientName);
    logMidiErrors(*midi_, kModule);
  } catch (const std::exception& e) {
    platformLog(PlatformLogLevel::error, kModule, std::string("cannot start MIDI output: ") + e.what());
    midi_.reset();
  }
}

ofxMidiOut::~ofxMidiOut() = default;

unsigned int ofxMidiOut::getNumOutPorts() { return static_cast<unsigned int>(getOutPortList().size()); }

std::string ofxMidiOut::getOutPortName(unsigned int portNumber) {
  const std::vector<std::string> ports = getOutPortList();
  return portNumber < ports.size() ? ports[portNumber] : std::string();
}

std::vector<std::string> ofxMidiOut::getOutPortList() { return listMidiPorts(midi_.get(), kModule); }

void ofxMidiOut::listOutPorts() { logMidiPorts(getOutPortList(), kModule); }

bool ofxMidiOut::openPort(unsigned int portNumber) {
  closePort();
  const unsigned int count = getNumOutPorts();
  if (portNumber >= count) {
    platformLog(PlatformLogLevel::error, kModule,
                "no output port " + std::to_string(portNumber) + " (" + std::to_string(count) + " ports)");
    return false;
  }
  return openMidiPort(midi_.get(), portNumber, kOwnPortName, kModule);
}

bool ofxMidiOut::openPort(const std::string& portName) {
  const int index = findMidiPort(getOutPortList(), portName);
  if (index < 0) {
    closePort();
    platformLog(PlatformLogLevel::error, kModule, "no output port named \"" + portName + "\"");
    return false;
  }
  return openPort(static_cast<unsigned int>(index));
}

void ofxMidiOut::closePort() { closeMidiPort(midi_.get(), kModule); }

bool ofxMidiOut::isOpen() const { return midi_ && midi_->isPortOpen(); }

void ofxMidiOut::sendNoteOn(int channel, int pitch, int velocity) {
  send({statusByte(MIDI_NOTE_ON, channel), dataByte(pitch), dataByte(velocity)});
}

void ofxMidiOut::sendNoteOff(int channel, int pitch, int velocity) {
  send({statusByte(MIDI_NOTE_OFF, channel), dataByte(pitch), dataByte(velocity)});
}

void ofxMidiOut::sendControlChange(int channel, int control, int value) {
  send({statusByte(MIDI_CONTROL_CHANGE, channel), dataByte(control), dataByte(value)});
}

void ofxMidiOut::sendPitchBend(int channel, int value) {
  const int bend = std::clamp(value, 0, 16383);
  send({statusByte(MIDI_PITCH_BEND, channel), static_cast<unsigned char>(bend & 0x7F),
        static_cast<unsigned char>(bend >> 7)});
}

void ofxMidiOut::send(std::initializer_list<unsigned char> bytes) {
  if (!isOpen()) return;
  try {
    midi_->sendMessage(bytes.begin(), bytes.size());
  } catch (const std::exception& e) {
    platformLog(PlatformLogLevel::error, kModule, std::string("sending: ") + e.what());
  }
}
