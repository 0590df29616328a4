// A wide line strip of one-pixel steps, as the movement curve draws it, on a real window without
// multisampling: solid and of even thickness at every slope, and a translucent strip of even shade.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "ofAppRunner.h"
#include "ofGraphics.h"
#include "ofRenderer.h"
#include "xvfb_server.h"

namespace {

constexpr int kWidth = 320, kHeight = 240;
constexpr float kLineWidth = 5.0f;
constexpr int kFirstColumn = 20, kLastColumn = 300;

// Draws one strip per frame, reads each frame back, and ends the loop after the last.
class StripApp : public ofBaseApp {
 public:
  StripApp(std::vector<float> slopes, float alpha) : slopes_(std::move(slopes)), alpha_(alpha) {}

  std::vector<std::vector<unsigned char>> frames;  // RGB, top row first, one per slope

  void draw() override {
    const float slope = slopes_[frames.size()];
    ofBackground(0);
    ofSetLineWidth(kLineWidth);
    ofRenderer& renderer = ofGetCurrentRenderer();
    renderer.begin(ofPrimitive::LineStrip);
    renderer.setColor(ofFloatColor(1, 1, 1, alpha_));
    // One vertex per pixel column at a whole-pixel height, as the curve's truncated positions lie.
    for (int x = 0; x < kWidth; ++x) renderer.vertex(float(x), std::trunc(40.0f + slope * float(x)));
    renderer.end();
    glFinish();
    std::vector<unsigned char> bottomUp(size_t(kWidth) * kHeight * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<unsigned char> pixels(bottomUp.size());
    for (int row = 0; row < kHeight; ++row) {
      std::copy_n(&bottomUp[size_t(kHeight - 1 - row) * kWidth * 3], kWidth * 3, &pixels[size_t(row) * kWidth * 3]);
    }
    frames.push_back(std::move(pixels));
    if (frames.size() == slopes_.size()) ofExit(0);
  }

 private:
  std::vector<float> slopes_;
  float alpha_;
};

// The red channel of one column, top to bottom.
std::vector<int> column(const std::vector<unsigned char>& pixels, int x) {
  std::vector<int> values(kHeight);
  for (int y = 0; y < kHeight; ++y) values[size_t(y)] = pixels[(size_t(y) * kWidth + size_t(x)) * 3];
  return values;
}

// The frames of one window, one strip each; empty without a window.
std::vector<std::vector<unsigned char>> drawStrips(const std::vector<float>& slopes, float alpha) {
  ofGLFWWindowSettings settings;
  settings.setSize(kWidth, kHeight);
  settings.numSamples = 0;  // as a virtual display gives
  auto window = ofCreateWindow(settings);
  if (!window) return {};
  auto app = std::make_shared<StripApp>(slopes, alpha);
  ofRunApp(window, app);
  ofRunMainLoop();
  return app->frames;
}

class WideLineOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(xvfb.running()) << "Xvfb did not start:\n" << xvfb.log();
    setenv("DISPLAY", xvfb.display().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
  }
  XvfbServer xvfb;
};

}  // namespace

TEST_F(WideLineOnScreen, EveryColumnIsSolidAndAsThickAsTheSlopeMakesIt) {
  const std::vector<float> slopes = {0.0f, 0.05f, 0.3f, 0.6f};
  const auto frames = drawStrips(slopes, 1.0f);
  ASSERT_EQ(frames.size(), slopes.size()) << "no window";
  for (size_t k = 0; k < slopes.size(); ++k) {
    const float slope = slopes[k];
    const std::vector<unsigned char>& pixels = frames[k];
    SCOPED_TRACE(slope);
    // The full-colour band is the line width less its one-pixel soft edge; a column cuts it at the
    // slope's angle, so it holds that band times sqrt(1 + slope^2) pixels, within a pixel.
    const float expected = (kLineWidth - 1.0f) * std::sqrt(1.0f + slope * slope);
    for (int x = kFirstColumn; x <= kLastColumn; ++x) {
      int solid = 0;
      for (int value : column(pixels, x)) solid += value >= 230;
      ASSERT_NEAR(solid, expected, 1.01f) << "column " << x;
    }
  }
}

TEST_F(WideLineOnScreen, ATranslucentStripHasOneShadeAlongItsMiddle) {
  const std::vector<float> slopes = {0.05f, 0.6f};
  const auto frames = drawStrips(slopes, 0.5f);
  ASSERT_EQ(frames.size(), slopes.size()) << "no window";
  for (size_t k = 0; k < slopes.size(); ++k) {
    const std::vector<unsigned char>& pixels = frames[k];
    SCOPED_TRACE(slopes[k]);
    int darkest = 255, brightest = 0;
    for (int x = kFirstColumn; x <= kLastColumn; ++x) {
      const std::vector<int> values = column(pixels, x);
      const int middle = *std::max_element(values.begin(), values.end());
      darkest = std::min(darkest, middle);
      brightest = std::max(brightest, middle);
    }
    // Half of white over black, nowhere doubled where neighbouring segments meet.
    EXPECT_NEAR(darkest, 128, 4);
    EXPECT_NEAR(brightest, 128, 4);
  }
}
