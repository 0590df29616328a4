// The real program with one addition for the end-to-end test of the Preferences window: once the main
// screen has run for a few frames the window opens (with the jog-wheel rows shown), and after it has been
// drawn the log names where each tab's label stands in the window, so the test can click it.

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
  }

 private:
  void logTabs() {
    const ImGuiWindow* window = ImGui::FindWindowByName("Preferences");
    if (window == nullptr) return;
    const ImGuiID barId = ImHashStr("##tabs", 0, window->ID);
    const ImGuiTabBar* bar = ImGui::GetCurrentContext()->TabBars.GetByKey(barId);
    if (bar == nullptr) return;
    for (const char* label : {"Audio", "MIDI", "Graphics", "Playback"}) {
      const ImGuiID tabId = ImHashStr(label, 0, barId);
      for (const ImGuiTabItem& tab : bar->Tabs) {
        if (tab.ID != tabId) continue;
        ofLogNotice() << "tab " << label << " " << static_cast<int>(bar->BarRect.Min.x + tab.Offset + tab.Width / 2)
                      << " " << static_cast<int>(bar->BarRect.GetCenter().y);
      }
    }
    tabsLogged = true;
  }

  int mainFrames = 0;
  bool tabsLogged = false;
};

}  // namespace

int main() {
  return runOnScreen([] { return std::make_shared<PreferencesOnScreen>(); });
}
