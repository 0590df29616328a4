#pragma once
// How long a caller waits for an answer from the JACK server, so that a server that stopped answering
// (SIGSTOP, overload) costs the main thread one such wait rather than one for every question it asks.
//
// A question whose caller stopped waiting for it is overdue until it ends. While any is, the server is
// taken to be silent: jackAnswerWait() is zero, and callers go on at once without an answer, as they do
// when the wait runs out.

#include <atomic>
#include <chrono>

// How long the main thread waits for an answer from a JACK server before it goes on without one.
constexpr std::chrono::milliseconds kJackAnswerWait{1000};

// Any thread. `usual`, or zero while a question is overdue.
std::chrono::milliseconds jackAnswerWait(std::chrono::milliseconds usual = kJackAnswerWait);

// One question to the server, shared by the thread that asks it and the one that waits for the answer.
class JackQuestion {
 public:
  // The waiting thread, when it stops waiting before the question has ended.
  void overdue();
  // The asking thread, when the question has ended, answered or not.
  void ended();

 private:
  enum State { kAsked, kOverdue, kEnded };
  std::atomic<int> state_{kAsked};
};
