// Saving the history to a session file and opening one, through the desktop's file dialogs.

#include "ofApp.h"

void ofApp::saveSession(const HistorySnapshot& copies) {}

void ofApp::openSession() {}
