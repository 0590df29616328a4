// The real program with two additions for end-to-end tests: once the main screen has run for half a
// second, capture starts through the member the SPACE key calls, and SIGUSR1 clears the history on the
// next frame through the member the session bar's clear button calls. Log lines say when.

#include <csignal>

#include "ofApp.h"
#include "on_screen_app.h"
#include "ofLog.h"

namespace {

volatile std::sig_atomic_t clearRequested = 0;

class CapturingApp : public ofApp {
 public:
  void update() override {
    ofApp::update();
    if (clearRequested) {
      clearRequested = 0;
      nukePartialData();
      ofLogNotice() << "history cleared";
    }
    if (appState != kMainScreen || captureStarted || ++mainFrames < 30) return;
    togglePause();
    captureStarted = true;
    ofLogNotice() << "capture started";
  }

 private:
  int mainFrames = 0;
  bool captureStarted = false;
};

}  // namespace

int main() {
  std::signal(SIGUSR1, [](int) { clearRequested = 1; });
  return runOnScreen<CapturingApp>();
}
