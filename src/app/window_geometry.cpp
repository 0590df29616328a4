#include "window_geometry.h"

namespace {

int windowWidth(int uiScale) { return uiScale * 1024 / 10; }
int windowHeight(int uiScale) { return uiScale * 768 / 10; }
}  // namespace

int windowTop(int uiScale) { return uiScale + 18; }

WindowGeometry splashWindowGeometry(int uiScale, int screenWidth) {
  // The splash centres a window 102 units wide, a few pixels narrower than the one it opens.
  return {windowWidth(uiScale), windowHeight(uiScale), (screenWidth - 102 * uiScale) / 2, windowTop(uiScale)};
}

WindowGeometry mainWindowGeometry(int uiScale, int screenWidth) {
  const int width = windowWidth(uiScale);
  return {width, windowHeight(uiScale), (screenWidth - width) / 2, windowTop(uiScale)};
}
