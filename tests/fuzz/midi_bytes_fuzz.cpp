// MIDI bytes as a port delivers them: split into messages, parsed, and handed to the application's
// crossfader and jog-wheel handling as the MIDI thread does, then read as the audio thread does. The
// crossfader stays open or closed and the jog wheel's speed stays a number. One application object
// serves every input (it joins Link, so the fuzzer runs inside the loopback-only namespace).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "ofApp.h"
#include "ofEvents.h"

namespace {

ofApp* app = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char pattern[] = "/tmp/cutgraph-fuzz-midi-XXXXXX";
  const std::filesystem::path publicFolder = mkdtemp(pattern);
  setenv("PUBLIC", publicFolder.c_str(), 1);
  // The application leaves the framework's events when it goes, so it must go before they do: the
  // events exist before it, and exit handlers run in reverse order.
  ofEvents();
  app = new ofApp();
  std::atexit([] { delete app; });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  // The first bytes choose the crossfader and jog settings the messages are judged against.
  app->xfaderChannel = data[0] % 17;
  app->xfaderCC = data[1] % 128;
  app->invertXfader = data[2] & 1;
  app->jogController = data[3] % 3;
  app->setJogParams();
  app->publishMidiInputSettings();
  data += 4;
  size -= 4;

  // Each message is a length byte (1 to 3 taken) and that many bytes, as a port hands them over.
  while (size > 0) {
    const size_t length = 1 + data[0] % 3;
    ++data;
    --size;
    const size_t taken = length < size ? length : size;
    ofxMidiMessage message(data, taken);
    app->newMidiMessage(message);
    data += taken;
    size -= taken;
    app->jogWheelUpdate();
  }
  app->crossfaderFromMessages();
  const int crossfader = app->crossfaderState.load();
  if ((crossfader != 0 && crossfader != 127) || !std::isfinite(app->smoothedJogSpeed) ||
      !std::isfinite(app->jogPosition)) {
    std::abort();
  }
  return 0;
}
