// The Link session member: its per-frame sampling, and sessions in one process agreeing with each other.
// Runs inside tests/support/netns-run, where only loopback exists.

#include <gtest/gtest.h>

#include <ableton/Link.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "ofxAbletonLink.h"

namespace {

using namespace std::chrono_literals;

void runFrame() {
  ofEventArgs args;
  ofNotifyEvent(ofEvents().update, args);
}

// Runs frames about every 5 ms until done() holds or the time is up.
template <class Condition>
bool runFramesUntil(Condition done, std::chrono::milliseconds limit = 5000ms) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    runFrame();
    if (done()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(5ms);
  }
}

// Distance between two phases on the circle of one bar of four beats.
double phaseDistance(double a, double b) {
  const double d = std::fabs(a - b);
  return std::min(d, 4.0 - d);
}

// Link carries a tempo as microseconds per beat, so a peer sees it a little rounded.
bool sameTempo(double a, double b) { return std::fabs(a - b) < 1e-3; }

// Collects what the notifications deliver and on which thread.
struct Notifications {
  std::mutex mutex;
  std::vector<double> tempos;
  std::vector<bool> playStates;
  std::vector<std::thread::id> threads;

  void tempoChanged(double& bpm) {
    std::lock_guard<std::mutex> lock(mutex);
    tempos.push_back(bpm);
    threads.push_back(std::this_thread::get_id());
  }
  void playStateChanged(bool& playing) {
    std::lock_guard<std::mutex> lock(mutex);
    playStates.push_back(playing);
    threads.push_back(std::this_thread::get_id());
  }
  void listenTo(ofx::AbletonLink& link) {
    ofAddListener(link.bpmChanged, this, &Notifications::tempoChanged);
    ofAddListener(link.playStateChanged, this, &Notifications::playStateChanged);
  }
  bool sawTempo(double bpm) {
    std::lock_guard<std::mutex> lock(mutex);
    return std::any_of(tempos.begin(), tempos.end(), [&](double t) { return sameTempo(t, bpm); });
  }
  bool sawAnyTempo() {
    std::lock_guard<std::mutex> lock(mutex);
    return !tempos.empty();
  }
  bool lastPlayStateIs(bool playing) {
    std::lock_guard<std::mutex> lock(mutex);
    return !playStates.empty() && playStates.back() == playing;
  }
  bool allOffThisThread() {
    std::lock_guard<std::mutex> lock(mutex);
    return std::find(threads.begin(), threads.end(), std::this_thread::get_id()) == threads.end();
  }
};

// Reads the beat in the same frame, as the application's update does.
struct ApplicationProbe {
  ofx::AbletonLink* link;
  double beatSeen = 0;
  void update(ofEventArgs&) { beatSeen = link->getBeat(); }
};

// A session that stays off the network: joining it resets the timeline a moment later on Link's
// thread, which would blur what a single frame shows.
ofx::AbletonLink::Settings localSession() {
  ofx::AbletonLink::Settings settings;
  settings.enableLink = false;
  return settings;
}

TEST(AbletonLink, StartsAt120WithQuantum4AndSamplesOnlyWhileItLives) {
  const size_t listenersBefore = ofEvents().update.size();
  {
    ofx::AbletonLink link;
    EXPECT_EQ(ofEvents().update.size(), listenersBefore + 1);
    EXPECT_EQ(link.getBPM(), 120.0);
    EXPECT_EQ(link.getQuantum(), 4.0);
    EXPECT_EQ(link.getNumPeers(), 0u);
    EXPECT_FALSE(link.isPlaying());
    EXPECT_GE(link.getPhase(), 0.0);
    EXPECT_LT(link.getPhase(), 4.0);
  }
  EXPECT_EQ(ofEvents().update.size(), listenersBefore);
  runFrame();  // nothing left to call into
}

TEST(AbletonLink, SamplesBeforeTheApplicationUpdatesInTheSameFrame) {
  ofx::AbletonLink link(localSession());
  ApplicationProbe probe{&link};
  ofAddListener(ofEvents().update, &probe, &ApplicationProbe::update, OF_EVENT_ORDER_APP);
  const double beatAtConstruction = link.getBeat();
  std::this_thread::sleep_for(60ms);  // more than a tenth of a beat at 120 bpm
  runFrame();
  EXPECT_GT(probe.beatSeen, beatAtConstruction + 0.1);
  EXPECT_EQ(probe.beatSeen, link.getBeat());
  ofRemoveListener(ofEvents().update, &probe, &ApplicationProbe::update, OF_EVENT_ORDER_APP);
}

