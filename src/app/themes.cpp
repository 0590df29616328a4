// Theme presets, the interface style and the disabled look of buttons.

#include "ofApp.h"

void ofApp::setUITheme() {}

void ofApp::setCGtheme() {}

void ofApp::disableButton(bool disabled, float r, float g, float b, float a) {}
