#pragma once
// The application after start-up, showing the main screen with the session controls bar, driven
// through real interface frames without a window: drawing goes to a recorder, and the keyboard
// handler only writes down the keys it is given, so a test sees exactly what the bar hands it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "imgui_driver.h"
#include "ofDrawRecorder.h"
#include "session_bar_items.h"

class KeyRecordingApp : public ofApp {
 public:
  void keyPressed(int key) override { keys.push_back(key); }
  std::vector<int> keys;
};

class BarFixture : public AppFixture {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::unique_ptr<ofApp> makeApp() const override { return std::make_unique<KeyRecordingApp>(); }

  KeyRecordingApp& recording() { return static_cast<KeyRecordingApp&>(*app); }
  // Presses the bar's item with this label; the keys it hands on are returned.
  std::vector<int> pressInBar(const std::string& label);
  // The text the last frame drew in a window, every run of blanks and line breaks as one space.
  static std::string shownText(const std::string& window);
  // Every style colour, style value and font the frame pushed was popped again.
  static bool styleStacksEmpty();

  static constexpr const char* kBar = sessionBarItems::kWindowId;

  ofDrawRecorder recorder;
  std::unique_ptr<ImGuiDriver> driver;
};
