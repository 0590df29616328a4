#pragma once
// The application on its main screen, driven through real frames of the interface without a window:
// the data files installed, no splash, no setup wizard, and the framework's delivery of the key event
// connected as the main loop connects it.

#include <memory>

#include "app_fixture.h"
#include "imgui_driver.h"
#include "ofDrawRecorder.h"

class InputFixture : public AppFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // update then draw, as the main loop runs them; the picture goes to a recorder.
  void frame();
  // A key as the window delivers it, through the framework's key event.
  void deliverKey(int key);
  // Clicks where no interface is drawn, so an open menu closes.
  void clickOnTheScreen();

  std::unique_ptr<ImGuiDriver> driver;

 private:
  std::unique_ptr<ofDrawRecorder> recorder_;
};
