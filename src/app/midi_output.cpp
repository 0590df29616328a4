// MIDI output: a note that follows the crossfader and pitch bend that follows the record, on the
// program's own virtual port.


#include "ofApp.h"
#include "ofLog.h"
#include "pitch_bend.h"

namespace {

// Receivers see the port as the program's: "ofxMidiOut Client:Cutgraph".
const char* const kMidiOutPortName = "Cutgraph";
constexpr int kChannel = 1;
constexpr int kNote = 60;
constexpr int kVelocity = 127;

}  // namespace

void ofApp::openMidiOutput() {
  midiOut.listOutPorts();
  if (!midiOut.openVirtualPort(kMidiOutPortName)) {
    ofLogNotice() << "MIDI output port could not be opened: no note or pitch bend is sent.";
  }
}

ofApp::MidiOutputEntry ofApp::midiOutputEntry() {
  MidiOutputEntry entry;
  const bool replaying = audioPlaying.load();
  if (!replaying && paused.load()) return entry;
  entry.following = true;
  // One view of the history, so both values come from the same entry while the audio thread appends.
  const HistoryRing::View view = history.view();
  if (view.empty()) return entry;
  uint64_t at = view.end - 1;
  if (replaying) {
    // A replay's index may name no entry: that frame sends nothing.
    const int index = playIndex.load();
    if (index < 0 || static_cast<size_t>(index) >= view.size()) return entry;
    at = view.entry(static_cast<size_t>(index));
  }
  entry.xfader = xfaderData.at(at);
  entry.velocity = velocityData.at(at);
  entry.present = true;
  return entry;
}

void ofApp::sendMidiOutput() {
  if (!noteOnOffEnabled) releaseHeldNote();
  const MidiOutputEntry entry = midiOutputEntry();
  if (!entry.following) {
    releaseHeldNote();
    return;
  }
  if (!entry.present) return;
  if (noteOnOffEnabled) {
    const bool open = entry.xfader > 0;
    if (open && !noteIsOn) {
      midiOut.sendNoteOn(kChannel, kNote, kVelocity);
      noteIsOn = true;
    } else if (!open) {
      releaseHeldNote();
    }
  }
  if (pitchBendEnabled) {
    pitchBendValue = pitchBendValueFor(entry.velocity, rpm33Velocity, pitchBendSmoothing);
    if (pitchBendValue != lastPitchBendSent) {
      midiOut.sendPitchBend(kChannel, pitchBendValue);
      lastPitchBendSent = pitchBendValue;
    }
  }
}

void ofApp::releaseHeldNote() {
  if (!noteIsOn) return;
  midiOut.sendNoteOff(kChannel, kNote, kVelocity);
  noteIsOn = false;
}

void ofApp::closeMidiOutput() {
  releaseHeldNote();
  midiOut.closePort();
}
