#include <memory>

#include "ofApp.h"
#include "ofAppRunner.h"
#include "data_folder.h"
#include "ofLog.h"

int main() {
  useDataFolder();

  ofGLFWWindowSettings settings;
  settings.setSize(1024, 768);
  settings.setPosition(208, 31);
  settings.title = "";
  settings.windowMode = OF_WINDOW;
  auto window = ofCreateWindow(settings);
  if (!window) {
    ofLogError() << "No window could be opened: is there a display?";
    return 1;
  }

  // The Link wrapper inside the application attaches itself to the current window's update event, so
  // the window must exist before the application object.
  auto app = std::make_shared<ofApp>();
  app->mainWindow = window;
  ofRunApp(window, app);
  ofRunMainLoop();
  return 0;
}
