#pragma once
// Plays one channel of a 16-bit PCM WAV file as a loop at any speed, forwards or backwards, with
// linear interpolation; positions are in frames of the file.
//
// Threads and guarding ("the main thread" below: the thread that owns the sample; the main thread,
// or a thread it hands the sample to and waits for, as start-up's loading thread):
// - load, copying, setPosition, getLength, getSummary and destruction run on the main thread, which
//   alone owns the sample data (owned_) and the header.
// - One thread at a time plays a sample (play, playOnce): the audio thread for the players it sounds,
//   the main thread for one it only reads through. getPosition may run on any thread.
// - The sample data is immutable once built. load builds new data on the main thread and publishes it
//   with one atomic exchange; the player announces the block it is reading in playing_ for the length
//   of one call, and the main thread frees the old block only once playing_ no longer names it. So
//   the player never waits, never allocates and never frees: only the main thread does.
// - The position is an atomic double. The player advances it with compare-and-swap, so a position the
//   main thread sets while a call runs is not overwritten but played on from.
// - The console lines ("Ch: ...", "freeing SampleData") are written on the main thread only.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "wavChannel.h"

class maxiSample {
 public:
  maxiSample() = default;
  // A copy shares the data, starts at position 0 and takes maxiSettings::sampleRate as its rate.
  maxiSample(const maxiSample& other);
  maxiSample& operator=(const maxiSample& other);
  ~maxiSample();

  // Reads the given channel of a 16-bit PCM WAV file and keeps the play position. On failure it says
  // so on the console and leaves the sample without data.
  bool load(const std::string& path, int channel = 0);

  // Advances the position by speed frames (negative plays backwards) and returns the value there,
  // about -1..1. Forwards it wraps from the last frame to frame 1, backwards from below 0 to the
  // length. Callers pass file rate ÷ stream rate to hear the file at its own pitch. A speed that is
  // not finite leaves the position where it is. Without data it returns 0.
  double play(double speed);
  // Advances the position by one frame and returns the frame there, or 0 past the end; no wrap.
  double playOnce();
  // The same as `count` calls of playOnce, their results in `values`, at the cost of one.
  void playOnce(double* values, size_t count);

  void setPosition(double fraction);  // fraction of the length, clamped to 0..1 (not a number: 0)
  double getPosition() const;         // position ÷ length; 0 without data
  // The count of 16-bit values in the file's data, all channels together.
  long getLength() const;
  // The file's sample rate in Hz (44100 until a file has loaded; a copy takes maxiSettings::sampleRate).
  int getSampleRate() const { return header_.sampleRate; }
  // The header fields as text, one per line; writes the data size to the console as it goes.
  std::string getSummary() const;

 private:
  using Frames = std::vector<int16_t>;

  const Frames* acquireFrames();
  void releaseFrames();
  void replaceFrames(std::shared_ptr<const Frames> frames);

  std::shared_ptr<const Frames> owned_;
  WavHeader header_;
  std::atomic<const Frames*> frames_{nullptr};
  std::atomic<const Frames*> playing_{nullptr};
  std::atomic<long> length_{0};
  std::atomic<double> position_{0.0};
  static_assert(std::atomic<double>::is_always_lock_free, "the player must not take a lock");
  static_assert(std::atomic<const Frames*>::is_always_lock_free, "the player must not take a lock");
};
