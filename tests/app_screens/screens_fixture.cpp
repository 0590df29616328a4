#include "screens_fixture.h"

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

void ScreensFixture::receiveControlChange(int channel, int control, int value) {
  ofxMidiMessage message;
  message.status = MIDI_CONTROL_CHANGE;
  message.channel = channel;
  message.control = control;
  message.value = value;
  app->newMidiMessage(message);
}
