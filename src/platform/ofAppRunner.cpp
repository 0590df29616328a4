/*
 * Keeps the main loop's state in one function-local Runner and implements the window services over
 * the current ofAppGLFWWindow. ofCreateWindow holds the window only through a weak pointer, so the
 * caller's shared pointer decides how long the window lives. Every service goes through
 * ofGetCurrentWindow, and when there is no window it does nothing or falls back to stored sizes.
 * ofRunApp connects the application's handlers and notifies setup. ofRunMainLoop then runs frames
 * and disconnects the handlers at the end. ofExit only sets flags that the loop checks.
 */
#include "ofAppRunner.h"

#include <thread>

#include "ofFramePacer.h"
#include "ofQuitSignals.h"

namespace {

// The screen-size functions return these when primaryScreenSize fails, because it leaves its
// outputs unchanged on failure.
constexpr int kFallbackScreenWidth = 1440, kFallbackScreenHeight = 900;

// The main loop's state. Main thread only.
struct Runner {
  std::weak_ptr<ofAppGLFWWindow> window;  // the current window
  std::shared_ptr<ofBaseApp> app;         // held from ofRunApp until the loop has ended
  bool exitRequested = false;
  int exitStatus = 0;
  ofFramePacer pacer;
  std::function<void()> deliverUrlResponses;
  int headlessWidth = 1024, headlessHeight = 768;  // the size reported while there is no window
};

Runner& runner() {
  // A function-local static, built on first use.
  static Runner state;
  return state;
}

// Adding and removing use the same handler and order, so connectApp(app, false) undoes exactly
// what connectApp(app, true) added.
template <typename Args>
void connect(ofEvent<Args>& event, ofBaseApp* app, void (ofBaseApp::*handler)(Args&), bool on) {
  if (on) {
    ofAddListener(event, app, handler, OF_EVENT_ORDER_APP);
  } else {
    ofRemoveListener(event, app, handler, OF_EVENT_ORDER_APP);
  }
}

// The application's handlers on every event of the window.
void connectApp(ofBaseApp* app, bool on) {
  ofCoreEvents& events = ofEvents();
  connect(events.setup, app, &ofBaseApp::setup, on);
  connect(events.update, app, &ofBaseApp::update, on);
  connect(events.draw, app, &ofBaseApp::draw, on);
  connect(events.exit, app, &ofBaseApp::exit, on);
  connect(events.windowResized, app, &ofBaseApp::windowResized, on);
  connect(events.keyPressed, app, &ofBaseApp::keyPressed, on);
  connect(events.keyReleased, app, &ofBaseApp::keyReleased, on);
  connect(events.mouseMoved, app, &ofBaseApp::mouseMoved, on);
  connect(events.mouseDragged, app, &ofBaseApp::mouseDragged, on);
  connect(events.mousePressed, app, &ofBaseApp::mousePressed, on);
  connect(events.mouseReleased, app, &ofBaseApp::mouseReleased, on);
  connect(events.mouseScrolled, app, &ofBaseApp::mouseScrolled, on);
  connect(events.mouseEntered, app, &ofBaseApp::mouseEntered, on);
  connect(events.mouseExited, app, &ofBaseApp::mouseExited, on);
  connect(events.fileDragEvent, app, &ofBaseApp::dragged, on);
  connect(events.messageEvent, app, &ofBaseApp::messageReceived, on);
}

}  // namespace

bool ofDisplayAnswers() { return ofAppGLFWWindow::startForWindows(); }

std::shared_ptr<ofAppGLFWWindow> ofCreateWindow(const ofGLFWWindowSettings& settings) {
  auto window = std::make_shared<ofAppGLFWWindow>(settings);
  // A window that failed to open is destroyed when this returns, and the current window stays as
  // it was.
  if (!window->isOpen()) return nullptr;
  runner().window = window;
  return window;
}

std::shared_ptr<ofAppGLFWWindow> ofGetCurrentWindow() {
  auto window = runner().window.lock();
  // The weak pointer fails to lock once the last shared owner has let the window go, and the
  // function then returns null.
  return window && window->isOpen() ? window : nullptr;
}

