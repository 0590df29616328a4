#pragma once
// An application on its main screen with the Preferences window open, driven through real frames of
// the interface without a window: each frame runs the framework's per-frame update (Link samples its
// session), then update and draw, the picture going to a recorder. The object joins Link, so these
// tests run inside tests/support/netns-run.

#include <initializer_list>
#include <string>

#include "app_fixture.h"
#include "imgui_driver.h"
#include "ofDrawRecorder.h"

class PreferencesFixture : public AppFixture {
 protected:
  void SetUp() override;

  // Opens the tab (a click on its label).
  void openTab(const std::string& tab);
  // Clicks the item with this label in the open tab; whether it was drawn.
  bool press(const std::string& tab, const std::string& label);
  bool typeInto(const std::string& tab, const std::string& label, const std::string& text);
  bool pressRow(const std::string& tab, const std::string& list, int row, const std::string& rowText);
  bool drawn(const std::string& tab, const std::string& label);

  ofDrawRecorder recorder;
  ImGuiDriver driver{[this] { runFrame(); }};

 private:
  void runFrame();
};
