#pragma once
// Where the window goes on the screen, in whole pixels, for an interface unit and a screen width.
// Both screens take a window of 1024 x 768 at the unit 10 and scale it with the unit.

struct WindowGeometry {
  int width;
  int height;
  int x;
  int y;
};

// The window's top edge on the screen, the same for both screens.
int windowTop(int uiScale);
WindowGeometry splashWindowGeometry(int uiScale, int screenWidth);
WindowGeometry mainWindowGeometry(int uiScale, int screenWidth);
