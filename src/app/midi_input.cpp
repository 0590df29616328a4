// MIDI input: the crossfader's open and closed state and the jog wheel's ticks from the mixer's control
// changes, the crossfader's MIDI learn, and the input port. Which thread runs what is said at each
// function in ofApp.h; the shared members say there how they are guarded.

#include <algorithm>
#include <iostream>
#include <iterator>

#include "ofApp.h"
#include "ofElapsedTime.h"
#include "ofLog.h"
#include "ofStringUtils.h"

namespace {

const char* const kNoPortChosen = "n/a";
constexpr int kLargestMidiValue = 127;
constexpr int kJogAtRest = 64;                 // a jog value of 64 is no movement
constexpr double kJogSmoothing = 0.8;          // share of the old speed kept per buffer
constexpr double kMicrosPerTurnAt33 = 1800000;  // one platter turn at 33 1/3 rpm

struct JogController {
  int resolution;  // ticks per platter turn
  int channel;
  int control;
};
// By jogController: "Rev7", "Other controller".
const JogController kJogControllers[] = {{10000, 1, 34}, {1024, 1, 34}};

}  // namespace

void ofApp::newMidiMessage(ofxMidiMessage& message) {
  const QueuedMidiMessage queued{static_cast<int>(message.status), message.channel, message.control, message.value};
  midiMessages.push(queued);
  crossfaderFromMessages();

  if (queued.isControlChange() && queued.channel == midiInputShared.jogChannel.load() &&
      queued.control == midiInputShared.jogCC.load()) {
    const int ticks = queued.value - kJogAtRest;
    int held = jogAccumulator.load();
    while (!jogAccumulator.compare_exchange_weak(held, (held == kNoJogMessage ? 0 : held) + ticks)) {
    }
  }
}

void ofApp::crossfaderFromMessages() {
  const int channel = midiInputShared.xfaderChannel.load();
  const int control = midiInputShared.xfaderCC.load();
  QueuedMidiMessage newest;
  const bool found = midiMessages.findNewest(
      [&](const QueuedMidiMessage& m) { return m.isControlChange() && m.channel == channel && m.control == control; },
      newest);
  if (!found) return;
  const int value = midiInputShared.invertXfader.load() ? kLargestMidiValue - newest.value : newest.value;
  crossfaderState.store(value != 0 ? kCrossfaderOpen : kCrossfaderClosed);
}

void ofApp::jogWheelUpdate() {
  const int ticks = jogAccumulator.exchange(kNoJogMessage);
  if (ticks == kNoJogMessage) return;

  jogPosition += ticks;
  if (jogPosition != lastJogPosition) jogDelta = jogPosition - lastJogPosition;
  const double now = static_cast<double>(ofGetElapsedTimeMicros());
  const double interval = now - lastJogTime;
  const double scale = midiInputShared.jogScale.load();
  // Two updates within one microsecond of the clock, or a scale of 0, give no speed: keep the last.
  if (interval > 0.0 && scale > 0.0) {
    jogSpeed = jogDelta / interval / scale;
    smoothedJogSpeed = kJogSmoothing * smoothedJogSpeed + (1.0 - kJogSmoothing) * jogSpeed;
  }
  lastJogPosition = jogPosition;
  lastJogTime = static_cast<double>(ofGetElapsedTimeMicros());
}

void ofApp::setJogParams() {
  if (jogController >= 0 && jogController < static_cast<int>(std::size(kJogControllers))) {
    const JogController& controller = kJogControllers[jogController];
    jogResolution = controller.resolution;
    jogChannel = controller.channel;
    jogCC = controller.control;
  }
  std::cout << "Controller select is " << jogController << std::endl;
  jogScale = jogScaleFor(jogResolution);
  publishMidiInputSettings();
}

double ofApp::jogScaleFor(int resolution) { return resolution / kMicrosPerTurnAt33; }

