#include "screens_fixture.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

void ScreensFixture::SetUp() {
  ASSERT_TRUE(server.running()) << "could not start a JACK server with the dummy driver";
  server.makeDefault();
  beforeStart();
  AppFixture::SetUp();
  installDataFiles();
  recorder.emplace();
  testing::internal::CaptureStdout();
  app->setup();
  testing::internal::GetCapturedStdout();
  // The first frame leaves the splash.
  app->showSplash = false;
  frame();
  ASSERT_EQ(app->appState, ofApp::kMainScreen);
  // A window that sizes itself to its content shows from its second frame.
  driver.frame(2);
}

void ScreensFixture::TearDown() {
  if (app) app->exit();
  recorder.reset();
  AppFixture::TearDown();
}

void ScreensFixture::useStandInBrowser() {
  const std::string script = browserFolder_.file("xdg-open");
  writeText(script, "#!/bin/sh\nprintf '%s' \"$1\" > \"$BROWSED.part\" && mv \"$BROWSED.part\" \"$BROWSED\"\n");
  ASSERT_EQ(chmod(script.c_str(), 0755), 0);
  path_.emplace("PATH", (browserFolder_.path() + ":" + std::getenv("PATH")).c_str());
  record_.emplace("BROWSED", browserFolder_.file("browsed").c_str());
}

std::string ScreensFixture::awaitBrowsedAddress() const {
  const std::string record = browserFolder_.file("browsed");
  for (int i = 0; i < 6000 && !std::filesystem::exists(record); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!std::filesystem::exists(record)) return "";
  const std::string address = readText(record);
  std::filesystem::remove(record);
  return address;
}

void ScreensFixture::receiveControlChange(int channel, int control, int value) {
  ofxMidiMessage message;
  message.status = MIDI_CONTROL_CHANGE;
  message.channel = channel;
  message.control = control;
  message.value = value;
  app->newMidiMessage(message);
}
