#pragma once
// Creating the window, running the application in it and the window services the application calls.
// All of this runs on the main thread.
//
// One frame: input events, ofEvents().update (the Link session samples at priority 0, the application
// at 100), the delivery of finished URL responses, then ofEvents().draw (the application draws the
// picture and the interface), buffer swap, and a sleep that holds the frame-rate cap.

#include <functional>
#include <memory>
#include <string>

#include "ofAppGLFWWindow.h"
#include "ofBaseApp.h"

// Whether a window can be opened at all: a display answers. Quick; the window opened next uses what
// it started.
bool ofDisplayAnswers();

// Opens the window and makes it the current window, which the functions below act on. Returns null
// when no window can be opened (no display).
std::shared_ptr<ofAppGLFWWindow> ofCreateWindow(const ofGLFWWindowSettings& settings);

// The window made by the last ofCreateWindow while it is open; null otherwise.
std::shared_ptr<ofAppGLFWWindow> ofGetCurrentWindow();

// Connects the application's event-argument handlers to ofEvents() at priority 100 and calls its setup
// once. The main loop keeps the application until it ends.
void ofRunApp(std::shared_ptr<ofAppGLFWWindow> window, std::shared_ptr<ofBaseApp> app);

// Runs frames until ofExit, the Escape key, the window's close button or a quit signal
// (ofQuitSignals.h); then notifies exit (which
// reaches the application's exit), disconnects the application and lets go of it and the window.
// Returns the status given to ofExit.
int ofRunMainLoop();

// Ends the main loop after the current frame.
void ofExit(int status = 0);
// Whether the Escape key ends the main loop, as it does at first.
void ofSetEscapeQuitsApp(bool quits);

// Cap in frames per second; the loop sleeps between frames. A rate that is not above 0 keeps 60, so
// the loop never spins.
void ofSetFrameRate(float fps);
// Frames per second actually drawn, averaged over the last frames.
float ofGetFrameRate();
void ofSetVerticalSync(bool on);

void ofSetWindowTitle(const std::string& title);
void ofSetWindowPosition(int x, int y);
void ofSetWindowShape(int width, int height);
void ofSetFullscreen(bool fullscreen);
// From a PNG file, or as read ahead by ofReadWindowIcon; false when the file could not be read or there
// is no window.
bool ofSetWindowIcon(const std::string& pngPath);
bool ofSetWindowIcon(const ofWindowIcon& icon);

// The window's size in pixels. Before a window exists: the last size given to ofSetWindowShape,
// 1024 x 768 at first, so that code sized by the window can run in tests without one.
int ofGetWidth();
int ofGetHeight();
int ofGetWindowWidth();
// The primary monitor's size; 1440 x 900 when there is no monitor.
int ofGetScreenWidth();
int ofGetScreenHeight();

// The URL loader hands its finished responses to their listeners through this function; the main loop
// calls it once a frame between update and draw.
void ofSetURLResponseDelivery(std::function<void()> deliver);
