// The Preferences window's Playback tab.

#include "ofApp.h"

void ofApp::playbackPreferences() {}
