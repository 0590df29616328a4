#pragma once
// The real program's window and main loop around a test's variant of the application object, for the
// end-to-end programs that show it on a (virtual) display. Run them inside tests/support/netns-run: the
// object joins Link.

#include <memory>

#include "data_folder.h"
#include "ofAppRunner.h"

// Opens the 1024 x 768 window at (208, 31) and runs App in it until it quits; 1 without a display.
template <class App>
int runOnScreen() {
  useDataFolder();
  ofGLFWWindowSettings settings;
  settings.setSize(1024, 768);
  settings.setPosition(208, 31);
  settings.windowMode = OF_WINDOW;
  auto window = ofCreateWindow(settings);
  if (!window) return 1;
  // The Link session inside the object attaches itself to the window's update event: window first.
  auto app = std::make_shared<App>();
  app->mainWindow = window;
  ofRunApp(window, app);
  return ofRunMainLoop();
}
