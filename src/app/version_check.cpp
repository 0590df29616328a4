// The check for a newer published version and its notice.

#include "ofApp.h"

void ofApp::checkForLatestVersion() {}

void ofApp::newVersionPopup() {}
