// The MIDI-learn screen: the newest control change taught and shown, the calibration value, and the
// Return window.

#include "screens_fixture.h"

class LearnScreen : public ScreensFixture {
 protected:
  void SetUp() override {
    ScreensFixture::SetUp();
    app->wizardOpen = false;
    app->learnRequest = 1;
    frame();
    ASSERT_EQ(app->appState, ofApp::kLearnScreen);
  }

  // The texts of one frame, in drawing order.
  std::vector<ofRecordedDraw> learnTexts() {
    recorder.emplace();
    frame();
    return recorder->texts();
  }
};

TEST_F(LearnScreen, ShowsTheNewestControlChangeAndTheCalibrationWithPitchBend) {
  receiveControlChange(3, 21, 64);
  receiveControlChange(1, 34, 65);  // the jog wheel, the newest: it is learnt
  app->pitchBendEnabled = false;
  std::vector<ofRecordedDraw> texts = learnTexts();
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0].text, "Please ensure that you have selected the correct MIDI in channel.");
  EXPECT_EQ(texts[2].text, "MIDI channel: 1");
  EXPECT_EQ(texts[3].text, "MIDI CC: 34");
  const float h = 2.0f * app->uiScale;
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_FLOAT_EQ(texts[i].x, 40.0f);
    EXPECT_FLOAT_EQ(texts[i].y, 40.0f + h * static_cast<float>(i + 1));
  }

  // With pitch bend the reference moves towards the decoder's velocity (0 without a signal) each frame.
  app->pitchBendEnabled = true;
  app->rpm33Velocity = 5.3;
  texts = learnTexts();
  ASSERT_EQ(texts.size(), 7u);
  EXPECT_FLOAT_EQ(texts[4].y, 40.0f + 6 * h);  // an empty line before the calibration
  EXPECT_EQ(texts[5].text, "Wait for about 5 second for best results.");
  EXPECT_EQ(texts[6].text, "Calibrated 33 rpm velocity: 5.194");
  EXPECT_FLOAT_EQ(texts[6].y, 40.0f + 8 * h);
  texts = learnTexts();
  EXPECT_EQ(texts[6].text, "Calibrated 33 rpm velocity: 5.09012");  // six significant digits
}

TEST_F(LearnScreen, TheReturnWindowStandsBelowTheLastLineAtEveryScale) {
  for (int scale : {10, 13, 18, 27}) {
    for (bool pitchBend : {false, true}) {
      SCOPED_TRACE(std::to_string(scale) + (pitchBend ? " with pitch bend" : ""));
      app->uiScale = scale;
      app->pitchBendEnabled = pitchBend;
      const std::vector<ofRecordedDraw> texts = learnTexts();
      ASSERT_FALSE(texts.empty());
      driver.frame();
      ImGuiWindow* window = ImGuiDriver::window("Return");
      ASSERT_NE(window, nullptr);
      EXPECT_EQ(window->Pos.x, 35.0f);
      // Clear of the last line's descenders, a quarter of a line below its baseline at the least.
      EXPECT_GE(window->Pos.y, texts.back().y + app->learnLineHeight / 4.0f);
      if (scale == 10) {
        EXPECT_EQ(window->Pos.y, 215.0f) << "where it always stood, with room to spare";
      }
    }
  }
}

TEST_F(LearnScreen, TheReturnWindowTakesTheUserBackToTheMainScreen) {
  driver.frame();
  ASSERT_NE(ImGuiDriver::window("Return"), nullptr);
  ASSERT_TRUE(driver.press("Return", {"Return to main screen"}));
  EXPECT_EQ(app->appState, ofApp::kMainScreen);
  driver.frame(2);
  EXPECT_FALSE(ImGuiDriver::windowShown("Return"));
}
