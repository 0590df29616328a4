// The Preferences window's MIDI tab.

#include "ofApp.h"

void ofApp::midiPreferences() {}
