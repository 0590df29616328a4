#pragma once
// MIDI output over RtMidi: lists and opens an output port and sends channel messages on it. Messages
// sent while no port is open are dropped. Under JACK a new connection carries data from one of the
// server's next cycles on, so what is sent at the very moment a port opens may not arrive. Main thread
// only.

#include <initializer_list>
#include <string>
#include <vector>

#include "midiPort.h"

class ofxMidiOut {
 public:
  explicit ofxMidiOut(const std::string& clientName = "ofxMidiOut Client");
  ~ofxMidiOut();
  ofxMidiOut(const ofxMidiOut&) = delete;
  ofxMidiOut& operator=(const ofxMidiOut&) = delete;
  // The client is made when first needed; this starts making it now, beside the caller's work.
  void makeClientAhead() { port_.startMaking(); }

  unsigned int getNumOutPorts();
  std::string getOutPortName(unsigned int portNumber);  // empty when there is no such port
  std::vector<std::string> getOutPortList();
  void listOutPorts();  // to the log

  // Each closes the open port first. A failure is logged and returns false, with no port open.
  bool openPort(unsigned int portNumber = 0);
  bool openPort(const std::string& portName);  // matched as ofxMidiIn::openPort matches
  // A port of the program's own, portName, that receivers connect to; it is not in the port list.
  bool openVirtualPort(const std::string& portName);
  // Under JACK, closing waits (about a second at most) until what was sent has left.
  void closePort();
  // After the JACK server has gone: see MidiPort::leaveJackServer. Open the port again afterwards.
  bool leaveJackServer() { return port_.leaveJackServer(); }
  bool isOpen() const;

  // Channels 1 to 16, data 0 to 127, pitch bend 0 to 16383 (8192 no bend); values outside are limited.
  void sendNoteOn(int channel, int pitch, int velocity);
  void sendNoteOff(int channel, int pitch, int velocity);
  void sendControlChange(int channel, int control, int value);
  void sendPitchBend(int channel, int value);

 private:
  void send(std::initializer_list<unsigned char> bytes);

  MidiPort port_;
};
