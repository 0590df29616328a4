#include "preferences_fixture.h"

#include "data_folder.h"
#include "ofEvents.h"

namespace {
const char* const kWindow = "Preferences";
}

void PreferencesFixture::SetUp() {
  AppFixture::SetUp();
  useDataFolder();  // as loading the settings does, so a save goes to the test's data folder
  app->gui.setup(nullptr, true);
  app->fillHistoryWithZeros();
  app->appState = ofApp::kMainScreen;
  app->wizardOpen = false;
  app->prefsOpen = true;
  driver.frame(2);
}

void PreferencesFixture::runFrame() {
  ofEventArgs args;
  ofNotifyEvent(ofEvents().update, args);
  app->update();
  app->draw();
}

void PreferencesFixture::openTab(const std::string& tab) { ASSERT_TRUE(driver.press(kWindow, {"##tabs", tab})) << tab; }

bool PreferencesFixture::press(const std::string& tab, const std::string& label) {
  return driver.press(kWindow, {"##tabs", tab, label});
}

bool PreferencesFixture::typeInto(const std::string& tab, const std::string& label, const std::string& text) {
  return driver.typeInto(kWindow, {"##tabs", tab, label}, text);
}

bool PreferencesFixture::pressRow(const std::string& tab, const std::string& list, int row,
                                  const std::string& rowText) {
  return driver.pressListRow(kWindow, {"##tabs", tab, list}, row, rowText);
}

bool PreferencesFixture::drawn(const std::string& tab, const std::string& label) {
  return driver.locate(kWindow, ImGuiDriver::idOf(kWindow, {"##tabs", tab, label})).has_value();
}