void ofApp::listMidiInputPorts() {
  // Listed once: asking for each name by number reads the whole list again under JACK.
  const std::vector<std::string> ports = midiIn.getInPortList();
  if (!ports.empty()) midiDeviceCount = static_cast<int>(ports.size());
  if (midiDeviceNames.size() < ports.size()) midiDeviceNames.resize(ports.size());
  std::copy(ports.begin(), ports.end(), midiDeviceNames.begin());
  // A first start knows no port names: the log tells them, as the MIDI tab does.
  for (const std::string& port : ports) ofLogNotice("MIDI input port") << "\"" << port << "\"";
}

// RtMidi's ALSA sequencer input gathers a system exclusive message until its end without a bound, so
// a sender that never ends one would grow the program's memory for as long as it sends. The
// application reads channel messages only: it takes none, and RtMidi keeps none. Timing and sensing
// still arrive.
static void takeNoSystemExclusive(ofxMidiIn& input) { input.ignoreTypes(true, false, false); }

void ofApp::openMidiInputAtStart() {
  publishMidiInputSettings();
  if (midiDeviceName == kNoPortChosen) {
    // Held open but not listened to: no message reaches the application until a port is chosen.
    takeNoSystemExclusive(midiIn);
    midiIn.openPort(0u);
    return;
  }
  // Listening before the port connects, so that what a controller sends at once is not lost.
  takeNoSystemExclusive(midiIn);
  midiIn.addListener(this);
  midiDeviceError = !midiIn.openPort(midiDeviceName);
}

void ofApp::openMidiPort() {
  publishMidiInputSettings();
  midiIn.closePort();
  // Listening before the port connects, as at start; also when it does not open, as the next opening
  // closes first.
  takeNoSystemExclusive(midiIn);
  midiIn.addListener(this);
  midiDeviceError = !midiIn.openPort(midiDeviceName);
  if (midiDeviceError) tellUser("The MIDI port \"" + midiDeviceName + "\" would not open.");
}

void ofApp::watchMidiInput() {
  const uint64_t now = ofGetElapsedTimeMillis();
  // Only a port that was open is watched: one that never opened is the MIDI tab's error to show.
  const bool watched = midiInputGone || (midiIn.isOpen() && !midiDeviceError && midiDeviceName != kNoPortChosen);
  if (now < nextMidiLookMillis || !watched) return;
  nextMidiLookMillis = now + kDeviceLookMillis;
  const bool listed = findMidiPort(midiIn.getInPortList(), midiDeviceName) >= 0;
  const std::string gone = "The MIDI input \"" + midiDeviceName + "\" has gone. It is connected again when it is back.";
  if (!midiInputGone && !listed) {
    midiInputGone = true;
    tellUser(gone);
  } else if (midiInputGone && listed) {
    openMidiPort();
    if (midiDeviceError) return;
    midiInputGone = false;
    // As for the audio device: back, it needs no OK for having gone, and its return is told briefly.
    forgetNotice(gone);
    tellUserBriefly("The MIDI input \"" + midiDeviceName + "\" is back.");
  }
}

void ofApp::xfaderMidiLearn() {
  QueuedMidiMessage newest;
  if (midiMessages.findNewest([](const QueuedMidiMessage& m) { return m.isControlChange(); }, newest)) {
    xfaderChannel = newest.channel;
    xfaderCC = newest.control;
    publishMidiInputSettings();
  }
  if (pitchBendEnabled) {
    const double velocity = timecodeReader.getVelocity();
    rpm33Velocity = (1.0 - velocityCalibrationFactor) * velocity + velocityCalibrationFactor * rpm33Velocity;
  }
}

void ofApp::updateCrossfaderLabel() {
  xfaderMidiLabel = "Channel: " + ofToString(xfaderChannel) + " CC: " + ofToString(xfaderCC);
  // The interface changes the settings directly, so they are handed to the other threads each frame.
  publishMidiInputSettings();
}

void ofApp::publishMidiInputSettings() {
  midiInputShared.xfaderChannel.store(xfaderChannel);
  midiInputShared.xfaderCC.store(xfaderCC);
  midiInputShared.invertXfader.store(invertXfader);
  midiInputShared.jogChannel.store(jogChannel);
  midiInputShared.jogCC.store(jogCC);
  midiInputShared.jogScale.store(jogScale);
  midiInputShared.jogWheelMode.store(jogWheelMode);
}
