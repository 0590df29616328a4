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
  // The stream's and the MIDI input's callbacks use members that are about to go; exit() has
  // normally closed both already, and closing again is harmless.
  soundStream.close();
  midiIn.closePort();
  midiIn.removeListener(this);
}
