#include "boundedWorker.h"

#include <condition_variable>
#include <mutex>
#include <thread>

struct BoundedWorker::State {
  std::mutex mutex;
  std::condition_variable changed;
  std::function<void()> next;  // the job given and not yet begun
  bool busy = false;           // from a job's giving to its end
  bool ending = false;
  // A job that was waited for and ran past its deadline: later callers do not wait for it.
  bool overran = false;
};

BoundedWorker::BoundedWorker() : state_(std::make_shared<State>()) {
  std::thread([state = state_] { serve(state); }).detach();
}

BoundedWorker::~BoundedWorker() {
  const std::lock_guard<std::mutex> lock(state_->mutex);
  state_->ending = true;
  state_->changed.notify_all();
}

void BoundedWorker::serve(const std::shared_ptr<State>& state) {
  std::unique_lock<std::mutex> lock(state->mutex);
  for (;;) {
    state->changed.wait(lock, [&] { return state->next || state->ending; });
    if (!state->next) return;
    // What the job holds is let go here too, unlocked: letting go of a client may wait on its server.
    std::function<void()> job = std::move(state->next);
    state->next = nullptr;
    lock.unlock();
    job();
    job = nullptr;
    lock.lock();
    state->busy = false;
    state->overran = false;
    state->changed.notify_all();
  }
}

bool BoundedWorker::post(std::function<void()> job) {
  // Called with the mutex held.
  if (state_->busy) return false;
  state_->next = std::move(job);
  state_->busy = true;
  state_->changed.notify_all();
  return true;
}

BoundedWorker::Outcome BoundedWorker::run(std::function<void()> job, Clock::time_point deadline) {
  std::unique_lock<std::mutex> lock(state_->mutex);
  if (state_->busy && state_->overran) return Outcome::busy;
  if (!state_->changed.wait_until(lock, deadline, [&] { return !state_->busy; })) {
    state_->overran = true;
    return Outcome::busy;
  }
  post(std::move(job));
  if (state_->changed.wait_until(lock, deadline, [&] { return !state_->busy; })) return Outcome::done;
  state_->overran = true;
  return Outcome::running;
}

bool BoundedWorker::start(std::function<void()> job) {
  const std::lock_guard<std::mutex> lock(state_->mutex);
  return post(std::move(job));
}

bool BoundedWorker::idle() const {
  const std::lock_guard<std::mutex> lock(state_->mutex);
  return !state_->busy;
}
