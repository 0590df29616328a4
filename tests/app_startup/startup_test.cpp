// Start-up, the splash and its timing, the screen requests, the save flash over frames and shutdown,
// driven frame by frame without a window: drawing goes to a recorder and the clock is the test's.

#include <gmock/gmock.h>

#include "app_fixture.h"
#include "ofDrawRecorder.h"
#include "ofElapsedTime.h"

using ::testing::HasSubstr;

namespace {

constexpr uint64_t kSetupMillis = 1000;  // the test clock's reading while setup runs

void setClockMillis(double millis) { ofSetElapsedTimeOverrideMicros(static_cast<uint64_t>(millis * 1000.0)); }

}  // namespace

class Startup : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    installDataFiles();
    setClockMillis(kSetupMillis);
  }
  void TearDown() override {
    // As the framework does on quit; it also takes the application off the framework's events.
    if (app) app->exit();
    ofClearElapsedTimeOverride();
    AppFixture::TearDown();
  }

  // setup as the framework runs it, capturing what it writes.
  std::string runSetup() {
    testing::internal::CaptureStdout();
    app->setup();
    return testing::internal::GetCapturedStdout();
  }

  void frame() {
    app->update();
    app->draw();
  }

  ofDrawRecorder recorder;
};

TEST_F(Startup, SetupRunsItsStepsInOrderAndComesUpOnTheSplash) {
  const std::string out = runSetup();
  const size_t settings = out.find("settings not loaded!");
  const size_t font = out.find("Font loaded succesfully.");
  const size_t screen = out.find("screenwidth 1440");  // the screen width without a monitor
  const size_t window = out.find("window width 1024");
  ASSERT_NE(settings, std::string::npos) << out;
  ASSERT_NE(font, std::string::npos) << out;
  ASSERT_NE(screen, std::string::npos) << out;
  ASSERT_NE(window, std::string::npos) << out;
  EXPECT_LT(settings, font);
  EXPECT_LT(font, screen);
  EXPECT_LT(screen, window);

  EXPECT_EQ(app->appState, ofApp::kSplashScreen);
  EXPECT_TRUE(app->splashTimerActive);
  EXPECT_DOUBLE_EQ(app->splashStartMillis, kSetupMillis);
  EXPECT_EQ(app->screenWidth, 1440);
  EXPECT_EQ(app->uiScale, 10);
  EXPECT_EQ(app->windowTopY, 28);
  EXPECT_FLOAT_EQ(app->buttonSize.x, 50.0f);
  EXPECT_FLOAT_EQ(app->buttonSize.y, 30.0f);
  EXPECT_EQ(app->sessionName, "-");
  EXPECT_EQ(app->flashFrames, 0);
  EXPECT_TRUE(app->paused);
  EXPECT_EQ(app->maxHistory, 8872);
  for (const auto* queue : {&app->positionData, &app->pitchData, &app->velocityData, &app->beatSamplePosData,
                            &app->scratchSamplePosData, &app->beatGridData}) {
    EXPECT_EQ(queue->size(), 8872u);
    EXPECT_EQ(std::count(queue->begin(), queue->end(), 0.0f), 8872);
  }
  EXPECT_EQ(app->xfaderData.size(), 8872u);
  EXPECT_EQ(std::count(app->xfaderData.begin(), app->xfaderData.end(), 0), 8872);
}

TEST_F(Startup, TheAverageDotIsOffAndVerticalScalingAutomaticWhateverIsStored) {
  writeSettings("<GRAPHICS><XAVG>1</XAVG><VERTSCALINGAUTO>0</VERTSCALINGAUTO></GRAPHICS>");
  runSetup();
  EXPECT_FALSE(app->xAvg);
  EXPECT_TRUE(app->vertScalingAuto);
}

TEST_F(Startup, TheSplashStaysFor5000msAndTheNextFrameLeavesIt) {
  runSetup();
  setClockMillis(kSetupMillis + 5000.0);
  frame();
  EXPECT_EQ(app->appState, ofApp::kSplashScreen);
  // The splash picture at its own size at uiScale 10, centred at the window's top.
  const auto images = recorder.images();
  ASSERT_EQ(images.size(), 1u);
  EXPECT_GT(images[0].width, 0.0f);
  EXPECT_FLOAT_EQ(images[0].width, app->splashImage.getWidth());
  EXPECT_FLOAT_EQ(images[0].height, app->splashImage.getHeight());
  EXPECT_FLOAT_EQ(images[0].x, (1024.0f - images[0].width) / 2.0f);
  EXPECT_FLOAT_EQ(images[0].y, 0.0f);

  setClockMillis(kSetupMillis + 5001.0);
  testing::internal::CaptureStdout();
  frame();
  // The start-up test of the real program reads how the splash ended from this line.
  EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("splash ended by itself after 5001 ms\n"));
  EXPECT_EQ(app->appState, ofApp::kMainScreen);
  EXPECT_FALSE(app->splashTimerActive);
  EXPECT_EQ(app->visibleSamples, 1968);
  EXPECT_EQ(app->crossfaderState, 127);
  EXPECT_EQ(app->prevCrossfaderState, 0);
}

