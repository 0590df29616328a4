// The About screen.

#include "ofApp.h"

void ofApp::drawAbout() {}

void ofApp::aboutClicked(int x, int y) {}
