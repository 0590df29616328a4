#pragma once
// Holds the main loop to a frame rate by telling it how long to sleep, and measures the rate reached.
// Pure arithmetic on the times it is given, so it can be checked without waiting.

#include <chrono>

class ofFramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  // Frames per second; a rate that is not above 0 (or not finite) keeps 60, so the loop never spins.
  void setTargetRate(float fps);
  float getTargetRate() const { return targetRate_; }

  // The first frame's start, when the loop knows it: the pace is kept from there, so a first frame
  // longer than a frame's time (start-up's is) is followed at once, as any late frame is. Without it
  // the pace starts when the first frame is done.
  void firstFrameStarts(Clock::time_point start);
  // Called when a frame is done; returns when the next frame may start. A loop that has fallen behind
  // by more than a frame starts the next one at once and then keeps the pace from there, without a
  // burst of frames to catch up.
  Clock::time_point frameDone(Clock::time_point now);

  // Frames per second over the recent frames; the target rate until two frames are done.
  float getMeasuredRate() const { return measuredRate_; }

 private:
  float targetRate_ = 60;
  float measuredRate_ = 60;
  bool started_ = false;
  bool firstStartKnown_ = false;
  Clock::time_point lastDone_;
  Clock::time_point nextStart_;
};
