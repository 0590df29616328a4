#pragma once
// A member of the application that joins the Link session on the local network for its whole life.
// Once per frame, ahead of the application's own update, it samples the session (tempo, beat, phase
// within the quantum, peers, play state) so that everything in one frame sees the same values.
//
// Threads and guarding:
// - Create and destroy it on the main thread. Destruction silences the notifications, waits for one
//   already running, then ends the session and its threads.
// - setBPM, setBeatForce and setQuantum run on the main thread.
// - The sampled values are atomics written by the per-frame sampling on the main thread. The audio
//   thread reads getPhase and getBeat without a lock: each is one lock-free atomic load.
// - bpmChanged and playStateChanged are notified from Link's own thread.

#include <atomic>
#include <cstddef>
#include <memory>

#include "ofEvents.h"

namespace ableton {
class Link;
}

namespace ofx {

class AbletonLink {
 public:
  struct Settings {
    double bpm = 120.0;
    double quantum = 4.0;
    bool enableLink = true;
    bool enableStartStopSync = true;
  };

  AbletonLink() : AbletonLink(Settings{}) {}
  explicit AbletonLink(const Settings& settings);
  ~AbletonLink();
  AbletonLink(const AbletonLink&) = delete;
  AbletonLink& operator=(const AbletonLink&) = delete;

  // The session tempo becomes bpm for every peer (Link keeps it within 20..999).
  void setBPM(double bpm);
  // Puts the given beat at the present moment for every peer; with 0 the present moment becomes the
  // first beat of a bar.
  void setBeatForce(double beat);
  void setQuantum(double quantum);

  // Values sampled at the last frame.
  double getBPM() const { return bpm_.load(std::memory_order_relaxed); }
  double getBeat() const { return beat_.load(std::memory_order_relaxed); }
  double getPhase() const { return phase_.load(std::memory_order_relaxed); }  // 0 <= phase < quantum
  double getQuantum() const { return quantum_; }
  std::size_t getNumPeers() const { return numPeers_.load(std::memory_order_relaxed); }
  bool isPlaying() const { return playing_.load(std::memory_order_relaxed); }

  ofEvent<double> bpmChanged;      // the session's new tempo
  ofEvent<bool> playStateChanged;  // true when the session starts playing, false when it stops

 private:
  void update(ofEventArgs&);
  void sample();

  std::unique_ptr<ableton::Link> link_;
  double quantum_;  // main thread only

  static_assert(std::atomic<double>::is_always_lock_free, "the audio thread reads the phase lock-free");
  std::atomic<double> bpm_{0}, beat_{0}, phase_{0};
  std::atomic<std::size_t> numPeers_{0};
  std::atomic<bool> playing_{false};
};

}  // namespace ofx
