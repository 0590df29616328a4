// MIDI output: a note that follows the crossfader and pitch bend that follows the record.

#include "ofApp.h"

void ofApp::sendMidiOutput() {}
