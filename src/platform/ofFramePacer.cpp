/*
 * Schedules frame starts on a grid of fixed periods and smooths the measured rate with an
 * exponential average.
 */
#include "ofFramePacer.h"

#include <cmath>

namespace {
constexpr float kFallbackRate = 60;
constexpr float kSmoothing = 0.1f;  // weight of the newest frame in the measured rate
}  // namespace

void ofFramePacer::setTargetRate(float fps) {
  targetRate_ = (std::isfinite(fps) && fps > 0) ? fps : kFallbackRate;
  // Until a frame is done, the measured rate follows the target.
  if (!started_) measuredRate_ = targetRate_;
}

void ofFramePacer::firstFrameStarts(Clock::time_point start) {
  if (started_) return;
  firstStartKnown_ = true;
  nextStart_ = start;
}

ofFramePacer::Clock::time_point ofFramePacer::frameDone(Clock::time_point now) {
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / targetRate_));
  if (!started_) {
    started_ = true;
    if (!firstStartKnown_) nextStart_ = now;
  } else {
    const double seconds = std::chrono::duration<double>(now - lastDone_).count();
    // Moves the measured rate a tenth of the way to this frame's rate: from 60, a 20 ms frame (50
    // fps) gives 59. A zero interval is skipped.
    if (seconds > 0) measuredRate_ += kSmoothing * (float(1.0 / seconds) - measuredRate_);
  }
  lastDone_ = now;
  nextStart_ += period;
  // A start already past is pulled up to now, so the grid restarts here instead of queuing
  // catch-up frames.
  if (nextStart_ < now) nextStart_ = now;
  return nextStart_;
}
