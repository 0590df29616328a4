// The session controls bar and the Info line under the curve.

#include "ofApp.h"

void ofApp::sessionInformation() {}

void ofApp::mainInfo() {}
