// The Preferences window's Audio tab.

#include "ofApp.h"

void ofApp::audioPreferences() {}
