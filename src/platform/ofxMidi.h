#pragma once
// MIDI input and output with their listener and message types.

#include "ofxMidiIn.h"
#include "ofxMidiMessage.h"
#include "ofxMidiOut.h"
