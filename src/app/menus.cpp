// The main menu bar and the quick start guide.

#include "ofApp.h"

void ofApp::drawMainMenuBar() {}

void ofApp::openQSG() {}
