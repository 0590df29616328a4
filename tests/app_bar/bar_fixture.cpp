/*
 * Brings the application to its main screen for bar tests and runs real interface frames through a
 * driver. Each frame updates, clears the recorder and then draws, so the recorder holds only the
 * latest frame. Helpers press bar items, read a window's drawn text and check the style stacks.
 */
#include "bar_fixture.h"

#include <imgui_internal.h>

#include <regex>

void BarFixture::SetUp() {
  AppFixture::SetUp();
  installDataFiles();
  // Start-up output is captured and dropped so that it does not reach the test log.
  testing::internal::CaptureStdout();
  app->setup();
  testing::internal::GetCapturedStdout();
  // The main screen without opening devices; no wizard or notice over it.
  app->appState = ofApp::kMainScreen;
  app->wizardOpen = false;
  app->newVersionAvailable = false;
  // The recorder is cleared between update and draw, so after a frame it holds that frame's draws
  // only.
  driver = std::make_unique<ImGuiDriver>([this] {
    app->update();
    recorder.draws.clear();
    app->draw();
  });
  driver->frame(2);
}

void BarFixture::TearDown() {
  driver.reset();  // before the interface context goes with the application
  if (app) app->exit();
  AppFixture::TearDown();
}

std::vector<int> BarFixture::pressInBar(const std::string& label) {
  // Cleared first, so that only the keys from this press are returned.
  recording().keys.clear();
  EXPECT_TRUE(driver->press(kBar, {label})) << label << " is not in the bar";
  return recording().keys;
}

std::string BarFixture::shownText(const std::string& window) {
  return std::regex_replace(ImGuiDriver::textIn(window), std::regex("[ \t\r\n]+"), " ");
}

bool BarFixture::styleStacksEmpty() {
  const ImGuiContext& context = *ImGui::GetCurrentContext();
  return context.ColorStack.Size == 0 && context.StyleVarStack.Size == 0 && context.FontStack.Size == 0;
}
