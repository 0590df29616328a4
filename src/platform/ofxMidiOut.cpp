/*
 * Builds channel messages from clamped arguments and writes them through the port's RtMidiOut
 * client, built by the maker for the chosen API. Every send goes through send, which leaves port
 * handling to MidiPort and only writes while a port is open.
 */
#include "ofxMidiOut.h"

#include <algorithm>

#include "ofxMidiMessage.h"
#include "ofLog.h"

namespace {

const char* const kModule = "ofxMidiOut";

unsigned char statusByte(MidiStatus status, int channel) {
  // The channel is clamped to 1..16 and stored as 0..15 in the low nibble: note on, channel 10
  // gives 0x90 | 9 = 0x99.
  return static_cast<unsigned char>(status | (std::clamp(channel, 1, 16) - 1));
}
// Values outside 0..127 are clamped, not masked: 200 becomes 127 and -5 becomes 0.
unsigned char dataByte(int value) { return static_cast<unsigned char>(std::clamp(value, 0, 127)); }

}  // namespace

ofxMidiOut::ofxMidiOut(const std::string& clientName) : port_(kModule, "output", "out") {
  port_.setMaker([clientName] { return std::make_unique<RtMidiOut>(midiApiToUse(), clientName); });
}

ofxMidiOut::~ofxMidiOut() = default;

unsigned int ofxMidiOut::getNumOutPorts() { return port_.count(); }

std::string ofxMidiOut::getOutPortName(unsigned int portNumber) { return port_.name(portNumber); }

std::vector<std::string> ofxMidiOut::getOutPortList() { return port_.list(); }
void ofxMidiOut::listOutPorts() { port_.logList(); }
bool ofxMidiOut::openPort(unsigned int portNumber) { return port_.open(portNumber); }
bool ofxMidiOut::openPort(const std::string& portName) { return port_.open(portName); }
bool ofxMidiOut::openVirtualPort(const std::string& portName) { return port_.openVirtual(portName); }
void ofxMidiOut::closePort() { port_.close(); }
bool ofxMidiOut::isOpen() const { return port_.isOpen(); }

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
  // Clamped, then split low seven bits first: 8192 goes out as 0x00 0x40, and 20000 becomes 16383,
  // sent as 0x7F 0x7F.
  const int bend = std::clamp(value, 0, 16383);
  send({statusByte(MIDI_PITCH_BEND, channel), static_cast<unsigned char>(bend & 0x7F),
        static_cast<unsigned char>(bend >> 7)});
}

void ofxMidiOut::send(std::initializer_list<unsigned char> bytes) {
  // Like the MIDI library: nothing goes out while no port is open.
  if (!port_.isOpen()) return;
  // Queued for the server's next cycle, without waiting; dropped while the client is busy with the
  // server, which has then stopped answering.
  port_.useClientNow([&](RtMidi& midi) {
    try {
      // The cast holds because this port's maker builds only RtMidiOut clients.
      static_cast<RtMidiOut&>(midi).sendMessage(bytes.begin(), bytes.size());
    } catch (const std::exception& e) {
      // A send error is logged and not rethrown, so callers of the send methods never see it.
      ofLogError(kModule, std::string("sending: ") + e.what());
    }
  });
}
