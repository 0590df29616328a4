// The interface unit chosen from the screen width, and the window geometry that follows from it.

#include <gtest/gtest.h>

#include "ofApp.h"
#include "window_geometry.h"

// Each boundary pair pins where the unit steps: 1440 still gives 10 and 1441 gives 13, 1920 gives
// 13 and 1921 gives 18, and every width from 3840 up, 7680 included, gives 27.
TEST(UiScale, ScreenWidthBoundaries) {
  const struct {
    int screenWidth;
    int uiScale;
  } cases[] = {{800, 10},  {1440, 10}, {1441, 13}, {1920, 13}, {1921, 18}, {2560, 18}, {2561, 21},
               {3024, 21}, {3025, 24}, {3839, 24}, {3840, 27}, {7680, 27}};
  for (const auto& c : cases) {
    EXPECT_EQ(ofApp::uiScaleForScreenWidth(c.screenWidth), c.uiScale) << "screen width " << c.screenWidth;
  }
}

// The expected sizes scale 1024 by 768 by uiScale/10 and drop the fraction (13 gives 1331.2 and
// 998.4, so 1331 and 998), and the top is uiScale plus 18.
TEST(WindowGeometry, MainScreenWindowScalesWithTheUnit) {
  const struct {
    int uiScale;
    int width, height, top;
  } cases[] = {{10, 1024, 768, 28},   {13, 1331, 998, 31},   {18, 1843, 1382, 36},
               {21, 2150, 1612, 39},  {24, 2457, 1843, 42},  {27, 2764, 2073, 45}};
  for (const auto& c : cases) {
    // A 4000-wide screen fits every case, so x is plain centring, e.g. (4000 - 1024) / 2 = 1488.
    const WindowGeometry g = mainWindowGeometry(c.uiScale, 4000);
    EXPECT_EQ(g.width, c.width) << "uiScale " << c.uiScale;
    EXPECT_EQ(g.height, c.height) << "uiScale " << c.uiScale;
    EXPECT_EQ(g.y, c.top) << "uiScale " << c.uiScale;
    EXPECT_EQ(g.x, (4000 - c.width) / 2) << "uiScale " << c.uiScale;
  }
}

// Centring uses 102 units (1020) while the width stays 1024: x = (1440 - 1020) / 2 = 210.
TEST(WindowGeometry, SplashCentresAWindow102UnitsWide) {
  const WindowGeometry g = splashWindowGeometry(10, 1440);
  EXPECT_EQ(g.width, 1024);
  EXPECT_EQ(g.height, 768);
  EXPECT_EQ(g.x, (1440 - 1020) / 2);
  EXPECT_EQ(g.y, 28);
}
