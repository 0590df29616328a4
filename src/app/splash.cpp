#include "ofApp.h"
#include "ofAppRunner.h"
#include "ofElapsedTime.h"
#include "ofGraphics.h"
#include "ofLog.h"
#include "window_geometry.h"

namespace {

// The splash shows for more than this many milliseconds unless a press ends it first.
constexpr double kSplashMillis = 5000.0;

}  // namespace

void ofApp::drawSplash() {
  placeWindow(splashWindowGeometry(uiScale, ofGetScreenWidth()));

  splashWidth = splashImage.getWidth();
  splashHeight = splashImage.getHeight();
  imageScaleDiv = 1.0f / (uiScale / 10.0f);
  const float drawnWidth = splashWidth / imageScaleDiv;
  const float drawnHeight = splashHeight / imageScaleDiv;
  ofSetColor(255);
  splashImage.draw((ofGetWidth() - drawnWidth) / 2.0f, 0.0f, drawnWidth, drawnHeight);

  const double shownMillis = static_cast<double>(ofGetElapsedTimeMillis()) - splashStartMillis;
  if (splashTimerActive && shownMillis > kSplashMillis) {
    // How long it stood since setup: a window that appeared late showed it for only part of that.
    ofLogNotice() << "splash ended by itself after " << static_cast<long>(shownMillis) << " ms";
    initAfterSettingsLoad();
    splashTimerActive = false;
  }
}
