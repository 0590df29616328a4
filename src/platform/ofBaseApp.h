/*
 * Handlers come in two layers: event-argument overloads unpack a window event's record, and the
 * plain overloads are the ones an application overrides. Sound input and output come from the two
 * sound base classes, whose callbacks run on the audio thread rather than with these handlers.
 */
#pragma once
// What an application offers the main loop. ofRunApp connects the event-argument forms to the window's
// events at priority 100; by default each forwards to the plain form, which does nothing.

#include "ofBaseSound.h"
#include "ofEvents.h"

// Inheriting both sound bases lets one application object act as both sound input and sound
// output.
class ofBaseApp : public ofBaseSoundInput, public ofBaseSoundOutput {
 public:
  ~ofBaseApp() override = default;

  virtual void setup() {}
  virtual void update() {}
  virtual void draw() {}
  virtual void exit() {}

  virtual void windowResized(int width, int height) {}
  virtual void keyPressed(int key) {}
  virtual void keyReleased(int key) {}
  virtual void mouseMoved(int x, int y) {}
  virtual void mouseDragged(int x, int y, int button) {}
  virtual void mousePressed(int x, int y, int button) {}
  virtual void mouseReleased(int x, int y, int button) {}
  virtual void mouseScrolled(int x, int y, float scrollX, float scrollY) {}
  virtual void mouseEntered(int x, int y) {}
  virtual void mouseExited(int x, int y) {}
  virtual void dragEvent(ofDragInfo dragInfo) {}
  virtual void gotMessage(ofMessage message) {}

  // Overriding an event-argument form replaces its forward, so the matching plain form is then not
  // called unless the override calls it.
  virtual void setup(ofEventArgs&) { setup(); }
  virtual void update(ofEventArgs&) { update(); }
  virtual void draw(ofEventArgs&) { draw(); }
  virtual void exit(ofEventArgs&) { exit(); }
  virtual void windowResized(ofResizeEventArgs& args) { windowResized(args.width, args.height); }
  virtual void keyPressed(ofKeyEventArgs& args) { keyPressed(args.key); }
  virtual void keyReleased(ofKeyEventArgs& args) { keyReleased(args.key); }
  // int() truncates toward zero, so a mouse x of 12.9 arrives as 12 and -0.5 as 0.
  virtual void mouseMoved(ofMouseEventArgs& args) { mouseMoved(int(args.x), int(args.y)); }
  virtual void mouseDragged(ofMouseEventArgs& args) { mouseDragged(int(args.x), int(args.y), args.button); }
  virtual void mousePressed(ofMouseEventArgs& args) { mousePressed(int(args.x), int(args.y), args.button); }
  virtual void mouseReleased(ofMouseEventArgs& args) { mouseReleased(int(args.x), int(args.y), args.button); }
  virtual void mouseScrolled(ofMouseEventArgs& args) {
    mouseScrolled(int(args.x), int(args.y), args.scrollX, args.scrollY);
  }
  virtual void mouseEntered(ofMouseEventArgs& args) { mouseEntered(int(args.x), int(args.y)); }
  virtual void mouseExited(ofMouseEventArgs& args) { mouseExited(int(args.x), int(args.y)); }
  // These two have names different from their plain forms and pass the whole record on; dragEvent
  // takes it by value, so it gets its own copy of the file list.
  virtual void dragged(ofDragInfo& dragInfo) { dragEvent(dragInfo); }
  virtual void messageReceived(ofMessage& message) { gotMessage(message); }
};
