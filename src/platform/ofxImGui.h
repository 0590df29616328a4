#pragma once
// The interface library's context for the window. The context exists from construction, so fonts can
// be added to ImGui::GetIO().Fonts before setup. No layout file (imgui.ini) is read or written.
// begin and end bracket one frame of interface; end draws it over the picture.
//
// The connection to the window ends with the main loop (after the application's exit), while the
// window still exists. Without a window (tests) the interface still runs, at the window size ofGetWidth/ofGetHeight report,
// and end computes the frame without drawing it.

#include <thread>

#include "ofEvents.h"

struct ImGuiContext;

namespace ofxImGui {

class BaseTheme {
 public:
  virtual ~BaseTheme() = default;
  // Writes the style of the current context.
  virtual void setup() = 0;
};

// The dark style the interface starts from.
class DefaultTheme : public BaseTheme {
 public:
  void setup() override;
};

class Gui {
 public:
  Gui();
  ~Gui();
  Gui(const Gui&) = delete;
  Gui& operator=(const Gui&) = delete;

  // Connects the context to the current window (its input and its OpenGL context) and applies theme,
  // DefaultTheme when null. The frame is always drawn by end; autoDraw is accepted for the callers
  // that pass it.
  void setup(BaseTheme* theme = nullptr, bool autoDraw = true);
  // Rasterises the fonts added so far into the font atlas on a thread of its own, which the first
  // frame would otherwise do. Until awaitFonts() returns the caller must not call the interface library
  // at all: the library counts its allocations in the context without a lock.
  void buildFontsAhead();
  void awaitFonts();
  void begin();
  void end();

 private:
  // Lets go of the window and its OpenGL context; called when the main loop has ended.
  void disconnect(ofEventArgs&);

  ImGuiContext* context_;
  std::thread fontBuild_;
  bool setUp_ = false;
  bool windowBackends_ = false;  // connected to a real window and its OpenGL context
};

}  // namespace ofxImGui
