// A question to the JACK server that runs past its wait makes every other caller go on at once, until
// it ends, in whichever order its caller and its thread get there.

#include <gtest/gtest.h>

#include "jackAnswerWait.h"

namespace {

using std::chrono::milliseconds;
constexpr milliseconds kUsual{700};

TEST(JackAnswerWait, IsZeroExactlyWhileAQuestionIsOverdue) {
  EXPECT_EQ(jackAnswerWait(kUsual), kUsual);

  JackQuestion answeredInTime;
  answeredInTime.ended();
  answeredInTime.overdue();  // the caller's wait ran out just after the answer came
  EXPECT_EQ(jackAnswerWait(kUsual), kUsual);

  JackQuestion first, second;
  first.overdue();
  second.overdue();
  second.overdue();  // told twice, counted once
  EXPECT_EQ(jackAnswerWait(kUsual), milliseconds(0));
  EXPECT_EQ(jackAnswerWait(), milliseconds(0));
  second.ended();
  EXPECT_EQ(jackAnswerWait(kUsual), milliseconds(0));
  first.ended();
  EXPECT_EQ(jackAnswerWait(kUsual), kUsual);
  EXPECT_EQ(jackAnswerWait(), kJackAnswerWait);
}

}  // namespace
