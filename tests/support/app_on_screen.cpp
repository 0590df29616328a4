/*
 * Opens the program's 1024 x 768 window and runs the main loop with an application made only once
 * the window exists.
 */
#include "app_on_screen.h"

#include "data_folder.h"
#include "ofAppRunner.h"

int runOnScreen(const std::function<std::shared_ptr<ofApp>()>& makeApp) {
  useDataFolder();
  ofGLFWWindowSettings settings;
  settings.setSize(1024, 768);
  settings.setPosition(208, 31);
  settings.windowMode = OF_WINDOW;
  auto window = ofCreateWindow(settings);
  // No window: 1, and makeApp is never called.
  if (!window) return 1;
  std::shared_ptr<ofApp> app = makeApp();
  app->mainWindow = window;
  ofRunApp(window, app);
  return ofRunMainLoop();
}
