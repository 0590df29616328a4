#pragma once
// A thread of its own for one caller's jobs that may wait on another process (a JACK server that has
// stopped answering): the caller waits for a job only until a deadline, and a job that runs past it
// goes on alone. Jobs run one at a time in the order given.
//
// The worker's thread holds its own state, so the worker (and the caller) may go while a job still
// runs: the thread ends after it. A job must therefore own, or share, everything it touches.
//
// One calling thread; the jobs run on the worker's.

#include <chrono>
#include <functional>
#include <memory>

class BoundedWorker {
 public:
  using Clock = std::chrono::steady_clock;

  enum class Outcome {
    done,     // the job ran and ended before the deadline
    running,  // the job began but goes on past the deadline
    busy,     // not begun: an earlier job still runs
  };

  BoundedWorker();
  // Does not wait: a job in progress finishes on the thread, which then ends.
  ~BoundedWorker();
  BoundedWorker(const BoundedWorker&) = delete;
  BoundedWorker& operator=(const BoundedWorker&) = delete;

  // Caller's thread. Waits until the deadline for an earlier job that was started without waiting
  // (start); an earlier job that was waited for and ran past its deadline is not waited for again. Then
  // runs the job and waits for it until the same deadline.
  Outcome run(std::function<void()> job, Clock::time_point deadline);
  // Caller's thread. Begins the job when no other runs, without waiting for it; false when busy.
  bool start(std::function<void()> job);
  // Caller's thread. Whether no job runs, so that what the jobs touch may be touched here.
  bool idle() const;

 private:
  struct State;
  static void serve(const std::shared_ptr<State>& state);
  bool post(std::function<void()> job);
  std::shared_ptr<State> state_;
};
