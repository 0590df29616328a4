#include "jackAnswerWait.h"

namespace {
std::atomic<int> overdueQuestions{0};
}  // namespace

std::chrono::milliseconds jackAnswerWait(std::chrono::milliseconds usual) {
  return overdueQuestions.load() > 0 ? std::chrono::milliseconds(0) : usual;
}

void JackQuestion::overdue() {
  // Counted first, so that an ending that comes between the two steps takes back what was counted.
  ++overdueQuestions;
  int asked = kAsked;
  if (!state_.compare_exchange_strong(asked, kOverdue)) --overdueQuestions;
}

void JackQuestion::ended() {
  if (state_.exchange(kEnded) == kOverdue) --overdueQuestions;
}
