// The real program with additions for end-to-end tests: once the main screen has run for half a
// second, capture starts through the member the SPACE key calls, and a log line says so. SIGUSR1 clears
// the history on the next frame through the member the session bar's clear button calls. Once the file
// named by CUTGRAPH_PAUSE_FILE exists, capture pauses the same way; when the frames have trimmed the
// history back to its kept length, the frame after next logs "picture settled". A screenshot taken then
// shows the whole capture, however slowly frames ran on a busy machine while the recording was fed
// (each frame trims at most 100 entries, so a slow main thread draws a window that lags behind the
// newest entries).

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app_on_screen.h"
#include "ofApp.h"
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
    if (appState != kMainScreen) return;
    if (!captureStarted) {
      if (++mainFrames < 30) return;
      togglePause();
      captureStarted = true;
      ofLogNotice() << "capture started";
    } else if (!pauseAsked) {
      const char* pauseFile = std::getenv("CUTGRAPH_PAUSE_FILE");
      if (!pauseFile || !std::filesystem::exists(pauseFile)) return;
      togglePause();
      pauseAsked = true;
      ofLogNotice() << "capture paused";
    } else if (framesSinceSettled >= 0) {
      if (++framesSinceSettled == 2) ofLogNotice() << "picture settled";
    } else {
      if (positionData.size() <= keptHistory()) framesSinceSettled = 0;
    }
  }

 private:
  int mainFrames = 0;
  bool captureStarted = false;
  bool pauseAsked = false;
  int framesSinceSettled = -1;  // -1 until the history is back at its kept length
};

}  // namespace

int main() {
  std::signal(SIGUSR1, [](int) { clearRequested = 1; });
  return runOnScreen([] { return std::make_shared<CapturingApp>(); });
}
