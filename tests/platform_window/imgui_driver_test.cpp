// The test driver's view of the interface library: ids, presses, menus and clicks reach the items a
// user would reach, and disabled items take no press.
#include <gtest/gtest.h>
#include <imgui.h>

#include "imgui_driver.h"
#include "ofxImGui.h"

namespace {

// Draws a main menu, a window with a tab bar and a fixed Close button. The counters record what
// the driver's presses and clicks cause.
struct DrivenInterface {
  ofxImGui::Gui gui;
  bool buttonPressed = false;
  bool checked = false;
  int opened = 0;
  int disabledChosen = 0;
  int tabButton = 0;

  DrivenInterface() { gui.setup(nullptr, true); }

  void draw() {
    gui.begin();
    if (ImGui::BeginMainMenuBar()) {
      if (ImGui::BeginMenu("File")) {
        if (ImGui::MenuItem("Open Session", "O")) ++opened;
        // The fourth argument false disables this item, so the test expects disabledChosen to stay
        // 0.
        if (ImGui::MenuItem("Never", nullptr, false, false)) ++disabledChosen;
        if (ImGui::BeginMenu("Layout Selection")) {
          ImGui::MenuItem("Check", nullptr, &checked);
          ImGui::EndMenu();
        }
        ImGui::EndMenu();
      }
      ImGui::EndMainMenuBar();
    }
    // A fixed position and size keep the screen coordinates used by the click test stable.
    ImGui::SetNextWindowPos(ImVec2(100, 100));
    ImGui::SetNextWindowSize(ImVec2(300, 200));
    ImGui::Begin("Preferences");
    // Both tabs hold a button labelled "Save"; the tab in the press path tells them apart, and
    // tabButton records which one fired.
    if (ImGui::BeginTabBar("##tabs")) {
      if (ImGui::BeginTabItem("Audio")) {
        if (ImGui::Button("Save")) tabButton = 1;
        ImGui::EndTabItem();
      }
      if (ImGui::BeginTabItem("MIDI")) {
        if (ImGui::Button("Save")) tabButton = 2;
        ImGui::EndTabItem();
      }
      ImGui::EndTabBar();
    }
    // Puts Close at screen (120, 250), 80 by 20 pixels, so it covers x 120 to 200 and y 250 to
    // 270.
    ImGui::SetCursorScreenPos(ImVec2(120, 250));
    if (ImGui::Button("Close", ImVec2(80, 20))) buttonPressed = true;
    ImGui::End();
    gui.end();
  }
};

TEST(ImGuiDriver, PressesReachItemsThroughWindowsTabsAndMenus) {
  DrivenInterface ui;
  ImGuiDriver driver([&] { ui.draw(); });
  // Draws two frames before any press.
  driver.frame(2);

  EXPECT_TRUE(driver.pressMenu({"File", "Open Session"}));
  EXPECT_EQ(ui.opened, 1);
  EXPECT_TRUE(driver.pressMenu({"File", "Layout Selection", "Check"}));
  EXPECT_TRUE(ui.checked);
  // The item is found, so the press reports true, but being disabled it increments nothing.
  EXPECT_TRUE(driver.pressMenu({"File", "Never"})) << "drawn, though disabled";
  EXPECT_EQ(ui.disabledChosen, 0);
  EXPECT_FALSE(driver.pressMenu({"File", "Absent"}));

  // Selecting MIDI first draws that tab's items, so its Save can be pressed. Audio's Save is then
  // no longer drawn.
  EXPECT_TRUE(driver.press("Preferences", {"##tabs", "MIDI"}));
  EXPECT_TRUE(driver.press("Preferences", {"##tabs", "MIDI", "Save"}));
  EXPECT_EQ(ui.tabButton, 2);
  EXPECT_FALSE(driver.press("Preferences", {"##tabs", "Audio", "Save"})) << "a closed tab's items are not drawn";
  EXPECT_TRUE(driver.windowShown("Preferences"));
  EXPECT_FALSE(driver.windowShown("Wizard"));
}

TEST(ImGuiDriver, AMouseClickPressesWhatLiesUnderIt) {
  DrivenInterface ui;
  ImGuiDriver driver([&] { ui.draw(); });
  driver.frame(2);
  driver.clickAt(20, 20);
  EXPECT_FALSE(ui.buttonPressed);
  // (140, 260) lies inside the Close button's rectangle; (20, 20) does not.
  driver.clickAt(140, 260);
  EXPECT_TRUE(ui.buttonPressed);
}

}  // namespace
