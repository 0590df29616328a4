// settings.xml as the program reads it at start-up: the file in the data folder, every key through the
// settings table, then the application's own sound values. One application object serves every input
// (it joins Link, so the fuzzer runs inside the loopback-only namespace).
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "input_file.h"
#include "ofApp.h"
#include "ofEvents.h"

namespace {

ofApp* app = nullptr;
std::filesystem::path settingsFile;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char pattern[] = "/tmp/cutgraph-fuzz-settings-XXXXXX";
  const std::filesystem::path publicFolder = mkdtemp(pattern);
  setenv("PUBLIC", publicFolder.c_str(), 1);
  const std::filesystem::path dataFolder = publicFolder / "Documents" / "Dorvane";
  std::filesystem::create_directories(dataFolder);
  settingsFile = dataFolder / "settings.xml";
  // The application leaves the framework's events when it goes, so it must go before they do: the
  // events exist before it, and exit handlers run in reverse order.
  ofEvents();
  app = new ofApp();
  std::atexit([] { delete app; });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  writeInput(settingsFile.string(), data, size);
  app->loadSettings();
  // An unreadable file is kept beside under a numbered name; the numbers would run out over a run.
  for (const auto& entry : std::filesystem::directory_iterator(settingsFile.parent_path())) {
    if (entry.path().filename().string().rfind("settings.xml.", 0) == 0) std::filesystem::remove(entry.path());
  }
  // Whatever the file held, the values the stream, the decoder and the main loop take stay usable.
  if (app->streamSampleRate == 0 || app->streamBufferSize == 0 || app->streamBufferSize > 512 ||
      app->customFrameRate < 30 || app->customFrameRate > 120) {
    std::abort();
  }
  return 0;
}
