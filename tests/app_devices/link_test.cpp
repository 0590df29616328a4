// The Link session as the application uses it: the beat within the bar, tap tempo on the test clock, the
// tempo of a loaded loop, the logged notifications, and a second peer in the same session seeing the
// tempo and the downbeat. Link talks over the network, so this runs inside tests/support/netns-run.

#include <gmock/gmock.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "app_fixture.h"
#include "temporary_folder.h"
#include "ofElapsedTime.h"
#include "ofEvents.h"
#include "ofxAbletonLink.h"

using ::testing::HasSubstr;

namespace {

void setClockMillis(double millis) { ofSetElapsedTimeOverrideMicros(static_cast<uint64_t>(millis * 1000.0)); }

// Runs the framework's per-frame update, as the main loop does: Link samples its session first.
void frame() {
  ofEventArgs args;
  ofNotifyEvent(ofEvents().update, args);
}

template <class Condition>
bool eventually(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    frame();
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Phase distance on the four-beat circle.
double phaseDistance(double a, double b) {
  const double d = std::fmod(std::fabs(a - b), 4.0);
  return std::min(d, 4.0 - d);
}

}  // namespace

TEST(BeatWithinBar, FromThePhase) {
  const std::pair<double, int> cases[] = {{0.0, 1}, {0.999, 1}, {1.0, 2}, {1.5, 2}, {2.0, 3},
                                          {2.5, 3}, {3.0, 4},   {3.99, 4}};
  for (const auto& [phase, beat] : cases) EXPECT_EQ(ofApp::beatWithinBar(phase), beat) << phase;
}

class LinkSession : public AppFixture {
 protected:
  void TearDown() override {
    if (setUpRan) app->exit();
    ofClearElapsedTimeOverride();
    AppFixture::TearDown();
  }
  void runSetup() {
    testing::internal::CaptureStdout();
    app->setup();
    testing::internal::GetCapturedStdout();
    setUpRan = true;
  }
  bool setUpRan = false;
  void tapAt(double millis) {
    setClockMillis(millis);
    app->tapTempo();
  }
  double sessionPhase() {
    frame();
    return app->link.getPhase();
  }
};

TEST_F(LinkSession, TapTempoRuns) {
  app->resetDownbeat();
  testing::internal::CaptureStdout();
  tapAt(10'000);  // starts the clock only
  EXPECT_FALSE(app->tapHaveBpm);
  EXPECT_FLOAT_EQ(app->gridBpm, 120.0f);
  app->gridBpm = 90.0f;
  tapAt(10'500);
  EXPECT_FLOAT_EQ(app->gridBpm, 120.0f);
  tapAt(11'100);
  EXPECT_FLOAT_EQ(app->gridBpm, 118.0f);
  EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("smoothing BPM...\n"));
  ASSERT_TRUE(eventually([&] { return std::fabs(app->link.getBPM() - 118.0) < 1e-6; }));

  // A tap after more than five seconds starts a new run; the next measures afresh.
  tapAt(17'100);
  EXPECT_FLOAT_EQ(app->gridBpm, 118.0f);
  tapAt(17'600);
  EXPECT_FLOAT_EQ(app->gridBpm, 120.0f);
}

TEST_F(LinkSession, TwoTapsInOneMillisecondStoreNoInfinity) {
  tapAt(20'000);
  tapAt(20'400);
  ASSERT_FLOAT_EQ(app->gridBpm, 150.0f);
  const int beat = app->tapBeat;
  tapAt(20'400);
  EXPECT_FLOAT_EQ(app->gridBpm, 150.0f);
  EXPECT_EQ(app->tapBeat, beat) << "a bounce of the key is no tap";
  tapAt(20'800);
  EXPECT_TRUE(std::isfinite(app->gridBpm));
  EXPECT_FLOAT_EQ(app->gridBpm, 150.0f);
}

// Every fourth tap counted from a downbeat reset moves the downbeat to the present moment.
TEST_F(LinkSession, TheFifthTapAndAResetMoveTheDownbeat) {
  // So that a forced downbeat shows as a jump back to the bar's start.
  const auto phaseMovesAwayFromTheDownbeat = [&] {
    return eventually([&] { return phaseDistance(sessionPhase(), 0.0) > 0.4; });
  };
  // A downbeat forced by a step leaves the phase at the beats since the step, at the session's tempo:
  // no more than the beats between just before the step and the phase's reading, however long a busy
  // machine took over them. A reading that took most of a bar tells nothing, so it is taken again, each
  // time from the state `prepare` gives.
  const auto forcesTheDownbeat = [&](auto prepare, auto step) -> testing::AssertionResult {
    constexpr int kTries = 20;
    constexpr double kMostBeatsTaken = 3.5;
    for (int attempt = 0; attempt < kTries; ++attempt) {
      if (!prepare(attempt)) return testing::AssertionFailure() << "the phase did not move away from the downbeat";
      const auto before = std::chrono::steady_clock::now();
      step(attempt);
      const double phase = sessionPhase();
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
      const double beatsTaken = seconds * app->link.getBPM() / 60.0;
      if (beatsTaken > kMostBeatsTaken) continue;
      if (phase <= beatsTaken + 0.05) return testing::AssertionSuccess();
      return testing::AssertionFailure() << "phase " << phase << " read " << beatsTaken << " beats after the step";
    }
    return testing::AssertionFailure() << "each of " << kTries << " readings took over " << kMostBeatsTaken
                                       << " beats after its step: the machine is too busy to tell";
  };
  EXPECT_TRUE(forcesTheDownbeat([&](int) { return phaseMovesAwayFromTheDownbeat(); },
                                [&](int) { app->resetDownbeat(); }));

  // Each try a run of its own: more than five seconds after the last tap.
  const auto runStart = [](int attempt) { return 30'000.0 + 10'000.0 * attempt; };
  const auto fourTaps = [&](int attempt) {
    app->resetDownbeat();
    for (int tap = 1; tap <= 4; ++tap) tapAt(runStart(attempt) + 300 * tap);
    EXPECT_EQ(app->tapBeat, 1);
    return phaseMovesAwayFromTheDownbeat();
  };
  double fifthTap = 0.0;
  const auto tapTheFifth = [&](int attempt) {
    fifthTap = runStart(attempt) + 1'500;
    tapAt(fifthTap);
  };
  EXPECT_TRUE(forcesTheDownbeat(fourTaps, tapTheFifth)) << "the fifth tap forces the downbeat";

  tapAt(fifthTap + 300);  // the sixth does not
  ASSERT_TRUE(phaseMovesAwayFromTheDownbeat());
  app->resetDownbeat();  // in the middle of the run: the next tap forces it again
  EXPECT_EQ(app->tapBeat, 1);
}

TEST_F(LinkSession, ALoopSetsTheLinkTempoOnlyWithPlaybackOn) {
  app->audioPlaybackEnabled = false;
  app->takeBeatLoopTempo(93.0);
  EXPECT_FLOAT_EQ(app->gridBpm, 93.0f);
  frame();
  EXPECT_DOUBLE_EQ(app->link.getBPM(), 120.0);

  app->audioPlaybackEnabled = true;
  app->takeBeatLoopTempo(100.0);
  EXPECT_FLOAT_EQ(app->gridBpm, 100.0f);
  EXPECT_TRUE(eventually([&] { return app->link.getBPM() == 100.0; }));
}

TEST_F(LinkSession, BeatMarkerFollowsThePhaseKeptAtTheLastFrame) {
  app->resetDownbeat();
  frame();
  app->takeBeatWithinBar();
  EXPECT_EQ(app->linkPhaseSnapshot.load(), app->link.getPhase());
  EXPECT_EQ(app->beatMarker.load(), ofApp::beatWithinBar(app->link.getPhase()));
  EXPECT_EQ(app->beatMarker.load(), 1);
}

// A second program in the same session: it hears the tapped tempo and the reset downbeat, and the
// application logs the tempo the peer sets.
TEST_F(LinkSession, APeerAgreesOnTempoAndPhase) {
  runSetup();  // registers the application for the session's notifications
  ofx::AbletonLink peer;
  ASSERT_TRUE(eventually([&] { return app->link.getNumPeers() == 1 && peer.getNumPeers() == 1; }))
      << "the two sessions did not find each other";

  tapAt(40'000);
  tapAt(40'480);  // 125 bpm; Link carries a tempo as microseconds per beat, so a peer sees it rounded
  EXPECT_TRUE(eventually([&] { return std::fabs(peer.getBPM() - 125.0) < 1e-3; })) << peer.getBPM();

  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  const auto resetAt = std::chrono::steady_clock::now();
  app->resetDownbeat();
  ASSERT_TRUE(eventually([&] { return phaseDistance(peer.getPhase(), app->link.getPhase()) < 0.05; }));
  // However long the peer took to agree, its bar began at the reset: its phase is the beats since.
  const double peerPhase = peer.getPhase();
  const double beatsSinceReset =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - resetAt).count() * 125.0 / 60.0;
  EXPECT_LT(phaseDistance(peerPhase, beatsSinceReset), 0.3) << "the peer's bar starts where ours was reset";

  // The notice comes from Link's thread, after the tempo has changed: read the output until it shows.
  const StdoutRecording output;
  peer.setBPM(112.5);
  EXPECT_TRUE(eventually([&] { return std::fabs(app->link.getBPM() - 112.5) < 1e-3; }));
  EXPECT_TRUE(eventually([&] { return output.text().find("[notice ] bpmChanged: 112.5\n") != std::string::npos; }))
      << output.text();
}

// A peer that sets absurd tempos, and one that changes tempo a thousand times a second: the session's
// tempo stays a usable number and the beat within the bar stays 1 to 4. (A tempo that is no number at
// all cannot cross the network: Link carries it as whole microseconds per beat.)
TEST_F(LinkSession, AMisbehavingPeerLeavesTheGridSane) {
  runSetup();
  ofx::AbletonLink peer;
  ASSERT_TRUE(eventually([&] { return app->link.getNumPeers() == 1 && peer.getNumPeers() == 1; }));

  const auto gridIsSane = [&] {
    frame();
    app->takeBeatWithinBar();
    const double bpm = app->link.getBPM();
    const double phase = app->linkPhaseSnapshot.load();
    const int beat = app->beatMarker.load();
    return std::isfinite(bpm) && bpm > 0.0 && std::isfinite(phase) && phase >= 0.0 && phase < 4.0 && beat >= 1 &&
           beat <= 4;
  };
  testing::internal::CaptureStdout();
  for (const double absurd : {1e9, 0.0, -120.0, 1e-9, 5000.0}) {
    peer.setBPM(absurd);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(gridIsSane()) << absurd << " gave " << app->link.getBPM();
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  for (int change = 0; std::chrono::steady_clock::now() < end; ++change) {
    peer.setBPM(change % 2 == 0 ? 60.0 : 180.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (change % 50 == 0) {
      EXPECT_TRUE(gridIsSane());
    }
  }
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(gridIsSane());
}
