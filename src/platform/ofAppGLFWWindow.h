#pragma once
// The program's one window: a GLFW window with an OpenGL 2.1 compatibility context, whose input
// callbacks become notifications of ofEvents(). Created by ofCreateWindow (ofAppRunner.h).

#include <map>
#include <string>
#include <vector>

#include "ofEvents.h"

struct GLFWwindow;

enum ofWindowMode { OF_WINDOW, OF_FULLSCREEN };

class ofGLFWWindowSettings {
 public:
  void setSize(int width, int height) {
    width_ = width;
    height_ = height;
    sizeSet_ = true;
  }
  void setPosition(int x, int y) {
    x_ = x;
    y_ = y;
    positionSet_ = true;
  }
  int getWidth() const { return width_; }
  int getHeight() const { return height_; }
  int getX() const { return x_; }
  int getY() const { return y_; }
  bool isSizeSet() const { return sizeSet_; }
  bool isPositionSet() const { return positionSet_; }

  std::string title;
  ofWindowMode windowMode = OF_WINDOW;
  int glVersionMajor = 2, glVersionMinor = 1;
  // When the display offers no multisampled visual the window is made without multisampling.
  int numSamples = 4;
  bool doubleBuffering = true;
  int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 0;
  bool stereo = false;
  bool visible = true;
  bool iconified = false;
  bool decorated = true;
  bool resizable = true;
  int monitor = 0;

 private:
  int width_ = 1024, height_ = 768;
  int x_ = 0, y_ = 0;
  bool sizeSet_ = false, positionSet_ = false;
};

// A window icon read from a PNG file of any size and scaled to each of the window system's sizes
// (ofAppGLFWWindow::kWindowIconSizes). Reading may be done on any thread, ahead of the window.
struct ofWindowIcon {
  struct Picture {
    int size;  // square
    std::vector<unsigned char> rgba;
  };
  std::string path;
  std::vector<Picture> pictures;  // one per size that could be made
  std::string error;              // empty when the pictures are there
};
ofWindowIcon ofReadWindowIcon(const std::string& pngPath);

class ofAppGLFWWindow {
 public:
  // Opens the window; isOpen() tells whether that worked (no display, no suitable visual).
  explicit ofAppGLFWWindow(const ofGLFWWindowSettings& settings);
  ~ofAppGLFWWindow();
  ofAppGLFWWindow(const ofAppGLFWWindow&) = delete;
  ofAppGLFWWindow& operator=(const ofAppGLFWWindow&) = delete;

  bool isOpen() const { return window_ != nullptr; }
  GLFWwindow* getGLFWWindow() const { return window_; }

  int getWidth() const;
  int getHeight() const;
  void setWindowTitle(const std::string& title);
  void setWindowPosition(int x, int y);
  void setWindowShape(int width, int height);
  void setFullscreen(bool fullscreen);
  void setVerticalSync(bool on);
  // The window's icon, as ofReadWindowIcon read it; false (and logged) when it could not be read.
  bool setWindowIcon(const ofWindowIcon& icon);
  static constexpr int kWindowIconSizes[] = {16, 32, 48, 64, 128, 256};
  bool shouldClose() const;
  // Whether the Escape key closes the window; it does unless told otherwise. Escape is delivered as a
  // key either way.
  void setEscapeQuits(bool quits) { escapeQuits_ = quits; }

  // Starts GLFW, which the next window opened uses; false when no display answers.
  static bool startForWindows();
  // Delivers the input that arrived since the last call as events.
  static void pollEvents();
  // The primary monitor's size; false when there is none (or no display). While a window is open the
  // answer is kept until the next pollEvents: each question costs the X server a round of RandR
  // requests, and start-up asks several times in one frame.
  static bool primaryScreenSize(int& width, int& height);

  // Makes the context current and sets up the frame: viewport, window-pixel projection with y down,
  // alpha blending on, cleared with the background colour.
  void beginFrame();
  void swapBuffers();

 private:
  static ofAppGLFWWindow* owner(GLFWwindow* window);
  static void onKey(GLFWwindow* window, int key, int scancode, int action, int mods);
  static void onChar(GLFWwindow* window, unsigned int codePoint);
  static void onCursorPos(GLFWwindow* window, double x, double y);
  static void onMouseButton(GLFWwindow* window, int button, int action, int mods);
  static void onScroll(GLFWwindow* window, double x, double y);
  static void onCursorEnter(GLFWwindow* window, int entered);
  static void onResize(GLFWwindow* window, int width, int height);
  static void onDrop(GLFWwindow* window, int count, const char** paths);
  ofMouseEventArgs mouseArgs(ofMouseEventArgs::Type type, int button) const;

  GLFWwindow* window_ = nullptr;
  int buttonsDown_ = 0;         // bit per button: a move with one down is a drag
  double mouseX_ = 0, mouseY_ = 0;
  std::map<int, int> typedKeys_;  // GLFW key -> the character its press typed, for the release
  int lastPrintableKey_ = -1;    // the key whose character event is expected next
  bool escapeQuits_ = true;
  int windowedX_ = 0, windowedY_ = 0, windowedWidth_ = 0, windowedHeight_ = 0;  // before full screen
};
