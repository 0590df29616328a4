#pragma once
// The application set up as the program starts it, with its fonts and images, past the splash on the
// main screen, drawn without a window: the picture goes to a recorder and the interface runs real
// frames that an ImGuiDriver feeds. A JACK dummy server of the test's own stands in for the sound and
// MIDI systems. The object joins Link: run inside tests/support/netns-run and jack-isolated.

#include <memory>
#include <optional>
#include <string>

#include "app_fixture.h"
#include "imgui_driver.h"
#include "jack_test_server.h"
#include "ofDrawRecorder.h"

class ScreensFixture : public AppFixture {
 protected:
  void SetUp() override;
  void TearDown() override;
  // What is there before the program starts, once the JACK server runs (a mixer plugged in).
  virtual void beforeStart() {}

  void frame() {
    app->update();
    app->draw();
  }

  // A control change as the MIDI input thread delivers it.
  void receiveControlChange(int channel, int control, int value);

  JackTestServer server{48000};
  std::optional<ofDrawRecorder> recorder;
  ImGuiDriver driver{[this] { frame(); }};
};
