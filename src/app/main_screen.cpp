#include "ofApp.h"
#include "ofGraphics.h"

void ofApp::drawMain() {
  if (flashFrames > 0) --flashFrames;
  ofBackground(backgroundColor);
}
