/*
 * Runs ofLog calls while gtest captures both standard streams, then compares the exact text that
 * reached each stream. Each test wraps its writes in the capture helper, so it sees only its own
 * lines. The tests expect notice, warning and verbose lines on standard output and error and fatal
 * lines on standard error. Each line is expected to start with the level name padded to seven
 * characters inside brackets.
 */
#include <gtest/gtest.h>

#include "ofLog.h"

namespace {

struct Captured {
  std::string out, err;
};

template <class Write>
Captured capture(Write write) {
  // Both streams are captured around the one call, so a test can also check that nothing reached
  // the other stream.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  write();
  Captured captured;
  captured.out = testing::internal::GetCapturedStdout();
  captured.err = testing::internal::GetCapturedStderr();
  return captured;
}

TEST(Log, EachLevelHasItsPaddedNameAndStream) {
  struct Case {
    ofLogLevel level;
    std::string line;
    bool toStandardError;
  };
  const Case cases[] = {
      {OF_LOG_NOTICE, "[notice ] bpmChanged: 112.53\n", false},
      {OF_LOG_WARNING, "[warning] bpmChanged: 112.53\n", false},
      {OF_LOG_ERROR, "[error  ] bpmChanged: 112.53\n", true},
      {OF_LOG_FATAL_ERROR, "[fatal  ] bpmChanged: 112.53\n", true},
  };
  for (const auto& c : cases) {
    const Captured captured = capture([&] { ofLog(c.level) << "bpmChanged: " << 112.53; });
    // The line must arrive whole on the chosen stream and the other stream must stay empty, so a
    // level sent to both streams or to the wrong one fails.
    EXPECT_EQ(c.toStandardError ? captured.err : captured.out, c.line) << c.line;
    EXPECT_EQ(c.toStandardError ? captured.out : captured.err, "") << c.line;
  }
}

TEST(Log, ModuleFormsAndDefaultNumberFormat) {
  const Captured captured = capture([] {
    // 120.0 is expected as "120" because the default stream format drops a zero fraction. A module
    // name is followed by ": ".
    ofLogNotice("bpmChanged") << 120.0;
    ofLogNotice("playStateChanged", "stop");
    // With no module, the streamed parts follow the bracket directly, with no colon.
    ofLogNotice() << "screenwidth " << 1920;
    ofLog() << "Font loaded succesfully.";
    ofLog(OF_LOG_NOTICE, "Session Saved!");
    ofLogError("ofSoundStream") << "no device";
  });
  EXPECT_EQ(captured.out,
            "[notice ] bpmChanged: 120\n"
            "[notice ] playStateChanged: stop\n"
            "[notice ] screenwidth 1920\n"
            "[notice ] Font loaded succesfully.\n"
            "[notice ] Session Saved!\n");
  EXPECT_EQ(captured.err, "[error  ] ofSoundStream: no device\n");
}

TEST(Log, LinesBelowTheLevelAreDropped) {
  const Captured captured = capture([] {
    ofLogVerbose("hidden") << "by default";
    // Only error and above are expected to print until the level is changed again. The level set
    // here outlives the test, which is why it is put back to notice at the end.
    ofSetLogLevel(OF_LOG_ERROR);
    ofLogWarning("hidden") << "below error";
    ofLogError("shown") << "at error";
    ofSetLogLevel(OF_LOG_VERBOSE);
    ofLogVerbose("shown") << "verbose";
    ofSetLogLevel(OF_LOG_NOTICE);
  });
  EXPECT_EQ(captured.out, "[verbose] shown: verbose\n");
  EXPECT_EQ(captured.err, "[error  ] shown: at error\n");
}

}  // namespace
