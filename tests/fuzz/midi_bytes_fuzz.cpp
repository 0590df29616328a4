// MIDI bytes as a port delivers them: events of any length (system exclusive included) through the input
// port's queue, read as one byte stream into whole messages and parsed as the delivering thread does,
// and handed to the application's crossfader and jog-wheel handling; the jog ticks are then taken as
// the audio thread takes them. Every message handed over is whole; after each the crossfader is what the
// newest control change of the crossfader says, and the jog wheel has moved by exactly the ticks of the
// jog controller's messages. One application object serves every input (it joins Link, so the fuzzer
// runs inside the loopback-only namespace).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "midiByteStream.h"
#include "midiMessageQueue.h"
#include "ofApp.h"
#include "ofEvents.h"

namespace {

ofApp* app = nullptr;
// One queue for every input, as a port keeps its own: its read and write positions wander round the
// ring over the run.
MidiMessageQueue* portQueue = nullptr;

// The length of the next message from its length byte: mostly the 1 to 3 bytes of channel messages,
// sometimes a longer system-exclusive-sized one.
size_t messageLength(uint8_t lengthByte) {
  return lengthByte < 0xF0 ? 1 + lengthByte % 3 : 4 + (lengthByte & 0x0F) * 37;
}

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

bool isControlChangeOn(const ofxMidiMessage& message, int channel, int control) {
  return message.status == MIDI_CONTROL_CHANGE && message.channel == channel && message.control == control;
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
  portQueue = new MidiMessageQueue();
  std::atexit([] {
    delete app;
    delete portQueue;
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  // The first bytes choose the crossfader and jog settings the messages are judged against, whether
  // MIDI learn then takes the crossfader from them, and where in the port's ring they start.
  app->xfaderChannel = data[0] % 17;
  app->xfaderCC = data[1] % 128;
  app->invertXfader = data[2] & 1;
  const bool learn = data[2] & 2;
  app->jogController = data[3] % 3;
  app->setJogParams();
  app->publishMidiInputSettings();
  // As the audio thread's next buffer does: the crossfader judged by the new settings, the ticks taken.
  app->crossfaderFromMessages();
  app->jogWheelUpdate();
  std::vector<unsigned char> bytes(size_t{data[4]} * 256);
  if (!portQueue->push(bytes.data(), bytes.size()) || !portQueue->pop(bytes)) std::abort();
  data += 5;
  size -= 5;

  MidiByteStream stream;
  ofxMidiMessage message;
  while (size > 0) {
    const size_t length = messageLength(data[0]);
    ++data;
    --size;
    const size_t taken = length < size ? length : size;
    if (taken == 0) break;
    if (!portQueue->push(data, taken) || !portQueue->pop(bytes) || bytes.size() != taken ||
        !std::equal(bytes.begin(), bytes.end(), data)) {
      std::abort();  // the queue lost or changed an event that fitted
    }
    data += taken;
    size -= taken;

    for (const unsigned char byte : bytes) {
      const MidiByteStream::Message whole = stream.take(byte);
      if (whole.size == 0) continue;
      if (!isWhole(whole)) std::abort();
      message = ofxMidiMessage(whole.data, whole.size);
      const int crossfaderBefore = app->crossfaderState.load();
      const double jogBefore = app->jogPosition;
      app->newMidiMessage(message);
      app->jogWheelUpdate();

      int expectedCrossfader = crossfaderBefore;
      if (isControlChangeOn(message, app->xfaderChannel, app->xfaderCC)) {
        const int value = app->invertXfader ? 127 - message.value : message.value;
        expectedCrossfader = value != 0 ? 127 : 0;
      }
      const double expectedTicks =
          isControlChangeOn(message, app->jogChannel, app->jogCC) ? message.value - 64 : 0.0;
      if (app->crossfaderState.load() != expectedCrossfader || app->jogPosition - jogBefore != expectedTicks ||
          !std::isfinite(app->smoothedJogSpeed)) {
        std::abort();
      }
    }
  }
  if (learn) {
    app->xfaderMidiLearn();
    if (message.status == MIDI_CONTROL_CHANGE &&
        (app->xfaderChannel != message.channel || app->xfaderCC != message.control)) {
      std::abort();  // the newest control change is the one learnt
    }
  }
  return 0;
}
