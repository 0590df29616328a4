// The About screen.

#include "ofApp.h"

void ofApp::drawAbout() {}
