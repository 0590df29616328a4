// The Link session as the application uses it: the beat within the bar recorded with every captured
// buffer, the downbeat reset, tap tempo, the tempo of a loaded beat loop, and the session's
// notifications, which are only logged.

#include <cmath>
#include <iostream>

#include "ofApp.h"
#include "ofElapsedTime.h"
#include "ofLog.h"

namespace {

constexpr double kTapRunTimeoutMs = 5000;  // a longer pause starts a new run of taps
constexpr double kTapSmoothing = 0.9;      // share of the old tempo kept per tap once a tempo is known
constexpr double kMsPerMinute = 60000;
constexpr int kBeatsPerBar = 4;

}  // namespace

void ofApp::bpmChanged(double& bpm) { ofLogNotice("bpmChanged") << bpm; }

void ofApp::playStateChanged(bool& playing) { ofLogNotice("playStateChanged") << (playing ? "play" : "stop"); }

int ofApp::beatWithinBar(double phase) {
  if (std::fmod(phase, 4.0) < 1.0) return 1;
  if (std::fmod(phase, 3.0) < 1.0) return 4;
  if (std::fmod(phase, 2.0) < 1.0) return 3;
  return 2;
}

void ofApp::takeBeatWithinBar() {
  linkPhaseSnapshot.store(link.getPhase());
  beatMarker.store(beatWithinBar(linkPhaseSnapshot.load()));
}

void ofApp::resetDownbeat() {
  link.setBeatForce(0);
  tapBeat = 1;
}

void ofApp::tapTempo() {
  const double now = static_cast<double>(ofGetElapsedTimeMillis());
  const bool runGoesOn = lastTapMs != 0.0 && now - lastTapMs <= kTapRunTimeoutMs;
  // A second press within the same millisecond is a bounce of the key, not a tap: it has no interval.
  if (runGoesOn && now <= lastTapMs) return;

  if (tapBeat == 1) link.setBeatForce(0);
  if (!runGoesOn) {
    lastTapMs = now;
    tapHaveBpm = false;
  } else {
    const double tappedBpm = kMsPerMinute / (now - lastTapMs);
    if (tapHaveBpm) {
      gridBpm = static_cast<float>(kTapSmoothing * gridBpm + (1.0 - kTapSmoothing) * tappedBpm);
      std::cout << "smoothing BPM..." << std::endl;
    } else {
      gridBpm = static_cast<float>(tappedBpm);
      tapHaveBpm = true;
    }
    link.setBPM(gridBpm);
    lastTapMs = now;
  }
  tapBeat = tapBeat >= kBeatsPerBar ? 1 : tapBeat + 1;
}

void ofApp::takeBeatLoopTempo(double loopBpm) {
  gridBpm = static_cast<float>(loopBpm);
  if (audioPlaybackEnabled) link.setBPM(gridBpm);
}
