#include <memory>

#include "ofApp.h"
#include "ofAppRunner.h"
#include "data_folder.h"

int main() {
  useDataFolder();

  ofGLFWWindowSettings settings;
  settings.setSize(1024, 768);
  settings.setPosition(glm::vec2(208, 31));
  settings.title = "";
  settings.windowMode = OF_WINDOW;
  auto window = ofCreateWindow(settings);

  // The Link wrapper inside the application attaches itself to the current window's update event, so
  // the window must exist before the application object.
  auto app = std::make_shared<ofApp>();
  app->mainWindow = window;
  ofRunApp(window, app);
  ofRunMainLoop();
  return 0;
}