TEST(AbletonLink, KeepsATempoItIsGivenWithinLinksRange) {
  const std::pair<double, double> cases[] = {{140.0, 140.0}, {5.0, 20.0}, {60000.0, 999.0}};
  ofx::AbletonLink link(localSession());
  for (auto [given, kept] : cases) {
    SCOPED_TRACE(given);
    link.setBPM(given);
    EXPECT_TRUE(runFramesUntil([&] { return link.getBPM() == kept; })) << link.getBPM();
  }
}

TEST(AbletonLink, PhaseIsTheBeatWithinTheQuantumAndAdvancesWithTime) {
  ofx::AbletonLink link;
  for (double quantum : {4.0, 3.0}) {
    SCOPED_TRACE(quantum);
    link.setQuantum(quantum);
    runFrame();
    const double beat = link.getBeat();
    std::this_thread::sleep_for(60ms);  // a tenth of a beat and more at 120 bpm
    runFrame();
    EXPECT_GT(link.getBeat(), beat + 0.1);
    EXPECT_GE(link.getPhase(), 0.0);
    EXPECT_LT(link.getPhase(), quantum);
    EXPECT_NEAR(link.getPhase(), std::fmod(link.getBeat(), quantum), 1e-9);
  }
}

class TwoSessions : public ::testing::Test {
 protected:
  void SetUp() override {
    notified.listenTo(second);
    ASSERT_TRUE(runFramesUntil([&] { return first.getNumPeers() == 1 && second.getNumPeers() == 1; }))
        << "the two sessions did not find each other";
  }
  bool phasesAgree() { return phaseDistance(first.getPhase(), second.getPhase()) < 0.02; }

  ofx::AbletonLink first, second;
  Notifications notified;
};

TEST_F(TwoSessions, AgreeOnTempoAndPhase) {
  first.setBPM(93.5);
  ASSERT_TRUE(runFramesUntil([&] { return sameTempo(second.getBPM(), 93.5) && phasesAgree(); }))
      << "tempo " << second.getBPM() << ", phases " << first.getPhase() << " and " << second.getPhase();
  EXPECT_TRUE(runFramesUntil([&] { return notified.sawTempo(93.5); }));
  EXPECT_TRUE(notified.allOffThisThread());
}

TEST_F(TwoSessions, ForcingBeatZeroStartsABarForEveryPeer) {
  // Force in the middle of a bar, so that a phase near 0 afterwards shows the force.
  ASSERT_TRUE(runFramesUntil([&] { return phasesAgree() && first.getPhase() > 1.5 && first.getPhase() < 2.5; }));
  first.setBeatForce(0.0);
  runFrame();
  EXPECT_GE(first.getBeat(), 0.0);
  EXPECT_LT(first.getBeat(), 0.1);
  ASSERT_TRUE(runFramesUntil([&] { return phasesAgree() && second.getPhase() < 1.0; }, 1500ms))
      << "phases " << first.getPhase() << " and " << second.getPhase();
  EXPECT_LT(first.getBeat(), 4.0);  // still the bar the force started
}

TEST(AbletonLink, PlayStateOfAPeerArrivesOnLinksThread) {
  ofx::AbletonLink link;
  Notifications notified;
  notified.listenTo(link);
  ableton::Link peer(120.0);
  peer.enableStartStopSync(true);
  peer.enable(true);
  ASSERT_TRUE(runFramesUntil([&] { return link.getNumPeers() == 1; }));

  for (bool playing : {true, false}) {
    SCOPED_TRACE(playing);
    auto state = peer.captureAppSessionState();
    state.setIsPlaying(playing, peer.clock().micros());
    peer.commitAppSessionState(state);
    EXPECT_TRUE(runFramesUntil([&] { return notified.lastPlayStateIs(playing) && link.isPlaying() == playing; }));
  }
  EXPECT_TRUE(notified.allOffThisThread());
}

// A session ends while a peer keeps changing the tempo: no notification may reach a listener that is
// gone. (Sanitizer builds catch a late one.)
TEST(AbletonLink, EndsCleanlyWhileNotificationsArrive) {
  ableton::Link peer(120.0);
  peer.enable(true);
  std::atomic<bool> stop{false};
  std::thread tempoChanger([&] {
    for (int i = 0; !stop.load(); ++i) {
      auto state = peer.captureAppSessionState();
      state.setTempo(100.0 + i % 50, peer.clock().micros());
      peer.commitAppSessionState(state);
      std::this_thread::sleep_for(1ms);
    }
  });
  for (int round = 0; round < 3; ++round) {
    auto notified = std::make_unique<Notifications>();
    auto link = std::make_unique<ofx::AbletonLink>();
    notified->listenTo(*link);
    EXPECT_TRUE(runFramesUntil([&] { return link->getNumPeers() == 1 && notified->sawAnyTempo(); }));
    link.reset();
    notified.reset();
  }
  stop = true;
  tempoChanger.join();
}

}  // namespace
