// Audio output: the beat loop and the scratch sample, live or replayed from the history.

#include "ofApp.h"

void ofApp::audioOut(float* output, int bufferSize, int nChannels) {}

void ofApp::setScratchCue(double cuePoint) {}

void ofApp::cueReset() {}

void ofApp::nudgeScratch(float amount) {}

void ofApp::startStopReplay() {}
