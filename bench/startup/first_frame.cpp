// The window system's share of start-up: the same window the program opens, up to its first frame,
// with nothing of the application in it. Prints "first frame" when that frame is drawn, then quits.

#include <iostream>

#include "ofAppRunner.h"

namespace {

class FirstFrame : public ofBaseApp {
 public:
  void draw() override {
    std::cout << "first frame" << std::endl;
    ofExit(0);
  }
};

}  // namespace

int main() {
  ofGLFWWindowSettings settings;
  settings.setSize(1024, 768);
  settings.setPosition(208, 31);
  auto window = ofCreateWindow(settings);
  if (!window) return 1;
  ofRunApp(window, std::make_shared<FirstFrame>());
  return ofRunMainLoop();
}
