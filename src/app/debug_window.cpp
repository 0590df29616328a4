// The Debug window.

#include "ofApp.h"

void ofApp::devDebugUI() {}
