/*
 * Wraps a GLFW window with an OpenGL context and turns GLFW's per-window callbacks into ofEvents()
 * notifications. Each constructor starts GLFW. The file-wide openWindows counter records how many
 * windows keep it running, and the last window to close terminates it. startForWindows and
 * primaryScreenSize can start GLFW without a window. Callbacks find their object through the GLFW
 * user pointer set in the constructor. They keep per-window input state: held mouse buttons, the
 * cursor position, and which character each printable key typed, so that its release reports the
 * same character. pollEvents also clears the per-frame cache of the screen size.
 */
#include "ofAppGLFWWindow.h"

#include <GLFW/glfw3.h>
#include <stb_image_resize.h>

#include <iostream>
#include <optional>
#include <utility>
#include <vector>

#include "ofGraphics.h"
#include "ofImage.h"
#include "ofKeys.h"
#include "ofLog.h"
#include "ofTexture.h"

namespace {

void reportGlfwError(int code, const char* description) {
  std::cerr << "GLFW error " << code << ": " << description << "\n";
}

// GLFW runs while a window is open; only then may its functions be called without starting it.
int openWindows = 0;

// The primary monitor's size as last asked for since the last pollEvents, while a window is open.
struct ScreenSize {
  bool known = false;
  int width = 0, height = 0;
};
// Empty means the size has not been asked for since the last poll. An entry whose known is false
// records that no primary monitor mode was found, so the failure is not asked for again.
std::optional<ScreenSize> screenSizeThisFrame;

bool startGlfw() {
  // The error callback is set before glfwInit so that failures during initialisation are printed
  // as well.
  glfwSetErrorCallback(reportGlfwError);
  return glfwInit() == GLFW_TRUE;
}

// Keys that type no character, with the codes the key events carry for them. The Escape key also
// closes the window, as the framework does by default, unless the application has turned that off.
struct SpecialKey {
  int glfwKey;
  int code;
};
constexpr SpecialKey kSpecialKeys[] = {
    {GLFW_KEY_ESCAPE, OF_KEY_ESC},     {GLFW_KEY_ENTER, OF_KEY_RETURN}, {GLFW_KEY_KP_ENTER, OF_KEY_RETURN},
    {GLFW_KEY_BACKSPACE, OF_KEY_BACKSPACE}, {GLFW_KEY_TAB, OF_KEY_TAB}, {GLFW_KEY_DELETE, OF_KEY_DEL},
    {GLFW_KEY_DOWN, OF_KEY_DOWN},
};

// Returns -1 for any key not in the table; onKey then treats that key as one that types a
// character.
int specialKeyCode(int glfwKey) {
  for (const SpecialKey& special : kSpecialKeys) {
    if (special.glfwKey == glfwKey) return special.code;
  }
  return -1;
}

// GLFW counts right before middle; the events count middle first.
int eventButton(int glfwButton) {
  switch (glfwButton) {
    case GLFW_MOUSE_BUTTON_RIGHT: return OF_MOUSE_BUTTON_RIGHT;
    case GLFW_MOUSE_BUTTON_MIDDLE: return OF_MOUSE_BUTTON_MIDDLE;
    // Other buttons keep GLFW's number, and that number also selects their bit in buttonsDown_.
    default: return glfwButton;
  }
}

void notifyKey(ofEvent<ofKeyEventArgs>& event, int key) {
  ofKeyEventArgs args;
  args.key = key;
  ofNotifyEvent(event, args);
}

}  // namespace

