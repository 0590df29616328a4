// The real program with one addition for the end-to-end test of the screens: once the main screen has
// run for a moment, it shows each page of the setup wizard, the About screen and the MIDI-learn screen
// in turn, each for a while, then quits. A log line names each scene once two frames of it have been
// drawn (of a wizard page, two that show it); the next scene comes once the file named by
// CUTGRAPH_SCENE_TAKEN_FILE exists (the test's screenshot is taken), which the program then removes: on
// a busy machine the scenes never run ahead of the screenshots.

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <imgui_internal.h>

#include "app_on_screen.h"
#include "ofApp.h"
#include "ofAppRunner.h"
#include "ofElapsedTime.h"
#include "ofLog.h"

namespace {

constexpr uint64_t kSceneMillis = 3000;

struct Scene {
  std::string name;
  std::function<void(ofApp&)> show;
  // The scene lasts until the user has read every notice (the test presses Escape for each).
  bool untilNoticesRead = false;
};

std::function<void(ofApp&)> wizardPage(int step) {
  return [step](ofApp& app) {
    app.wizardStep = step;
    app.wizardOpen = true;
  };
}

const std::vector<Scene>& scenes() {
  static const std::vector<Scene> all{
      {"wizard_page_1", wizardPage(1)},
      {"wizard_page_-1", wizardPage(-1)},
      {"wizard_page_2", wizardPage(2)},
      {"wizard_page_3", wizardPage(3)},
      {"wizard_page_4",
       [](ofApp& app) {
         app.pickList_current = 1;
         wizardPage(4)(app);
       }},
      {"wizard_page_-2", wizardPage(-2)},
      {"wizard_page_-3", wizardPage(-3)},
      {"wizard_page_-4", wizardPage(-4)},
      {"wizard_page_5", wizardPage(5)},
      {"wizard_page_6", wizardPage(6)},
      {"wizard_page_7",
       [](ofApp& app) {
         app.wizardPolarityUntested = true;
         wizardPage(7)(app);
       }},
      {"wizard_page_8", wizardPage(8)},
      // A mixer that is not plugged in, chosen as the wizard chooses it: what went wrong is told while
      // the wizard's last page says all went well. Older notices are out of the way first.
      {"wizard_missing_mixer",
       [](ofApp& app) {
         app.userNotices.clear();
         app.audioDeviceName = "Rane Seventy-Two Audio";
         app.openAudioDevice();
         app.midiDeviceName = "Seventy-Two";
         app.openMidiPort();
         wizardPage(7)(app);
       },
       true},
      {"about", [](ofApp& app) { app.aboutRequest = 1; }},
      {"learn",
       [](ofApp& app) {
         app.pitchBendEnabled = true;
         app.learnRequest = 1;
       }},
  };
  return all;
}

class ScreensApp : public ofApp {
 public:
  void update() override {
    ofApp::update();
    if (appState == kSplashScreen) return;
    const uint64_t now = ofGetElapsedTimeMillis();
    if (nextSceneAt == 0) nextSceneAt = now + kSceneMillis;
    if (now < nextSceneAt) return;
    // A scene that raises notices waits, once drawn, until the user has read them all.
    if (framesOfScene < 0 && scene > 0 && scenes()[scene - 1].untilNoticesRead && !noticesRead) {
      if (!userNotices.empty()) return;
      // The page as it is without them, until its screenshot is taken.
      noticesRead = true;
      ofLogNotice() << "notices read";
      return;
    }
    if (!lastSceneTaken()) return;
    // A page change closes the wizard's popup for a frame, so it opens centred on the new page as a
    // press of its buttons does.
    wizardOpen = false;
    if (scene == scenes().size()) {
      ofExit(0);
      return;
    }
    if (!closedForScene) {
      closedForScene = true;
      return;
    }
    closedForScene = false;
    noticesRead = false;
    scenes()[scene].show(*this);
    ++scene;
    framesOfScene = 0;
    nextSceneAt = now + kSceneMillis;
  }

  void draw() override {
    ofApp::draw();
    if (framesOfScene < 0) return;
    // The wizard's page is a popup that stays hidden for its first frames while it sizes itself: the
    // frames of a page count from the first that shows it.
    if (wizardOpen && !wizardShown()) return;
    if (++framesOfScene < 2) return;
    ofLogNotice() << "scene " << scenes()[scene - 1].name;
    framesOfScene = -1;
    awaitingScreenshot = true;
  }

 private:
  static bool wizardShown() {
    const ImGuiWindow* window = ImGui::FindWindowByName("Setup Wizard");
    return window != nullptr && window->Active && !window->Hidden;
  }

  // False while the scene shown last is being drawn or waits for its screenshot.
  bool lastSceneTaken() {
    if (framesOfScene >= 0) return false;
    if (!awaitingScreenshot) return true;
    const char* taken = std::getenv("CUTGRAPH_SCENE_TAKEN_FILE");
    std::error_code error;
    if (taken && !std::filesystem::remove(taken, error)) return false;
    awaitingScreenshot = false;
    return true;
  }

  uint64_t nextSceneAt = 0;
  size_t scene = 0;
  bool closedForScene = false;
  int framesOfScene = -1;  // frames drawn of the scene shown last, until its log line; -1 after
  bool awaitingScreenshot = false;
  bool noticesRead = false;
};

}  // namespace

int main() {
  return runOnScreen([] { return std::make_shared<ScreensApp>(); });
}
