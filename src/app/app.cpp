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
  // wheel event outlives the object; exit() has normally closed and removed all three already, and
  // doing it again is harmless. The Link session goes last, so its notifications stop reaching the
  // object before its other members go.
  soundStream.close();
  midiIn.closePort();
  midiIn.removeListener(this);
  ofRemoveListener(ofEvents().mouseScrolled, this, &ofApp::mouseScrolled, OF_EVENT_ORDER_AFTER_APP);
  ofRemoveListener(link.bpmChanged, this, &ofApp::bpmChanged, OF_EVENT_ORDER_AFTER_APP);
  ofRemoveListener(link.playStateChanged, this, &ofApp::playStateChanged, OF_EVENT_ORDER_AFTER_APP);
}
