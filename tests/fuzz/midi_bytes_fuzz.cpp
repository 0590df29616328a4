// MIDI bytes as a port delivers them: whole messages of any length (system exclusive included) through
// the input port's queue, parsed as the delivering thread parses them, and handed to the application's
// crossfader and jog-wheel handling; the jog ticks are then taken as the audio thread takes them. After
// every message the crossfader is what the newest control change of the crossfader says, and the jog
// wheel has moved by exactly the ticks of the jog controller's messages. One application object serves
// every input (it joins Link, so the fuzzer runs inside the loopback-only namespace).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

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

  ofxMidiMessage message;
  while (size > 0) {
    const size_t length = messageLength(data[0]);
    ++data;
    --size;
    const size_t taken = length < size ? length : size;
    if (taken == 0) break;
    if (!portQueue->push(data, taken) || !portQueue->pop(bytes) || bytes.size() != taken ||
        !std::equal(bytes.begin(), bytes.end(), data)) {
      std::abort();  // the queue lost or changed a message that fitted
    }
    data += taken;
    size -= taken;

    message = ofxMidiMessage(bytes.data(), bytes.size());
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
  if (learn) {
    app->xfaderMidiLearn();
    if (message.status == MIDI_CONTROL_CHANGE &&
        (app->xfaderChannel != message.channel || app->xfaderCC != message.control)) {
      std::abort();  // the newest control change is the one learnt
    }
  }
  return 0;
}
