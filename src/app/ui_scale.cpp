#include "ofApp.h"

namespace {

// Screen widths in pixels up to which each interface unit applies; wider screens get the last one.
struct ScaleStep {
  int maxScreenWidth;
  int uiScale;
};
constexpr ScaleStep kScaleSteps[] = {{1440, 10}, {1920, 13}, {2560, 18}, {3024, 21}, {3839, 24}};
constexpr int kWidestScreenScale = 27;

}  // namespace

int ofApp::uiScaleForScreenWidth(int width) {
  for (const ScaleStep& step : kScaleSteps) {
    if (width <= step.maxScreenWidth) return step.uiScale;
  }
  return kWidestScreenScale;
}

float ofApp::menuBarHeight() const { return 1.3f * static_cast<float>(uiScale); }