// If any step fails, window_ stays null and isOpen() reports it. GLFW is then terminated again
// only if no other open window still needs it.
ofAppGLFWWindow::ofAppGLFWWindow(const ofGLFWWindowSettings& settings) {
  if (!startGlfw()) return;
  glfwDefaultWindowHints();
  // Bool settings convert to 1 or 0, the values of GLFW_TRUE and GLFW_FALSE.
  const std::pair<int, int> hints[] = {
      {GLFW_CLIENT_API, GLFW_OPENGL_API},
      {GLFW_CONTEXT_VERSION_MAJOR, settings.glVersionMajor},
      {GLFW_CONTEXT_VERSION_MINOR, settings.glVersionMinor},
      {GLFW_DOUBLEBUFFER, settings.doubleBuffering},
      {GLFW_RED_BITS, settings.redBits},
      {GLFW_GREEN_BITS, settings.greenBits},
      {GLFW_BLUE_BITS, settings.blueBits},
      {GLFW_ALPHA_BITS, settings.alphaBits},
      {GLFW_DEPTH_BITS, settings.depthBits},
      {GLFW_STENCIL_BITS, settings.stencilBits},
      {GLFW_STEREO, settings.stereo},
      {GLFW_DECORATED, settings.decorated},
      {GLFW_RESIZABLE, settings.resizable},
      {GLFW_VISIBLE, GLFW_FALSE},  // shown once it is in place
  };
  for (const auto& [hint, value] : hints) glfwWindowHint(hint, value);

  GLFWmonitor* monitor = nullptr;
  int width = settings.getWidth(), height = settings.getHeight();
  if (settings.windowMode == OF_FULLSCREEN) {
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    if (count > 0) {
      // An out-of-range monitor index falls back to the first monitor. Full screen then takes that
      // monitor's current mode size instead of the size in the settings.
      monitor = monitors[settings.monitor >= 0 && settings.monitor < count ? settings.monitor : 0];
      const GLFWvidmode* mode = glfwGetVideoMode(monitor);
      width = mode->width;
      height = mode->height;
    }
  }
  // Tries the requested sample count first and then once with none. For example, numSamples 4
  // tries 4 and then 0, while numSamples 0 tries once and stops.
  for (int samples : {settings.numSamples, 0}) {
    glfwWindowHint(GLFW_SAMPLES, samples);
    window_ = glfwCreateWindow(width, height, settings.title.c_str(), monitor, nullptr);
    if (window_ != nullptr || samples == 0) break;
  }
  if (window_ == nullptr) {
    if (openWindows == 0) glfwTerminate();
    return;
  }
  // The size from the settings, not the full-screen mode size, is what leaving full screen later
  // restores.
  windowedWidth_ = settings.getWidth();
  windowedHeight_ = settings.getHeight();
  // A position applies only in windowed mode. The position actually taken is read back as the
  // place to return to from full screen.
  if (settings.isPositionSet() && monitor == nullptr) glfwSetWindowPos(window_, settings.getX(), settings.getY());
  glfwGetWindowPos(window_, &windowedX_, &windowedY_);
  if (settings.visible) glfwShowWindow(window_);
  if (settings.iconified) glfwIconifyWindow(window_);

  // Counted only once the window exists, which matches the decrement in the destructor.
  ++openWindows;
  glfwMakeContextCurrent(window_);
  ofTextureContextStarted();
  // Set before any callback is registered, because every callback reaches this object through
  // owner().
  glfwSetWindowUserPointer(window_, this);
  glfwSetKeyCallback(window_, onKey);
  glfwSetCharCallback(window_, onChar);
  glfwSetCursorPosCallback(window_, onCursorPos);
  glfwSetMouseButtonCallback(window_, onMouseButton);
  glfwSetScrollCallback(window_, onScroll);
  glfwSetCursorEnterCallback(window_, onCursorEnter);
  glfwSetWindowSizeCallback(window_, onResize);
  glfwSetDropCallback(window_, onDrop);
}

// A window that never opened was never counted, so it must not decrement openWindows. The last
// window to close stops GLFW.
ofAppGLFWWindow::~ofAppGLFWWindow() {
  if (window_ == nullptr) return;
  glfwDestroyWindow(window_);
  ofTextureContextEnded();
  if (--openWindows == 0) glfwTerminate();
}

