#pragma once
// Runs an application object the way the program's main does: the data folder, a 1024 x 768 window at
// (208, 31), the application made once the window exists (its Link session attaches to the window's
// update event), the main loop. For end-to-end tests whose program adds a step to the real one.

#include <functional>
#include <memory>

#include "ofApp.h"

// The main loop's status; 1 when no window could be opened.
int runOnScreen(const std::function<std::shared_ptr<ofApp>()>& makeApp);
