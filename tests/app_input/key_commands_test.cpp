// The keyboard commands by mode, as the window delivers the keys: each case compares everything a key
// can change, so a key that does more than its command fails as well as one that does less.

#include <ostream>
#include <tuple>

#include <imgui_internal.h>

#include "input_fixture.h"
#include "ofKeys.h"

namespace {

// What the key commands change.
struct Commanded {
  bool debugUIOpen, sessionPanelOpen, prefsOpen, xfaderCutsActive, invertCuts, fullscreen, paused, audioPlaying;
  int scrollOffset, layout, tapBeat, appState;
  float scratchCueOffset, nudgeOffset;
  bool nudgePending;

  auto tied() const {
    return std::tie(debugUIOpen, sessionPanelOpen, prefsOpen, xfaderCutsActive, invertCuts, fullscreen, paused,
                    audioPlaying, scrollOffset, layout, tapBeat, appState, scratchCueOffset, nudgeOffset,
                    nudgePending);
  }
  bool operator==(const Commanded& other) const { return tied() == other.tied(); }
};

std::ostream& operator<<(std::ostream& out, const Commanded& c) {
  return out << "debug " << c.debugUIOpen << " panel " << c.sessionPanelOpen << " prefs " << c.prefsOpen
             << " cuts " << c.xfaderCutsActive << " invert " << c.invertCuts << " fullscreen " << c.fullscreen
             << " paused " << c.paused << " replay " << c.audioPlaying << " scroll " << c.scrollOffset
             << " layout " << c.layout << " tapBeat " << c.tapBeat << " screen " << c.appState << " cueOffset "
             << c.scratchCueOffset << " nudge " << c.nudgeOffset << " pending " << c.nudgePending;
}

Commanded commandedOf(const ofApp& app) {
  return {app.debugUIOpen,       app.sessionPanelOpen, app.prefsOpen,   app.xfaderCutsActive,
          app.invertCuts,        app.fullscreen,       app.paused,      app.audioPlaying,
          app.scrollOffset,      app.layout,           app.tapBeat,     app.appState,
          app.scratchCueOffset,  app.nudgeOffset,      app.nudgePending};
}

struct Mode {
  const char* name;
  bool audioPlayback, replaying, paused;
};
constexpr Mode kPlain{"no audio playback, paused", false, false, true};
constexpr Mode kCapturing{"no audio playback, capturing", false, false, false};
constexpr Mode kReplayWithoutAudio{"replay flag without audio playback", false, true, true};
constexpr Mode kAudio{"audio playback, paused", true, false, true};
constexpr Mode kAudioCapturing{"audio playback, capturing", true, false, false};
constexpr Mode kReplay{"audio playback, replaying", true, true, true};

struct KeyCase {
  Mode mode;
  int key;
  void (*expect)(Commanded&);  // what the key changes; nullptr: nothing
};

class KeyCommands : public InputFixture {
 protected:
  // Values the commands visibly move from.
  void enter(const Mode& mode) {
    app->audioPlaybackEnabled = mode.audioPlayback;
    app->audioPlaying = mode.replaying;
    app->paused = mode.paused;
    app->scrollOffset = 10;
    app->layout = 1;
    app->tapBeat = 3;
    app->scratchCueOffset = 0.01f;
    app->nudgeOffset = 0.005f;
    app->nudgePending = true;
  }

