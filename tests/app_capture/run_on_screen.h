#pragma once
// What the end-to-end programs share with the real program's main: the data folder, the window as the
// program opens it, and the main loop running the given application object.

#include <memory>

#include "data_folder.h"
#include "ofApp.h"
#include "ofAppRunner.h"

template <typename App, typename... Args>
int runOnScreen(Args&&... args) {
  useDataFolder();
  ofGLFWWindowSettings settings;
  settings.setSize(1024, 768);
  settings.setPosition(208, 31);
  settings.windowMode = OF_WINDOW;
  auto window = ofCreateWindow(settings);
  if (!window) return 1;
  auto app = std::make_shared<App>(std::forward<Args>(args)...);
  app->mainWindow = window;
  ofRunApp(window, app);
  return ofRunMainLoop();
}
