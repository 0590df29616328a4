#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "ofApp.h"
#include "ofAppRunner.h"
#include "data_folder.h"
#include "ofLog.h"
#include "ofQuitSignals.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace {

const char* const kNoDisplay = "No window could be opened: is there a display?";

// Ends the process once the application has gone. A thread may be left behind inside libjack or
// RtMidi, waiting on a server that stopped answering, or a libjack thread cancelled while it held a C
// library lock: the libraries' own finalizers, run by exit(), would then tear their state down under
// that thread or wait for that lock for ever. Everything the program writes is written by now.
[[noreturn]] void endProcess(int status) {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
#ifdef __SANITIZE_ADDRESS__
  __lsan_do_leak_check();  // _Exit skips the leak check the sanitizer would run at exit
#endif
  std::_Exit(status);
}

}  // namespace

int main() {
  // Before any thread starts, so that all of them share the dispositions.
  ofHandleQuitSignals();
  useDataFolder();

  // Nothing else starts without a display: no JACK client, no thread, so the answer comes at once
  // whatever the sound system does.
  if (!ofDisplayAnswers()) {
    ofLogError() << kNoDisplay;
    return 1;
  }

  // The application first, and the files its start-up reads begun, read while the window opens. None
  // of this needs the window; the Link wrapper's per-frame update goes on the framework's update event,
  // which exists without one.
  auto app = std::make_shared<ofApp>();
  app->startReadingFilesAhead();

  ofGLFWWindowSettings settings;
  settings.setSize(1024, 768);
  settings.setPosition(208, 31);
  settings.title = "";
  settings.windowMode = OF_WINDOW;
  auto window = ofCreateWindow(settings);
  if (!window) {
    ofLogError() << kNoDisplay;
    app.reset();
    endProcess(1);
  }

  // The JACK clients only now: see startAskingJackAhead. They are asked for while the first frames
  // are made ready.
  app->startAskingJackAhead();
  app->mainWindow = window;
  ofRunApp(window, app);
  ofRunMainLoop();
  endProcess(0);
}
