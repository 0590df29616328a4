// MIDI bytes as a port delivers them: read as a byte stream into whole messages, parsed, and handed to
// the application's crossfader and jog-wheel handling as the MIDI thread does, then read as the audio
// thread does. Every message handed over is whole, the crossfader stays open or closed and the jog
// wheel's speed stays a number. One application object
// serves every input (it joins Link, so the fuzzer runs inside the loopback-only namespace).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "midiByteStream.h"
#include "ofApp.h"
#include "ofEvents.h"

namespace {

ofApp* app = nullptr;

// A status byte and as many data bytes as it takes, or system exclusive from its start to its end.
bool isWhole(const MidiByteStream::Message& m) {
  const unsigned char status = m.data[0];
  if (status < 0x80) return false;
  if (status == 0xF0) return m.data[m.size - 1] == 0xF7 && m.size <= MidiByteStream::kMaxSysexBytes;
  for (size_t i = 1; i < m.size; ++i) {
    if (m.data[i] >= 0x80) return false;
  }
  if (status >= 0xF8 || status == 0xF6 || status == 0xF4 || status == 0xF5) return m.size == 1;
  if (status == 0xF1 || status == 0xF3 || (status & 0xE0) == 0xC0) return m.size == 2;
  return m.size == 3;
}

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

  MidiByteStream stream;
  for (size_t i = 0; i < size; ++i) {
    const MidiByteStream::Message whole = stream.take(data[i]);
    if (whole.size == 0) continue;
    if (!isWhole(whole)) std::abort();
    ofxMidiMessage message(whole.data, whole.size);
    app->newMidiMessage(message);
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