// Returns the size in screen coordinates, which can differ from the framebuffer size that
// beginFrame uses for the viewport.
int ofAppGLFWWindow::getWidth() const {
  int width = 0, height = 0;
  glfwGetWindowSize(window_, &width, &height);
  return width;
}

int ofAppGLFWWindow::getHeight() const {
  int width = 0, height = 0;
  glfwGetWindowSize(window_, &width, &height);
  return height;
}

void ofAppGLFWWindow::setWindowTitle(const std::string& title) { glfwSetWindowTitle(window_, title.c_str()); }
void ofAppGLFWWindow::setWindowPosition(int x, int y) { glfwSetWindowPos(window_, x, y); }
void ofAppGLFWWindow::setWindowShape(int width, int height) { glfwSetWindowSize(window_, width, height); }

// Entering full screen saves the windowed position and size, then takes the primary monitor's
// current mode, whichever monitor the window opened on. Leaving full screen restores the saved
// values. A request for the state already in place does nothing.
void ofAppGLFWWindow::setFullscreen(bool fullscreen) {
  const bool isFullscreen = glfwGetWindowMonitor(window_) != nullptr;
  if (fullscreen == isFullscreen) return;
  if (fullscreen) {
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    if (monitor == nullptr) return;
    glfwGetWindowPos(window_, &windowedX_, &windowedY_);
    glfwGetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    const GLFWvidmode* mode = glfwGetVideoMode(monitor);
    glfwSetWindowMonitor(window_, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
  } else {
    glfwSetWindowMonitor(window_, nullptr, windowedX_, windowedY_, windowedWidth_, windowedHeight_, 0);
  }
}

void ofAppGLFWWindow::setVerticalSync(bool on) {
  // The swap interval applies to the current context, so this window's context is made current
  // first.
  glfwMakeContextCurrent(window_);
  glfwSwapInterval(on ? 1 : 0);
}

// Uses no GLFW state. A size that fails to scale is skipped, and error is set only when the PNG
// did not load or no size could be made. For size 128 the buffer is 128 * 128 * 4 = 65536 bytes.
ofWindowIcon ofReadWindowIcon(const std::string& pngPath) {
  ofWindowIcon icon;
  icon.path = pngPath;
  std::vector<unsigned char> rgba;
  int width = 0, height = 0;
  if (!ofLoadImagePixels(pngPath, rgba, width, height, icon.error)) return icon;
  // The X server refuses a property as large as a 2048 x 2048 icon and ends the program; window
  // systems pick from a few small square sizes anyway.
  for (const int size : ofAppGLFWWindow::kWindowIconSizes) {
    std::vector<unsigned char> scaled(size_t(size) * size_t(size) * 4);
    // A stride of 0 means tightly packed rows, and 4 is the channel count of RGBA.
    if (!stbir_resize_uint8(rgba.data(), width, height, 0, scaled.data(), size, size, 0, 4)) continue;
    icon.pictures.push_back({size, std::move(scaled)});
  }
  if (icon.pictures.empty()) icon.error = "it could not be scaled";
  return icon;
}

bool ofAppGLFWWindow::setWindowIcon(const ofWindowIcon& icon) {
  if (!icon.error.empty()) {
    ofLogError("ofAppGLFWWindow") << "couldn't load icon \"" << icon.path << "\": " << icon.error;
    return false;
  }
  // The images point into the icon's own buffers, which only need to outlive this call.
  std::vector<GLFWimage> images;
  for (const ofWindowIcon::Picture& picture : icon.pictures) {
    // GLFW copies the pixels and never writes them.
    images.push_back(GLFWimage{picture.size, picture.size, const_cast<unsigned char*>(picture.rgba.data())});
  }
  glfwSetWindowIcon(window_, static_cast<int>(images.size()), images.data());
  return true;
}

bool ofAppGLFWWindow::shouldClose() const { return glfwWindowShouldClose(window_) == GLFW_TRUE; }

// The viewport is in framebuffer pixels while the projection is in window coordinates. Drawing in
// window units therefore fills the whole framebuffer even when the two sizes differ.
void ofAppGLFWWindow::beginFrame() {
  glfwMakeContextCurrent(window_);
  int framebufferWidth = 0, framebufferHeight = 0;
  glfwGetFramebufferSize(window_, &framebufferWidth, &framebufferHeight);
  glViewport(0, 0, framebufferWidth, framebufferHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, getWidth(), getHeight(), 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  const ofFloatColor background(ofGetBackgroundColor());
  glClearColor(background.r, background.g, background.b, background.a);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void ofAppGLFWWindow::swapBuffers() { glfwSwapBuffers(window_); }

void ofAppGLFWWindow::pollEvents() {
  // The cache is cleared before new events arrive, since they may report a monitor change. Polling
  // is skipped when no window keeps GLFW running.
  screenSizeThisFrame.reset();
  if (openWindows > 0) glfwPollEvents();
}

bool ofAppGLFWWindow::startForWindows() { return startGlfw(); }

// On failure, width and height are left as they were, so callers can fill them with defaults
// first. With no window open, nothing is cached and GLFW is started and stopped for every
// question.
bool ofAppGLFWWindow::primaryScreenSize(int& width, int& height) {
  const bool hadWindow = openWindows > 0;
  if (hadWindow && screenSizeThisFrame) {
    if (!screenSizeThisFrame->known) return false;
    width = screenSizeThisFrame->width;
    height = screenSizeThisFrame->height;
    return true;
  }
  // Asking needs GLFW running; a window keeps it running, otherwise it is started for the question.
  if (!hadWindow && !startGlfw()) return false;
  GLFWmonitor* monitor = glfwGetPrimaryMonitor();
  const GLFWvidmode* mode = monitor != nullptr ? glfwGetVideoMode(monitor) : nullptr;
  if (mode != nullptr) {
    width = mode->width;
    height = mode->height;
  }
  if (hadWindow) {
    // Failure is cached too: a missing monitor is not asked for again until pollEvents.
    screenSizeThisFrame = ScreenSize{mode != nullptr, width, height};
  } else {
    glfwTerminate();
  }
  return mode != nullptr;
}

ofAppGLFWWindow* ofAppGLFWWindow::owner(GLFWwindow* window) {
  return static_cast<ofAppGLFWWindow*>(glfwGetWindowUserPointer(window));
}

ofMouseEventArgs ofAppGLFWWindow::mouseArgs(ofMouseEventArgs::Type type, int button) const {
  ofMouseEventArgs args;
  args.type = type;
  args.x = float(mouseX_);
  args.y = float(mouseY_);
  args.button = button;
  return args;
}

// Special keys report their own code on press, repeat and release, and a repeat counts as a press.
// Escape closes the window only on the first press, not on repeats.
void ofAppGLFWWindow::onKey(GLFWwindow* window, int key, int, int action, int) {
  ofAppGLFWWindow* self = owner(window);
  const int special = specialKeyCode(key);
  if (special >= 0) {
    notifyKey(action == GLFW_RELEASE ? ofEvents().keyReleased : ofEvents().keyPressed, special);
    if (special == OF_KEY_ESC && action == GLFW_PRESS && self->escapeQuits_) {
      glfwSetWindowShouldClose(window, GLFW_TRUE);
    }
    return;
  }
  // A key that types a character is reported by onChar, which follows; its release carries the same
  // character.
  if (action == GLFW_RELEASE) {
    // A release with no recorded character, such as a key that typed nothing, reports nothing.
    auto typed = self->typedKeys_.find(key);
    if (typed == self->typedKeys_.end()) return;
    const int character = typed->second;
    self->typedKeys_.erase(typed);
    notifyKey(ofEvents().keyReleased, character);
  } else {
    // On a press or repeat, the key is remembered so that the character event GLFW sends next can
    // be paired with it.
    self->lastPrintableKey_ = key;
  }
}

// Pressing A and typing 'a' stores typedKeys_[GLFW_KEY_A] = 97, and the release then reports 97. A
// character with no printable key press before it is reported as pressed but never gets a release.
void ofAppGLFWWindow::onChar(GLFWwindow* window, unsigned int codePoint) {
  ofAppGLFWWindow* self = owner(window);
  if (self->lastPrintableKey_ != GLFW_KEY_UNKNOWN) self->typedKeys_[self->lastPrintableKey_] = int(codePoint);
  self->lastPrintableKey_ = GLFW_KEY_UNKNOWN;
  notifyKey(ofEvents().keyPressed, int(codePoint));
}

void ofAppGLFWWindow::onCursorPos(GLFWwindow* window, double x, double y) {
  ofAppGLFWWindow* self = owner(window);
  self->mouseX_ = x;
  self->mouseY_ = y;
  // With no button held the event is a plain move; otherwise it is a drag.
  if (self->buttonsDown_ == 0) {
    ofMouseEventArgs args = self->mouseArgs(ofMouseEventArgs::Moved, 0);
    ofNotifyEvent(ofEvents().mouseMoved, args);
    return;
  }
  int button = 0;
  while (!(self->buttonsDown_ & (1 << button))) ++button;
  ofMouseEventArgs args = self->mouseArgs(ofMouseEventArgs::Dragged, button);
  ofNotifyEvent(ofEvents().mouseDragged, args);
}

void ofAppGLFWWindow::onMouseButton(GLFWwindow* window, int glfwButton, int action, int) {
  ofAppGLFWWindow* self = owner(window);
  const int button = eventButton(glfwButton);
  if (action == GLFW_PRESS) {
    // The button number is used as a shift, which gives one bit per button number.
    self->buttonsDown_ |= 1 << button;
    ofMouseEventArgs args = self->mouseArgs(ofMouseEventArgs::Pressed, button);
    ofNotifyEvent(ofEvents().mousePressed, args);
  } else {
    self->buttonsDown_ &= ~(1 << button);
    ofMouseEventArgs args = self->mouseArgs(ofMouseEventArgs::Released, button);
    ofNotifyEvent(ofEvents().mouseReleased, args);
  }
}

void ofAppGLFWWindow::onScroll(GLFWwindow* window, double x, double y) {
  ofMouseEventArgs args = owner(window)->mouseArgs(ofMouseEventArgs::Scrolled, 0);
  args.scrollX = float(x);
  args.scrollY = float(y);
  ofNotifyEvent(ofEvents().mouseScrolled, args);
}

void ofAppGLFWWindow::onCursorEnter(GLFWwindow* window, int entered) {
  ofMouseEventArgs args = owner(window)->mouseArgs(entered ? ofMouseEventArgs::Entered : ofMouseEventArgs::Exited, 0);
  ofNotifyEvent(entered ? ofEvents().mouseEntered : ofEvents().mouseExited, args);
}

// Sizes are in screen coordinates, as GLFW reports them.
void ofAppGLFWWindow::onResize(GLFWwindow*, int width, int height) {
  ofResizeEventArgs args;
  args.width = width;
  args.height = height;
  ofNotifyEvent(ofEvents().windowResized, args);
}

void ofAppGLFWWindow::onDrop(GLFWwindow* window, int count, const char** paths) {
  ofAppGLFWWindow* self = owner(window);
  ofDragInfo info;
  info.files.assign(paths, paths + count);
  // GLFW's drop callback carries no position, so the drop takes the last cursor position seen.
  info.x = float(self->mouseX_);
  info.y = float(self->mouseY_);
  ofNotifyEvent(ofEvents().fileDragEvent, info);
}
