#pragma once
// What the version check may conclude from one answer, shared by the targets that hand it answers.

#include <cstdlib>

#include "ofApp.h"
#include "ofURLFileLoader.h"

// Before the answer is delivered: nothing announced yet.
inline void clearVersionVerdict(ofApp& app) {
  app.newVersionAvailable = false;
  app.latestUrlOpens = false;
  app.versionDiff = 0;
}

// Only an answer of the server with its file is read; only a newer version is announced, and only one
// plain https address is ever offered to the browser.
inline void requireSoundVersionVerdict(const ofApp& app, int status) {
  if (status != 200 && (app.newVersionAvailable || app.versionDiff != 0)) std::abort();
  if (app.newVersionAvailable && app.versionDiff <= 0) std::abort();
  if (app.latestUrlOpens && (!app.newVersionAvailable || !ofIsHttpsAddress(app.latestUrl))) std::abort();
}