void ofRunApp(std::shared_ptr<ofAppGLFWWindow> window, std::shared_ptr<ofBaseApp> app) {
  Runner& state = runner();
  // A null window keeps the current one. With a null app, no handlers are connected and setup is
  // not notified.
  if (window) state.window = window;
  state.app = std::move(app);
  if (!state.app) return;
  connectApp(state.app.get(), true);
  ofEventArgs args;
  ofNotifyEvent(ofEvents().setup, args);
}

int ofRunMainLoop() {
  Runner& state = runner();
  auto window = ofGetCurrentWindow();
  ofEventArgs args;
  // The pacer's timing starts at the first frame.
  state.pacer.firstFrameStarts(ofFramePacer::Clock::now());
  while (window && !state.exitRequested && !ofQuitSignalled()) {
    ofAppGLFWWindow::pollEvents();
    // Checked again after polling, so a close, an Escape or an ofExit raised by input ends the
    // loop before update and draw run for that frame.
    if (state.exitRequested || window->shouldClose() || ofQuitSignalled()) break;
    ofNotifyEvent(ofEvents().update, args);
    if (state.deliverUrlResponses) state.deliverUrlResponses();
    window->beginFrame();
    ofNotifyEvent(ofEvents().draw, args);
    window->swapBuffers();
    // Sleeps until the time the pacer gives for the start of the next frame.
    std::this_thread::sleep_until(state.pacer.frameDone(ofFramePacer::Clock::now()));
  }
  ofNotifyEvent(ofEvents().exit, args);
  if (state.app) connectApp(state.app.get(), false);
  state.app.reset();
  // The flag is cleared so a later ofRunMainLoop can run. exitStatus is kept, so that loop returns
  // the same status unless ofExit is called again.
  state.exitRequested = false;
  return state.exitStatus;
}

void ofExit(int status) {
  runner().exitRequested = true;
  runner().exitStatus = status;
}

void ofSetEscapeQuitsApp(bool quits) {
  if (auto window = ofGetCurrentWindow()) window->setEscapeQuits(quits);
}

void ofSetFrameRate(float fps) { runner().pacer.setTargetRate(fps); }
float ofGetFrameRate() { return runner().pacer.getMeasuredRate(); }

void ofSetVerticalSync(bool on) {
  if (auto window = ofGetCurrentWindow()) window->setVerticalSync(on);
}

void ofSetWindowTitle(const std::string& title) {
  if (auto window = ofGetCurrentWindow()) window->setWindowTitle(title);
}

void ofSetWindowPosition(int x, int y) {
  if (auto window = ofGetCurrentWindow()) window->setWindowPosition(x, y);
}

void ofSetWindowShape(int width, int height) {
  if (auto window = ofGetCurrentWindow()) {
    // Without a window, the size is stored and becomes what ofGetWidth and ofGetHeight report.
    window->setWindowShape(width, height);
  } else {
    runner().headlessWidth = width;
    runner().headlessHeight = height;
  }
}

void ofSetFullscreen(bool fullscreen) {
  if (auto window = ofGetCurrentWindow()) window->setFullscreen(fullscreen);
}

bool ofSetWindowIcon(const std::string& pngPath) { return ofSetWindowIcon(ofReadWindowIcon(pngPath)); }

bool ofSetWindowIcon(const ofWindowIcon& icon) {
  auto window = ofGetCurrentWindow();
  // Without a window this returns false, and the icon is not kept for a window opened later.
  return window && window->setWindowIcon(icon);
}

int ofGetWidth() {
  auto window = ofGetCurrentWindow();
  return window ? window->getWidth() : runner().headlessWidth;
}

int ofGetHeight() {
  auto window = ofGetCurrentWindow();
  return window ? window->getHeight() : runner().headlessHeight;
}

int ofGetWindowWidth() { return ofGetWidth(); }

int ofGetScreenWidth() {
  // Preset because primaryScreenSize leaves both values untouched when it finds no monitor.
  int width = kFallbackScreenWidth, height = kFallbackScreenHeight;
  ofAppGLFWWindow::primaryScreenSize(width, height);
  return width;
}

int ofGetScreenHeight() {
  int width = kFallbackScreenWidth, height = kFallbackScreenHeight;
  ofAppGLFWWindow::primaryScreenSize(width, height);
  return height;
}

void ofSetURLResponseDelivery(std::function<void()> deliver) { runner().deliverUrlResponses = std::move(deliver); }