TEST_F(Startup, APressOnTheSplashLeavesItAtOnceAndTheTimerDoesNotRunTheMainScreenAgain) {
  runSetup();
  frame();
  testing::internal::CaptureStdout();
  app->mousePressed(900, 700, 2);
  EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("splash ended by a press\n"));
  EXPECT_EQ(app->appState, ofApp::kMainScreen);

  // The end of the splash resets zoomFactorPrev to 0; from the first main frame on it follows
  // zoomFactor, so a second end of the splash would show as a 0 again.
  frame();
  ASSERT_EQ(app->zoomFactorPrev, app->zoomFactor);
  setClockMillis(kSetupMillis + 6000.0);
  frame();
  app->mousePressed(10, 10, 0);
  EXPECT_EQ(app->zoomFactorPrev, app->zoomFactor);
  EXPECT_EQ(app->appState, ofApp::kMainScreen);
}

TEST_F(Startup, WithoutTheSplashTheFirstFrameLeavesItWithoutDrawingIt) {
  writeSettings("<ADVANCED><SHOWSPLASH>0</SHOWSPLASH></ADVANCED>");
  runSetup();
  frame();
  EXPECT_EQ(app->appState, ofApp::kMainScreen);
  EXPECT_TRUE(recorder.images().empty());
  EXPECT_EQ(app->splashWidth, 0.0f);
}

TEST_F(Startup, KeysDoNothingOnTheSplash) {
  runSetup();
  app->keyPressed(' ');
  EXPECT_EQ(app->appState, ofApp::kSplashScreen);
  EXPECT_TRUE(app->paused);
}

TEST_F(Startup, ScreenRequestsBecomeTheScreenOnTheNextFrame) {
  const struct {
    int aboutRequest, learnRequest;
    int screen;
  } cases[] = {{0, 0, ofApp::kMainScreen}, {1, 0, ofApp::kAboutScreen}, {0, 1, ofApp::kLearnScreen},
               {1, 1, ofApp::kLearnScreen}};
  runSetup();
  app->mousePressed(0, 0, 0);
  for (const auto& c : cases) {
    app->appState = ofApp::kMainScreen;
    app->aboutRequest = c.aboutRequest;
    app->learnRequest = c.learnRequest;
    app->update();
    EXPECT_EQ(app->appState, c.screen) << "about " << c.aboutRequest << " learn " << c.learnRequest;
    EXPECT_EQ(app->aboutRequest, 0);
    EXPECT_EQ(app->learnRequest, 0);
  }
}

TEST_F(Startup, TheSaveFlashShowsNineFramesAfterTheLastSaveAndRestoresTheColourFromBefore) {
  runSetup();
  app->mousePressed(0, 0, 0);
  const ofColor before = app->backgroundColor;
  const ofColor green(0, 255, 0, 255);

  app->saveXmlPressed();
  for (int i = 0; i < 3; ++i) frame();
  app->saveXmlPressed();  // while the flash shows
  for (int i = 0; i < 9; ++i) {
    frame();
    EXPECT_EQ(app->backgroundColor, green) << "frame " << i;
  }
  frame();
  EXPECT_EQ(app->backgroundColor, before);
  EXPECT_EQ(app->flashFrames, 0);
}

TEST_F(Startup, ASaveOnTheAboutScreenFlashesOnceTheMainScreenIsBack) {
  runSetup();
  app->mousePressed(0, 0, 0);
  const ofColor before = app->backgroundColor;
  app->aboutRequest = 1;
  app->update();
  app->saveXmlPressed();
  for (int i = 0; i < 5; ++i) app->update();  // the About screen does not count the flash down
  app->appState = ofApp::kMainScreen;
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(app->backgroundColor, before);
}

TEST_F(Startup, OneWheelEventReachesTheHandlerTwiceUntilExit) {
  // The framework's own delivery of the application's handlers.
  ofBaseApp* base = app.get();
  ofAddListener(ofEvents().mouseScrolled, base, &ofBaseApp::mouseScrolled, OF_EVENT_ORDER_APP);
  runSetup();
  app->vertCompress = 2.0f;
  ofMouseEventArgs wheel;
  wheel.type = ofMouseEventArgs::Scrolled;
  wheel.scrollY = 1.0f;
  ofNotifyEvent(ofEvents().mouseScrolled, wheel);
  EXPECT_FLOAT_EQ(app->vertCompress, 2.2f);

  app->exit();
  ofNotifyEvent(ofEvents().mouseScrolled, wheel);
  EXPECT_FLOAT_EQ(app->vertCompress, 2.3f);
  ofRemoveListener(ofEvents().mouseScrolled, base, &ofBaseApp::mouseScrolled, OF_EVENT_ORDER_APP);
}

TEST_F(Startup, TheWheelKeepsTheCompressionWithinItsRange) {
  runSetup();
  const struct {
    float from, scroll, to;
  } cases[] = {{2.95f, 1.0f, 3.0f}, {0.1f, -1.0f, 0.0f}, {1.0f, 0.5f, 1.05f}};
  for (const auto& c : cases) {
    app->vertCompress = c.from;
    ofMouseEventArgs wheel;
    wheel.scrollY = c.scroll;
    app->mouseScrolled(wheel);
    EXPECT_FLOAT_EQ(app->vertCompress, c.to) << c.from << " + " << c.scroll;
  }
}

TEST_F(Startup, AnObjectGoneWithoutExitLeavesNoWheelListenerBehind) {
  runSetup();
  const size_t listeners = ofEvents().mouseScrolled.size();
  app.reset();
  EXPECT_EQ(ofEvents().mouseScrolled.size(), listeners - 1);
  ofMouseEventArgs wheel;
  wheel.scrollY = 1.0f;
  ofNotifyEvent(ofEvents().mouseScrolled, wheel);  // would reach the released object
}
