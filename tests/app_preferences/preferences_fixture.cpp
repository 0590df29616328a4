#include "preferences_fixture.h"

#include "data_folder.h"
#include "ofEvents.h"

namespace {

const char* const kWindow = "Preferences";

// A tab's widgets stand in a child window of the Preferences window, named as the library names them.
std::string tabContent(const std::string& tab) {
  char name[256];
  ImFormatString(name, sizeof name, "%s/%s_%08X", kWindow, "##tabContent",
                 ImGuiDriver::idOf(kWindow, {"##tabs", tab, "##tabContent"}));
  return name;
}

}  // namespace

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
  return driver.press(tabContent(tab), {label});
}

bool PreferencesFixture::typeInto(const std::string& tab, const std::string& label, const std::string& text) {
  return driver.typeInto(tabContent(tab), {label}, text);
}

bool PreferencesFixture::pressRow(const std::string& tab, const std::string& list, int row,
                                  const std::string& rowText) {
  return driver.pressListRow(tabContent(tab), {list}, row, rowText);
}

bool PreferencesFixture::drawn(const std::string& tab, const std::string& label) {
  const std::string content = tabContent(tab);
  return driver.locate(content, ImGuiDriver::idOf(content, {label})).has_value();
}
