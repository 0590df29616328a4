// The Preferences window: its frame, tab bar and buttons; each tab has a file of its own.

#include "ofApp.h"

void ofApp::drawPreferencesWindow() {}
