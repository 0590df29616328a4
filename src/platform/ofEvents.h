#pragma once
// The window's events and their argument records. The program has one window, so ofEvents() is that
// window's set of events; the main loop notifies them on the main thread.

#include <string>
#include <vector>

#include "ofEvent.h"

class ofEventArgs {};

class ofKeyEventArgs : public ofEventArgs {
 public:
  int key = 0;
};

class ofMouseEventArgs : public ofEventArgs {
 public:
  enum Type { Pressed, Moved, Released, Dragged, Scrolled, Entered, Exited };
  Type type = Moved;
  float x = 0, y = 0;
  int button = 0;
  float scrollX = 0, scrollY = 0;
};

class ofResizeEventArgs : public ofEventArgs {
 public:
  int width = 0, height = 0;
};

class ofDragInfo {
 public:
  std::vector<std::string> files;
  float x = 0, y = 0;
};

class ofMessage {
 public:
  std::string message;
};

struct ofCoreEvents {
  ofEvent<ofEventArgs> setup, update, draw, exit;
  ofEvent<ofResizeEventArgs> windowResized;
  ofEvent<ofKeyEventArgs> keyPressed, keyReleased;
  ofEvent<ofMouseEventArgs> mouseMoved, mouseDragged, mousePressed, mouseReleased, mouseScrolled,
      mouseEntered, mouseExited;
  ofEvent<ofDragInfo> fileDragEvent;
  ofEvent<ofMessage> messageEvent;
};

ofCoreEvents& ofEvents();