  void check(const KeyCase& c) {
    enter(c.mode);
    Commanded expected = commandedOf(*app);
    if (c.expect != nullptr) c.expect(expected);
    deliverKey(c.key);
    EXPECT_EQ(commandedOf(*app), expected) << "key " << c.key << " (" << char(c.key) << "), " << c.mode.name;
  }
};

void flipDebug(Commanded& c) { c.debugUIOpen = !c.debugUIOpen; }
void flipPanel(Commanded& c) { c.sessionPanelOpen = !c.sessionPanelOpen; }
void flipPrefs(Commanded& c) { c.prefsOpen = !c.prefsOpen; }
void flipCuts(Commanded& c) { c.xfaderCutsActive = !c.xfaderCutsActive; }
void flipInvert(Commanded& c) { c.invertCuts = !c.invertCuts; }
void flipFullscreen(Commanded& c) { c.fullscreen = !c.fullscreen; }
void nextTap(Commanded& c) { c.tapBeat = 4; }
void downbeat(Commanded& c) { c.tapBeat = 1; }
void scrollBack(Commanded& c) { c.scrollOffset = 40; }
void scrollToNewest(Commanded& c) { c.scrollOffset = 0; }

TEST_F(KeyCommands, EachKeyRunsItsCommandOnlyInItsMode) {
  const KeyCase cases[] = {
      // Anywhere.
      {kPlain, 'y', flipDebug},
      {kReplay, 'y', flipDebug},
      {kPlain, 't', flipPanel},
      {kCapturing, 't', flipPanel},
      {kPlain, 'p', flipPrefs},
      {kReplay, 'p', flipPrefs},
      {kPlain, 'r', downbeat},
      {kCapturing, 'a', scrollBack},
      {kPlain, 'a', scrollBack},
      {kPlain, 'd', scrollToNewest},  // 10 - 30 stops at 0
      {kPlain, 'f', flipFullscreen},
      {kAudio, 'f', flipFullscreen},
      // Audio playback, and for the cut toggles a running replay.
      {kAudio, OF_KEY_DOWN, nextTap},
      {kPlain, OF_KEY_DOWN, nullptr},
      {kReplay, 'x', flipCuts},
      {kReplay, 'i', flipInvert},
      {kAudio, 'x', nullptr},
      {kAudio, 'i', nullptr},
      {kReplayWithoutAudio, 'x', nullptr},
      {kReplayWithoutAudio, 'i', nullptr},
      // The nudges wait while a replay runs; RETURN needs capture paused.
      {kReplay, '-', nullptr},
      {kReplay, '+', nullptr},
      {kAudioCapturing, OF_KEY_RETURN, nullptr},
      // Without audio playback the cue and replay keys do nothing.
      {kPlain, '0', nullptr},
      {kPlain, '1', nullptr},
      {kPlain, '5', nullptr},
      {kPlain, '8', nullptr},
      {kPlain, '-', nullptr},
      {kPlain, '+', nullptr},
      {kPlain, OF_KEY_RETURN, nullptr},
      // No command: other keys, upper-case letters, the Delete key the old menu item passed.
      {kAudio, '9', nullptr},
      {kAudio, OF_KEY_DEL, nullptr},
      {kReplay, 'Y', nullptr},
      {kReplay, 'T', nullptr},
      {kReplay, 'P', nullptr},
      {kReplay, 'X', nullptr},
      {kReplay, 'I', nullptr},
      {kReplay, 'R', nullptr},
      {kReplay, 'A', nullptr},
      {kReplay, 'D', nullptr},
      {kReplay, 'F', nullptr},
      {kReplay, 'L', nullptr},
      {kReplay, 'S', nullptr},
      {kReplay, 'O', nullptr},
      {kReplay, 'J', nullptr},
  };
  for (const KeyCase& c : cases) check(c);
}

// The cue, nudge and replay commands themselves belong to audio output and replay; with them in place
// these are the keys' effects in audio playback mode.
TEST_F(KeyCommands, TheCueNudgeAndReplayKeysInAudioPlaybackMode) {
  const KeyCase cases[] = {
      {kAudio, '0', [](Commanded& c) { c.scratchCueOffset = 0.0f; c.nudgeOffset = 0.0f; }},
      {kAudio, '-', [](Commanded& c) { c.scratchCueOffset -= 0.0025f; c.nudgeOffset -= 0.0025f; }},
      {kAudio, '+', [](Commanded& c) { c.scratchCueOffset += 0.0025f; c.nudgeOffset += 0.0025f; }},
      {kAudio, '3', [](Commanded& c) { c.nudgeOffset = 0.0f; }},
      {kAudio, OF_KEY_RETURN, [](Commanded& c) { c.audioPlaying = true; c.nudgeOffset = 0.0f; c.nudgePending = false; }},
      {kReplay, OF_KEY_RETURN, [](Commanded& c) { c.audioPlaying = false; c.nudgeOffset = 0.0f; c.nudgePending = false; }},
      // Pausing in audio playback mode resets the cue as '0' does.
      {kAudioCapturing, ' ', [](Commanded& c) { c.paused = true; c.scratchCueOffset = 0.0f; c.nudgeOffset = 0.0f; }},
  };
  for (const KeyCase& c : cases) check(c);
  enter(kAudio);
  deliverKey('3');
  EXPECT_NEAR(app->scratchSample.getPosition(), 0.01 + 0.151, 1e-6);
}

TEST_F(KeyCommands, NextLayoutCyclesThroughTheLayoutsOfTheMode) {
  const struct {
    int from;
    bool audioPlayback;
    int to;
  } cases[] = {{1, false, 2}, {2, false, 1}, {3, false, 1}, {1, true, 2}, {2, true, 3}, {3, true, 1}};
  for (const auto& c : cases) {
    app->layout = c.from;
    app->audioPlaybackEnabled = c.audioPlayback;
    deliverKey('l');
    EXPECT_EQ(app->layout, c.to) << c.from << (c.audioPlayback ? " with" : " without") << " audio playback";
  }
}

TEST_F(KeyCommands, MoveBackHasNoBoundAndMoveForwardStopsAtTheNewest) {
  app->scrollOffset = 0;
  for (int i = 0; i < 1000; ++i) deliverKey('a');
  EXPECT_EQ(app->scrollOffset, 30000);
  app->scrollOffset = 40;
  deliverKey('d');
  EXPECT_EQ(app->scrollOffset, 10);
  deliverKey('d');
  EXPECT_EQ(app->scrollOffset, 0);
}

TEST_F(KeyCommands, SpaceStopsTheReplayAndPausesOrResumes) {
  // Resuming: the replay stops, the view jumps to the newest entry, the loop restarts at the phase.
  enter(kReplay);
  app->beatSample.setPosition(0.9);
  const auto& beat = app->beats[static_cast<size_t>(app->currentBeat)];
  const double realigned = 0.25 * beat.barSeconds * app->link.getPhase() / beat.fileSeconds;
  deliverKey(' ');
  EXPECT_FALSE(app->paused);
  EXPECT_FALSE(app->audioPlaying);
  EXPECT_EQ(app->scrollOffset, 0);
  EXPECT_NEAR(app->beatSample.getPosition(), realigned, 1e-9);

  // Pausing without audio playback changes nothing more.
  enter(kCapturing);
  Commanded expected = commandedOf(*app);
  expected.paused = true;
  deliverKey(' ');
  EXPECT_EQ(commandedOf(*app), expected);
}

TEST_F(KeyCommands, TheSplashTakesNoKeysAndOnlyItsClickDoesAnything) {
  app->appState = ofApp::kSplashScreen;
  enter(kReplay);
  const Commanded before = commandedOf(*app);
  for (int key : {int('y'), int('t'), int('p'), int('x'), int('i'), int('r'), int('a'), int('d'), int('f'),
                  int('l'), int(' '), int('0'), int('1'), int('-'), int('+'), int(OF_KEY_RETURN),
                  int(OF_KEY_DOWN)}) {
    deliverKey(key);
  }
  EXPECT_EQ(commandedOf(*app), before);

  for (int screen : {ofApp::kMainScreen, ofApp::kLearnScreen}) {
    app->appState = screen;
    const Commanded atScreen = commandedOf(*app);
    app->mousePressed(500, 400, 0);
    EXPECT_EQ(commandedOf(*app), atScreen);
  }
}

TEST_F(KeyCommands, KeysTypedIntoAnInterfaceFieldRunNoCommand) {
  // Ctrl+click turns the layout slider into a text field.
  ASSERT_TRUE(driver->pressMenu({"View", "Layout Selection"}));
  ImGui::GetIO().KeyCtrl = true;
  ASSERT_TRUE(driver->press("##Menu_01", {"##label"}));
  ImGui::GetIO().KeyCtrl = false;
  driver->frame();
  ASSERT_TRUE(ImGui::GetIO().WantTextInput);

  for (int key : {'p', 'f', 'l', ' '}) {
    driver->typeText(std::string(1, char(key)));
    deliverKey(key);
  }
  EXPECT_FALSE(app->prefsOpen);
  EXPECT_FALSE(app->fullscreen);
  EXPECT_EQ(app->layout, 1);
  EXPECT_TRUE(app->paused);

  // Once the field is left, the keys are commands again.
  clickOnTheScreen();
  driver->frame();
  ASSERT_FALSE(ImGui::GetIO().WantTextInput);
  deliverKey('p');
  EXPECT_TRUE(app->prefsOpen);
}

TEST_F(KeyCommands, EscapeClosesWhatTheInterfaceShowsNearestFirstAndQuitsOnlyFromTheBareMainScreen) {
  const auto popupsOpen = [] { return ImGui::GetCurrentContext()->OpenPopupStack.Size; };
  const auto escape = [this] {
    deliverKey(OF_KEY_ESC);
    driver->frame(2);
  };
  ASSERT_FALSE(app->escapeHasSomethingToClose()) << "the bare main screen: Escape quits";

  // A menu, and a submenu with its menu: all close, and nothing else happens.
  const Commanded before = commandedOf(*app);
  for (std::initializer_list<std::string> path : {std::initializer_list<std::string>{"File"}, {"View", "Layout Selection"}}) {
    ASSERT_TRUE(driver->pressMenu(path));
    driver->frame();
    ASSERT_GT(popupsOpen(), 0);
    EXPECT_TRUE(app->escapeHasSomethingToClose());
    escape();
    EXPECT_EQ(popupsOpen(), 0);
    EXPECT_EQ(commandedOf(*app), before);
  }

  // The setup wizard with a notice on its page: the notice first, then the wizard.
  app->wizardStep = 5;
  app->wizardOpen = true;
  app->tellUser("a notice");
  driver->frame(2);
  ASSERT_TRUE(ImGuiDriver::windowShown("Setup Wizard"));
  escape();
  EXPECT_TRUE(app->userNotices.empty());
  EXPECT_TRUE(app->wizardOpen);
  escape();
  EXPECT_FALSE(app->wizardOpen);
  EXPECT_EQ(app->wizardStep, 1);
  EXPECT_FALSE(ImGuiDriver::windowShown("Setup Wizard"));
  EXPECT_EQ(popupsOpen(), 0);

  // The new-version notice, a notice window, Preferences, then the About and MIDI-learn screens.
  app->newVersionAvailable = true;
  driver->frame(2);
  escape();
  EXPECT_FALSE(app->newVersionAvailable);
  EXPECT_EQ(popupsOpen(), 0);
  app->tellUser("another notice");
  app->prefsOpen = true;
  driver->frame();
  escape();
  EXPECT_TRUE(app->userNotices.empty());
  EXPECT_TRUE(app->prefsOpen);
  escape();
  EXPECT_FALSE(app->prefsOpen);
  // Preferences opened over a notice shown before it is in front: it closes first.
  app->tellUser("a third notice");
  driver->frame(2);
  app->prefsOpen = true;
  driver->frame(2);
  escape();
  EXPECT_FALSE(app->prefsOpen);
  EXPECT_FALSE(app->userNotices.empty());
  escape();
  EXPECT_TRUE(app->userNotices.empty());
  for (int screen : {ofApp::kAboutScreen, ofApp::kLearnScreen}) {
    app->appState = screen;
    driver->frame();
    EXPECT_TRUE(app->escapeHasSomethingToClose());
    escape();
    EXPECT_EQ(app->appState, ofApp::kMainScreen);
  }
  EXPECT_FALSE(app->escapeHasSomethingToClose());
  EXPECT_EQ(commandedOf(*app), before);
}

}  // namespace
