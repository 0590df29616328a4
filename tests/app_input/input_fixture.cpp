/*
 * Puts the application on its main screen for the input tests: data files, sounds and the guide
 * are copied in, settings turn off the splash and wizard, setup runs with its console output
 * swallowed, and the framework's key event is wired to the app. Frames then run through the ImGui
 * driver, whose callback is frame(), and TearDown unhooks the key listener before exit.
 */
#include "input_fixture.h"

#include <filesystem>

#include "ofEvents.h"

namespace fs = std::filesystem;

void InputFixture::SetUp() {
  AppFixture::SetUp();
  installDataFiles();
  for (const char* file : {"sounds", "Quick Start Guide.pdf"}) {
    fs::copy(fs::path(CUTGRAPH_DATA_DIR) / file, fs::path(dataFolder()) / file, fs::copy_options::recursive);
  }
  writeSettings("<ADVANCED><SHOWSPLASH>0</SHOWSPLASH></ADVANCED>\n<RUNSETUPWIZARD>0</RUNSETUPWIZARD>\n");
  recorder_ = std::make_unique<ofDrawRecorder>();
  testing::internal::CaptureStdout();
  app->setup();
  // The captured setup output is discarded.
  testing::internal::GetCapturedStdout();
  ofAddListener(ofEvents().keyPressed, static_cast<ofBaseApp*>(app.get()), &ofBaseApp::keyPressed,
                OF_EVENT_ORDER_APP);
  driver = std::make_unique<ImGuiDriver>([this] { frame(); });
  // The first frame leaves the splash; no device opens here, and the notice that says so is not
  // what these tests look at.
  driver->frame(2);
  app->userNotices.clear();
  driver->frame();
  ASSERT_EQ(app->appState, ofApp::kMainScreen);
}

void InputFixture::TearDown() {
  // Must match the registration in SetUp argument for argument, or the listener stays attached
  // after the app is gone.
  ofRemoveListener(ofEvents().keyPressed, static_cast<ofBaseApp*>(app.get()), &ofBaseApp::keyPressed,
                   OF_EVENT_ORDER_APP);
  app->exit();
  driver.reset();
  recorder_.reset();
  AppFixture::TearDown();
}

void InputFixture::frame() {
  // Cleared each frame, so the recorder holds only the latest picture.
  recorder_->draws.clear();
  app->update();
  app->draw();
}

void InputFixture::deliverKey(int key) {
  ofKeyEventArgs args;
  args.key = key;
  ofNotifyEvent(ofEvents().keyPressed, args);
}

void InputFixture::clickOnTheScreen() { driver->clickAt(900.0f, 400.0f); }
