// The real program with one addition for the end-to-end test of the Preferences window: once the main
// screen has run for a few frames the window opens (with the jog-wheel rows shown), and after it has been
// drawn the log names where each tab's label stands in the window, so the test can click it. Two frames
// after a tab is selected the log says "showing tab <label>", so the test's screenshot waits for it.

#include <imgui.h>
#include <imgui_internal.h>

#include <memory>

#include "app_on_screen.h"
#include "ofApp.h"
#include "ofLog.h"

namespace {

class PreferencesOnScreen : public ofApp {
 public:
  void update() override {
    ofApp::update();
    if (appState != kMainScreen || ++mainFrames != 10) return;
    prefsOpen = true;
    jogWheelMode = true;
  }
  void draw() override {
    ofApp::draw();
    if (!tabsLogged && mainFrames > 12) logTabs();
    if (tabsLogged) logShownTab();
  }

 private:
  static constexpr const char* labels[] = {"Audio", "MIDI", "Graphics", "Playback"};

  static const ImGuiTabBar* tabBar(ImGuiID* barId) {
    const ImGuiWindow* window = ImGui::FindWindowByName("Preferences");
    if (window == nullptr) return nullptr;
    *barId = ImHashStr("##tabs", 0, window->ID);
    return ImGui::GetCurrentContext()->TabBars.GetByKey(*barId);
  }

  void logTabs() {
    ImGuiID barId = 0;
    const ImGuiTabBar* bar = tabBar(&barId);
    if (bar == nullptr) return;
    for (const char* label : labels) {
      const ImGuiID tabId = ImHashStr(label, 0, barId);
      for (const ImGuiTabItem& tab : bar->Tabs) {
        if (tab.ID != tabId) continue;
        ofLogNotice() << "tab " << label << " " << static_cast<int>(bar->BarRect.Min.x + tab.Offset + tab.Width / 2)
                      << " " << static_cast<int>(bar->BarRect.GetCenter().y);
      }
    }
    tabsLogged = true;
  }

  void logShownTab() {
    ImGuiID barId = 0;
    const ImGuiTabBar* bar = tabBar(&barId);
    if (bar == nullptr) return;
    if (bar->SelectedTabId != selectedTab) {
      selectedTab = bar->SelectedTabId;
      framesSinceSelected = 0;
    }
    if (++framesSinceSelected != 2) return;
    for (const char* label : labels) {
      if (ImHashStr(label, 0, barId) == selectedTab) ofLogNotice() << "showing tab " << label;
    }
  }

  int mainFrames = 0;
  bool tabsLogged = false;
  ImGuiID selectedTab = 0;
  int framesSinceSelected = 0;
};

}  // namespace

int main() {
  return runOnScreen([] { return std::make_shared<PreferencesOnScreen>(); });
}
