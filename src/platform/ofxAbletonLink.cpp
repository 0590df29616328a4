/*
 * Wraps one Link session and exposes it as per-frame samples plus two events. The constructor
 * routes Link's tempo and start/stop callbacks into the events, enables the session, takes a first
 * sample, and registers update ahead of the application so each frame resamples. setBPM and
 * setBeatForce capture the app session state, change it at the clock's present microsecond and
 * commit it. Their effect reaches the getters only at the next sample.
 */
#include "ofxAbletonLink.h"

#include <ableton/Link.hpp>

namespace ofx {

AbletonLink::AbletonLink(const Settings& settings)
    : link_(std::make_unique<ableton::Link>(settings.bpm)), quantum_(settings.quantum) {
  link_->setTempoCallback([this](double bpm) { ofNotifyEvent(bpmChanged, bpm); });
  link_->setStartStopCallback([this](bool playing) { ofNotifyEvent(playStateChanged, playing); });
  link_->enableStartStopSync(settings.enableStartStopSync);
  link_->enable(settings.enableLink);
  // Sampled once here so the getters hold real values before the first frame's update runs.
  sample();
  ofAddListener(ofEvents().update, this, &AbletonLink::update, OF_EVENT_ORDER_BEFORE_APP);
}

AbletonLink::~AbletonLink() {
  ofRemoveListener(ofEvents().update, this, &AbletonLink::update, OF_EVENT_ORDER_BEFORE_APP);
  // Link swaps a callback under the lock it calls it with, so once these return no notification runs
  // or starts; the listeners may already be gone while the session winds down.
  link_->setTempoCallback([](double) {});
  link_->setStartStopCallback([](bool) {});
  link_->enable(false);
  // Resetting here destroys the Link object while every other member still exists, with the
  // callbacks already replaced.
  link_.reset();
}

void AbletonLink::setBPM(double bpm) {
  auto state = link_->captureAppSessionState();
  state.setTempo(bpm, link_->clock().micros());
  link_->commitAppSessionState(state);
}

void AbletonLink::setBeatForce(double beat) {
  auto state = link_->captureAppSessionState();
  state.forceBeatAtTime(beat, link_->clock().micros(), quantum_);
  link_->commitAppSessionState(state);
}

void AbletonLink::setQuantum(double quantum) { quantum_ = quantum; }

void AbletonLink::update(ofEventArgs&) { sample(); }

void AbletonLink::sample() {
  const auto state = link_->captureAppSessionState();
  const auto now = link_->clock().micros();
  bpm_.store(state.tempo(), std::memory_order_relaxed);
  // Beat and phase are computed with the quantum as it stands now, so a setQuantum shows in them
  // from the next sample on.
  beat_.store(state.beatAtTime(now, quantum_), std::memory_order_relaxed);
  phase_.store(state.phaseAtTime(now, quantum_), std::memory_order_relaxed);
  numPeers_.store(link_->numPeers(), std::memory_order_relaxed);
  playing_.store(state.isPlaying(), std::memory_order_relaxed);
}

}  // namespace ofx
