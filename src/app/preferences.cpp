// The Preferences window: its frame, tab bar and buttons; each tab has a file of its own.

#include "ofApp.h"

namespace {

struct PreferencesTab {
  const char* label;
  void (ofApp::*draw)();
};
// In the tab bar's order.
const PreferencesTab kTabs[] = {{"Audio", &ofApp::audioPreferences},
                                {"MIDI", &ofApp::midiPreferences},
                                {"Graphics", &ofApp::graphicPreferences},
                                {"Playback", &ofApp::playbackPreferences}};

}  // namespace

void ofApp::drawPreferencesWindow() {
  const float s = static_cast<float>(uiScale);
  // Only the first showing of a run is placed: afterwards the window stays where the user moved it.
  ImGui::SetNextWindowPos(ImVec2(10.0f * s, 10.0f * s), ImGuiCond_Once);
  ImGui::SetNextWindowSize(ImVec2(1.3f * 40.0f * s, 50.0f * s), ImGuiCond_Once);
  if (ImGui::Begin(kPreferencesWindow, &prefsOpen, ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse)) {
    // The buttons' row: one frame height, with their padding, and a spacing above half a unit of margin.
    const ImVec2 buttonPadding(8.0f, 5.0f);
    const float buttonsY = ImGui::GetWindowHeight() -
                           (ImGui::GetFontSize() + 2.0f * buttonPadding.y + ImGui::GetStyle().ItemSpacing.y) -
                           static_cast<float>(uiScale / 2);
    if (ImGui::BeginTabBar("##tabs")) {
      for (const PreferencesTab& tab : kTabs) {
        if (!ImGui::BeginTabItem(tab.label)) continue;
        // A tab longer than the window scrolls above the buttons instead of running under them.
        const float height = buttonsY - ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y;
        ImGui::BeginChild("##tabContent", ImVec2(0.0f, height), false, ImGuiWindowFlags_NoBackground);
        (this->*tab.draw)();
        ImGui::EndChild();
        ImGui::EndTabItem();
      }
      ImGui::EndTabBar();
    }

    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, buttonPadding);
    ImGui::SetCursorPosY(buttonsY);
    const ImVec2 buttonWidth(10.0f * s, 0.0f);
    if (ImGui::Button("Close", buttonWidth)) prefsOpen = !prefsOpen;
    ImGui::SameLine();
    if (ImGui::Button("Save Settings", buttonWidth)) saveXmlPressed();
    ImGui::PopStyleVar();
  }
  ImGui::End();
}
