// The main menu bar and the quick start guide.
//
// Items that stand for a key call keyPressed with it, so they act under the same conditions as the key.
// Check marks bind the members directly: those the audio thread reads are settings-like members that
// update() publishes to it, except audioPlaying, which the replay itself writes and so is an atomic.

#include <string>

#include "ofApp.h"
#include "ofAppRunner.h"
#include "ofDataPath.h"
#include "ofLauncher.h"
#include "preferences_widgets.h"
#include "web_pages.h"

namespace {

// The guide's file in the data folder, installed with the other data files.
constexpr const char* kQuickStartGuide = "Quick Start Guide.pdf";

void fileMenu(ofApp& app) {
  if (!ImGui::BeginMenu("File")) return;
  if (ImGui::MenuItem("Open Session", "O")) app.openSession();
  if (ImGui::MenuItem("Save Session As...", "S")) app.keyPressed('s');
  ImGui::Separator();
  if (ImGui::MenuItem("Quit Cutgraph")) ofExit(0);
  ImGui::EndMenu();
}

void viewMenu(ofApp& app) {
  if (!ImGui::BeginMenu("View")) return;
  if (ImGui::BeginMenu("Layout Selection")) {
    // Shows the key only; the slider beside it is what chooses here.
    ImGui::MenuItem("Select Next Layout", "L");
    preferences::sliderInt("##label", &app.layout, settingRange(&ofApp::layout));
    ImGui::EndMenu();
  }
  ImGui::Separator();
  if (ImGui::MenuItem("Enter Full Screen", "F")) app.keyPressed('f');
  ImGui::Separator();
  // Does what its shortcut names: pauses or resumes capture, as SPACE does.
  if (ImGui::MenuItem("Pause Visualization", "SPACE")) app.keyPressed(' ');
  const bool paused = app.paused.load();
  if (ImGui::MenuItem("Move Back", "A", false, paused)) app.keyPressed('a');
  if (ImGui::MenuItem("Move Forward", "D", false, paused)) app.keyPressed('d');
  ImGui::Separator();
  ImGui::MenuItem("Session Controls & Info", "T", &app.sessionPanelOpen);
  ImGui::MenuItem("Debug Info", "Y", false, false);
  ImGui::EndMenu();
}

void playbackMenu(ofApp& app) {
  if (!ImGui::BeginMenu("Playback")) return;
  if (ImGui::MenuItem("Audio Playback (experimental)", nullptr, &app.audioPlaybackEnabled)) {
    app.layout = app.audioPlaybackEnabled ? 3 : 1;
  }
  // Read after this frame's choice, so the items come and go in the frame it is made.
  if (app.audioPlaybackEnabled) {
    // Unlike RETURN, this acts while capture runs too and applies no pending nudge. The replay only
    // ever clears the flag itself, so flipping what was read loses nothing.
    if (ImGui::MenuItem("Start/Stop", "ENTER")) app.audioPlaying.store(!app.audioPlaying.load());
    ImGui::MenuItem("Reset Session Cue Point", "0", false, false);
    if (ImGui::BeginMenu("Trigger Cue Point")) {
      for (int cue = 1; cue <= 4; ++cue) {
        const std::string number = std::to_string(cue);
        ImGui::MenuItem(("Cue Point " + number).c_str(), number.c_str(), false, false);
      }
      ImGui::EndMenu();
    }
    ImGui::Separator();
    ImGui::MenuItem("X-fader Cuts Active", "X", &app.xfaderCutsActive);
    ImGui::MenuItem("Invert X-fader Cuts", "I", &app.invertCuts);
  }
  ImGui::EndMenu();
}

void toolsMenu(ofApp& app) {
  if (!ImGui::BeginMenu("Tools")) return;
  ImGui::MenuItem("Run Setup Wizard", nullptr, &app.wizardOpen);
  if (ImGui::MenuItem("X-fader MIDI Learn")) {
    app.learnRequest = 1;
    app.prefsOpen = false;
  }
  ImGui::MenuItem("Invert X-fader Input", nullptr, &app.invertXfader);
  ImGui::Separator();
  if (ImGui::MenuItem("Reset LINK Phase", "R")) app.resetDownbeat();
  ImGui::Separator();
  ImGui::MenuItem("Jog Wheel Mode (experimental)", "J", &app.jogWheelMode);
  ImGui::MenuItem("Send Pitch Bend", nullptr, &app.pitchBendEnabled);
  ImGui::MenuItem("Send Note On/Off", nullptr, &app.noteOnOffEnabled);
  ImGui::Separator();
  ImGui::MenuItem("Preferences", "P", &app.prefsOpen);
  ImGui::EndMenu();
}

void helpMenu(ofApp& app) {
  if (!ImGui::BeginMenu("Help")) return;
  if (ImGui::BeginMenu("Getting Started")) {
    if (ImGui::MenuItem("Watch Setup Video")) ofLaunchBrowser(web_pages::kSetupVideo, false);
    if (ImGui::MenuItem("Quick Start Guide")) app.openQSG();
    ImGui::EndMenu();
  }
  if (ImGui::MenuItem("Submit a Support Ticket")) ofLaunchBrowser(web_pages::kSupportTicket, false);
  if (ImGui::MenuItem("Join Dorvane Discord")) ofLaunchBrowser(web_pages::kCommunityChat, false);
  ImGui::Separator();
  if (ImGui::MenuItem("About Cutgraph")) app.aboutRequest = 1;
  ImGui::EndMenu();
}

}  // namespace

void ofApp::drawMainMenuBar() {
  if (!ImGui::BeginMainMenuBar()) return;
  fileMenu(*this);
  viewMenu(*this);
  playbackMenu(*this);
  toolsMenu(*this);
  helpMenu(*this);
  ImGui::EndMainMenuBar();
}

void ofApp::openQSG() { ofOpenDocument(ofToDataPath("", true) + "/" + kQuickStartGuide); }
