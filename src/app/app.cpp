#include "ofApp.h"

namespace {

ofx::AbletonLink::Settings linkSessionSettings() {
  ofx::AbletonLink::Settings settings;
  settings.bpm = 120.0;
  settings.quantum = 4.0;
  settings.enableLink = true;
  settings.enableStartStopSync = true;
  return settings;
}

}  // namespace

ofApp::ofApp() : link(linkSessionSettings()) {}

ofApp::~ofApp() {
  // The stream's and the MIDI input's callbacks use members that are about to go, and the framework's
  // wheel and URL-response events outlive the object; exit() has normally closed the stream and the
  // input and removed the wheel listener already, and doing it again is harmless. A note still sounding
  // is ended before the MIDI output closes. The Link session goes last, so its notifications stop
  // reaching the object before its other members go.
  soundStream.close();
  closeMidiOutput();
  midiIn.closePort();
  midiIn.removeListener(this);
  ofRemoveListener(ofEvents().mouseScrolled, this, &ofApp::mouseScrolled, OF_EVENT_ORDER_AFTER_APP);
  ofRemoveListener(link.bpmChanged, this, &ofApp::bpmChanged, OF_EVENT_ORDER_AFTER_APP);
  ofRemoveListener(link.playStateChanged, this, &ofApp::playStateChanged, OF_EVENT_ORDER_AFTER_APP);
  ofRemoveListener(ofURLResponseEvent(), this, &ofApp::urlResponse, OF_EVENT_ORDER_AFTER_APP);
}
