// The real program with one addition for the end-to-end test of the themes: once the main screen has
// run for a few frames, the history takes a fixed pattern of movement, crossfader cuts and beats, so
// the screen shows every colour of the theme, and a log line says so.

#include <cmath>
#include <memory>

#include "app_on_screen.h"
#include "ofApp.h"
#include "ofLog.h"

namespace {

class PatternApp : public ofApp {
 public:
  void update() override {
    ofApp::update();
    if (appState != kMainScreen || patternShown) return;
    // The pattern goes in after a few frames of the main screen and is drawn for a few more.
    if (++mainFrames == 10) showPattern();
    if (mainFrames < 20) return;
    patternShown = true;
    ofLogNotice() << "pattern shown";
  }

 private:
  // A slow wave, the crossfader open and closed for 150 entries each, a beat every 600 entries.
  void showPattern() {
    // No device opens on the test's display; the notice saying so would cover the panel checked.
    userNotices.clear();
    for (size_t i = 0; i < positionData.size(); ++i) {
      positionData.set(i, static_cast<float>(300.0 * std::sin(static_cast<double>(i) * 2.0 * M_PI / 1500.0)));
      velocityData.set(i, 0.0f);
      xfaderData.set(i, (i / 150) % 2 ? 127 : 0);
    }
    for (size_t i = 0; i < beatGridData.size(); ++i) beatGridData.set(i, static_cast<float>((i / 600) % 4 + 1));
  }

  int mainFrames = 0;
  bool patternShown = false;
};

}  // namespace

int main() {
  return runOnScreen([] { return std::make_shared<PatternApp>(); });
}
