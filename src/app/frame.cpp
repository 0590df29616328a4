// One frame of the main thread: update() then draw(). Each area adds its step here in frame order.

#include "ofApp.h"
#include "ofLog.h"

void ofApp::update() {
  finishAudioAtStartupOnceOpened();
  keepStreamAlive();
  watchMidiInput();
  trimHistory();
  takeScreenRequests();
  updateSaveFlash();
  updateVisibleSamples();
  refreshCurveColours();
  updateCrossfaderLabel();
  publishAudioOutputSettings();
  sendMidiOutput();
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
  bool drewMainPicture = false;
  switch (appState) {
    case kAboutScreen:
      drawAbout();
      break;
    case kLearnScreen:
      drawLearn();
      break;
    case kSplashScreen:
      // Without the splash the first frame leaves it at once and draws no picture.
      if (showSplash) {
        drawSplash();
      } else {
        initAfterSettingsLoad();
      }
      break;
    default:
      drawMain();
      drewMainPicture = true;
  }

  gui.begin();
  // Read again: the frame that skips the splash already shows the menu bar.
  if (appState != kSplashScreen) drawMainMenuBar();
  if (prefsOpen) drawPreferencesWindow();
  if (appState == kLearnScreen) drawReturnWindow();
  if (debugUIOpen) devDebugUI();
  if (appState == kMainScreen) {
    if (sessionPanelOpen) sessionInformation();
    // The bar may have left the main screen.
    if (appState == kMainScreen) mainInfo();
  }
  if (wizardShown()) setupWizard();
  if (newVersionAvailable) newVersionPopup();
  drawBriefNotice();
  drawNotices();
  gui.end();
  keepEscapeForTextFields();
  // Start-up is measured up to here: the main screen's first whole frame, picture and interface.
  if (drewMainPicture && !mainScreenShown) {
    mainScreenShown = true;
    ofLogNotice() << "main screen shown";
  }
}
