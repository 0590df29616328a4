// The MIDI-learn screen and its Return window.

#include "ofApp.h"

void ofApp::drawLearn() {}

void ofApp::drawReturnWindow() {}
