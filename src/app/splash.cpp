#include "ofApp.h"
#include "ofAppRunner.h"
#include "ofElapsedTime.h"
#include "ofGraphics.h"
#include "window_geometry.h"

bool ofApp::splashTimeIsUp(double startMillis, double nowMillis) { return nowMillis - startMillis > 5000.0; }

void ofApp::drawSplash() {
  placeWindow(splashWindowGeometry(uiScale, ofGetScreenWidth()));

  splashWidth = splashImage.getWidth();
  splashHeight = splashImage.getHeight();
  imageScaleDiv = 1.0f / (uiScale / 10.0f);
  const float drawnWidth = splashWidth / imageScaleDiv;
  const float drawnHeight = splashHeight / imageScaleDiv;
  ofSetColor(255);
  splashImage.draw((ofGetWidth() - drawnWidth) / 2.0f, 0.0f, drawnWidth, drawnHeight);

  if (splashTimerActive && splashTimeIsUp(splashStartMillis, static_cast<double>(ofGetElapsedTimeMillis()))) {
    initAfterSettingsLoad();
    splashTimerActive = false;
  }
}
