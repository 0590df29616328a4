// The real program with additions for the end-to-end test of the replay. Capture starts once the main
// screen has run for half a second. Then the test steers it with files in the folder named by
// CUTGRAPH_E2E_CONTROL, through the members the keys call:
//   "pause"        capture pauses; the view is scrolled so that its left edge is the first entry in which
//                  the record moves (a negative offset when that lies inside the newest view, which the
//                  cue takes as it is), and the crossfader entries from there on go to "crossfader.txt";
//   "replay"       once paused: any replay stopped, cue 1 and the replay, the recorded cuts ignored;
//   "replay-cuts"  the same with the cuts gating it.
// The two replays are taken away once done, so that the test can ask for either again (a take the
// server spoiled by skipping cycles). Each step logs a line. The beat loop is muted so that only the
// scratch sample sounds.

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app_on_screen.h"
#include "ofApp.h"
#include "ofLog.h"

namespace {

class ReplayingApp : public ofApp {
 public:
  explicit ReplayingApp(std::filesystem::path control) : control_(std::move(control)) {}

  void update() override {
    ofApp::update();
    if (appState != kMainScreen) return;
    beatVolume = 0.0f;
    publishAudioOutputSettings();
    if (step_ == Step::Waiting && ++mainFrames_ >= 30) {
      togglePause();
      next(Step::Capturing, "capture started");
    } else if (step_ == Step::Capturing && asked("pause")) {
      togglePause();
      scrollToMovement();
      next(Step::Paused, "capture paused");
    } else if (step_ == Step::Paused && taken("replay")) {
      replayFromCue(false);
      ofLogNotice() << "replay started";
    } else if (step_ == Step::Paused && taken("replay-cuts")) {
      replayFromCue(true);
      ofLogNotice() << "replay with cuts started";
    }
  }

 private:
  enum class Step { Waiting, Capturing, Paused };

  bool asked(const char* name) const { return std::filesystem::exists(control_ / name); }
  bool taken(const char* name) const { return std::filesystem::remove(control_ / name); }
  void next(Step step, const char* line) {
    step_ = step;
    ofLogNotice() << line;
  }

  void scrollToMovement() {
    const size_t n = pitchData.size();
    size_t first = 0;
    while (first < n && std::fabs(pitchData[first]) < 0.5f) ++first;
    scrollOffset = static_cast<int>(n) - visibleSamples.load() - static_cast<int>(first);
    std::ofstream out(control_ / "crossfader.txt");
    for (size_t i = first; i < n; ++i) out << xfaderData[i] << '\n';
  }

  void replayFromCue(bool cuts) {
    if (audioPlaying.load()) startStopReplay();
    xfaderCutsActive = cuts;
    // This frame's settings went out before this step: the replay must start with the switch as set.
    publishAudioOutputSettings();
    setScratchCue(scratchCuePoints[0]);
    startStopReplay();
  }

  std::filesystem::path control_;
  Step step_ = Step::Waiting;
  int mainFrames_ = 0;
};

}  // namespace

int main() {
  const char* control = std::getenv("CUTGRAPH_E2E_CONTROL");
  if (!control) return 2;
  return runOnScreen([control] { return std::make_shared<ReplayingApp>(control); });
}
