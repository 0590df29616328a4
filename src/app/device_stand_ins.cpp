// Stand-ins for the MIDI input and Link steps that capture calls, until the device code lands with
// the real ones; this file goes when it does.

#include <cmath>

#include "ofApp.h"

void ofApp::crossfaderFromMessages() {}

void ofApp::jogWheelUpdate() {}

void ofApp::takeBeatWithinBar() {
  linkPhaseSnapshot = link.getPhase();
  beatMarker = static_cast<int>(std::floor(std::fmod(linkPhaseSnapshot, 4.0))) + 1;
}

void ofApp::takeTempoFromBeatLoop(double bpm) { gridBpm = static_cast<float>(bpm); }
