// One frame of the main thread: update() then draw(). Each area adds its step here in frame order.

#include "ofApp.h"

void ofApp::update() {
  trimHistory();
  takeScreenRequests();
  updateSaveFlash();
  updateVisibleSamples();
  refreshCurveColours();
  updateCrossfaderLabel();
}

void ofApp::takeScreenRequests() {
  // About first, so that with both pending the MIDI-learn screen results.
  if (aboutRequest == 1) {
    appState = kAboutScreen;
    aboutRequest = 0;
  }
  if (learnRequest == 1) {
    appState = kLearnScreen;
    learnRequest = 0;
  }
}

void ofApp::draw() {
  if (appState == kSplashScreen) {
    // Without the splash the first frame leaves it at once and draws no picture.
    if (showSplash) {
      drawSplash();
    } else {
      initAfterSettingsLoad();
    }
  } else {
    drawMain();
  }

  gui.begin();
  gui.end();
}
