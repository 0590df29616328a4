#pragma once
// What main does for the real program, for test programs that run a variant of the application: the
// data folder, the 1024 x 768 window at (208, 31), then the main loop until the program quits.

#include <memory>

#include "data_folder.h"
#include "ofApp.h"
#include "ofAppRunner.h"

inline int runInProgramWindow(const std::shared_ptr<ofApp>& app) {
  useDataFolder();
  ofGLFWWindowSettings settings;
  settings.setSize(1024, 768);
  settings.setPosition(208, 31);
  settings.windowMode = OF_WINDOW;
  auto window = ofCreateWindow(settings);
  if (!window) return 1;
  app->mainWindow = window;
  ofRunApp(window, app);
  return ofRunMainLoop();
}
