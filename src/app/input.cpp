// The user's keys, clicks and mouse wheel.

#include "ofApp.h"
#include "ofMath.h"

void ofApp::keyPressed(int key) {
  // The splash takes no keys (Escape still quits: the framework handles it).
  if (appState == kSplashScreen) return;
  if (key == ' ') togglePause();
  if (key == 's') {
    // All seven queues in step at the key press; the capture runs on while the dialog is open.
    HistorySnapshot copies;
    copyHistory(copies);
    saveSession(copies);
  }
  if (key == 'o') openSession();
}

void ofApp::mousePressed(int x, int y, int button) {
  // Any press anywhere ends the splash at once.
  if (appState == kSplashScreen) initAfterSettingsLoad();
}

void ofApp::mouseScrolled(ofMouseEventArgs& args) {
  vertCompress = ofClamp(vertCompress + args.scrollY / 10.0f, 0.0f, 3.0f);
}
