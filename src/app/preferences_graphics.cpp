// The Preferences window's Graphics tab.

#include "ofApp.h"

void ofApp::graphicPreferences() {}
