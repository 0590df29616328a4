// The window system's share of start-up: the same window the program opens, up to its first frame,
// with nothing of the application in it. Prints "first frame" when that frame is drawn, then quits.
//
// With the argument "main-size" the window is moved and resized to the main screen's geometry in its
// first frame, as start-up does, and "first frame" is printed at the first frame drawn at that size:
// the window system's own cost of the main screen's larger window (a new back buffer on every frame
// after a resize), which the program cannot avoid.

#include <cstring>
#include <iostream>

#include "ofApp.h"
#include "ofAppRunner.h"
#include "window_geometry.h"

namespace {

class FirstFrame : public ofBaseApp {
 public:
  explicit FirstFrame(bool mainSize) : mainSize_(mainSize) {}

  void draw() override {
    if (!mainSize_) return done();
    if (!resized_) {
      const int screenWidth = ofGetScreenWidth();
      geometry_ = mainWindowGeometry(ofApp::uiScaleForScreenWidth(screenWidth), screenWidth);
      ofSetWindowShape(geometry_.width, geometry_.height);
      ofSetWindowPosition(geometry_.x, geometry_.y);
      resized_ = true;
    } else if (ofGetWidth() == geometry_.width && ofGetHeight() == geometry_.height) {
      done();
    }
  }

 private:
  void done() {
    std::cout << "first frame" << std::endl;
    ofExit(0);
  }

  const bool mainSize_;
  bool resized_ = false;
  WindowGeometry geometry_{};
};

}  // namespace

int main(int argc, char** argv) {
  const bool mainSize = argc > 1 && std::strcmp(argv[1], "main-size") == 0;
  ofGLFWWindowSettings settings;
  settings.setSize(1024, 768);
  settings.setPosition(208, 31);
  auto window = ofCreateWindow(settings);
  if (!window) return 1;
  ofRunApp(window, std::make_shared<FirstFrame>(mainSize));
  return ofRunMainLoop();
}
