// The splash at every interface scale: the window is sized and placed for the scale and the picture is
// scaled by it, centred at the window's top.

#include "ofAppRunner.h"
#include "screens_fixture.h"

class SplashScreen : public ScreensFixture {
 protected:
  void TearDown() override {
    ofSetWindowShape(1024, 768);
    ScreensFixture::TearDown();
  }
};

TEST_F(SplashScreen, TheWindowAndThePictureFollowTheScale) {
  app->splashTimerActive = false;  // drawn, never left
  const float pictureWidth = app->splashImage.getWidth();
  const float pictureHeight = app->splashImage.getHeight();
  ASSERT_GT(pictureWidth, 0.0f);
  for (int scale : {10, 13, 18, 21, 24, 27}) {
    SCOPED_TRACE(scale);
    app->uiScale = scale;
    recorder.emplace();
    app->drawSplash();
    EXPECT_EQ(ofGetWidth(), scale * 1024 / 10);
    EXPECT_EQ(ofGetHeight(), scale * 768 / 10);
    const std::vector<ofRecordedDraw> images = recorder->images();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_NEAR(images[0].width, pictureWidth * scale / 10.0f, 0.01f);
    EXPECT_NEAR(images[0].height, pictureHeight * scale / 10.0f, 0.01f);
    EXPECT_FLOAT_EQ(images[0].x, (static_cast<float>(ofGetWidth()) - images[0].width) / 2.0f);
    EXPECT_FLOAT_EQ(images[0].y, 0.0f);
  }
}
