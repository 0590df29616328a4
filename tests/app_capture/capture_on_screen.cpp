// The real program with one addition for the end-to-end test of capture: once the main screen has run
// for half a second, capture starts through the member the SPACE key calls, and a log line says so.


#include "ofApp.h"
#include "on_screen_app.h"
#include "ofLog.h"

namespace {

class CapturingApp : public ofApp {
 public:
  void update() override {
    ofApp::update();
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

int main() { return runOnScreen<CapturingApp>(); }
