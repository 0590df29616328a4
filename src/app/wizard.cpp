// The setup wizard and its table of mixer presets.

#include "ofApp.h"

void ofApp::setupPresetData() {}

void ofApp::setupWizard() {}
