// The main menu bar through real interface frames: items are clicked as a user clicks them, so a
// disabled item takes no click and a chosen one closes its menu.

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "input_fixture.h"
#include "web_pages.h"

namespace {

constexpr const char* kOpenMenu = "##Menu_00";

class MenuBar : public InputFixture {
 protected:
  // Chooses a menu item. Whether it took the click: a chosen item closes its menu, a disabled one
  // leaves it open (and the test closes it).
  bool choose(std::initializer_list<std::string> path) {
    EXPECT_TRUE(driver->pressMenu(path)) << "not drawn: " << *(path.end() - 1);
    driver->frame();
    const bool took = !ImGuiDriver::windowShown(kOpenMenu);
    if (!took) clickOnTheScreen();
    return took;
  }
};

// Each menu as it reads, item by item with its shortcut beside it.
TEST_F(MenuBar, EachMenuShowsItsItemsWithTheirShortcuts) {
  app->audioPlaybackEnabled = true;
  const std::pair<const char*, const char*> menus[] = {
      {"File", "Open Session O\nSave Session As... S\nQuit Cutgraph"},
      {"View",
       "Layout Selection\nEnter Full Screen F\nPause Visualization SPACE\nMove Back A\nMove Forward D\n"
       "Session Controls & Info T\nDebug Info Y"},
      {"Playback",
       "Audio Playback (experimental)\nStart/Stop ENTER\nReset Session Cue Point 0\nTrigger Cue Point\n"
       "X-fader Cuts Active X\nInvert X-fader Cuts I"},
      {"Tools",
       "Run Setup Wizard\nX-fader MIDI Learn\nInvert X-fader Input\nReset LINK Phase R\n"
       "Jog Wheel Mode (experimental) J\nSend Pitch Bend\nSend Note On/Off\nPreferences P"},
      {"Help", "Getting Started\nSubmit a Support Ticket\nJoin Dorvane Discord\nAbout Cutgraph"},
  };
  for (const auto& [menu, reads] : menus) {
    EXPECT_TRUE(driver->pressMenu({menu})) << menu;
    EXPECT_EQ(ImGuiDriver::textIn(kOpenMenu), reads) << menu;
    clickOnTheScreen();
  }
}

TEST_F(MenuBar, MoveBackAndForwardTakeClicksOnlyWhileCaptureIsPaused) {
  ASSERT_TRUE(app->paused);
  EXPECT_TRUE(choose({"View", "Move Back"}));
  EXPECT_TRUE(choose({"View", "Move Back"}));
  EXPECT_EQ(app->scrollOffset, 60);
  EXPECT_TRUE(choose({"View", "Move Forward"}));
  EXPECT_EQ(app->scrollOffset, 30);

  app->paused = false;
  EXPECT_FALSE(choose({"View", "Move Back"}));
  EXPECT_FALSE(choose({"View", "Move Forward"}));
  EXPECT_EQ(app->scrollOffset, 30);
}

TEST_F(MenuBar, ItemsThatCanNeverBeChosen) {
  app->audioPlaybackEnabled = true;
  for (const auto& path : std::vector<std::vector<std::string>>{
           {"View", "Debug Info"},
           {"Playback", "Reset Session Cue Point"},
           {"Playback", "Trigger Cue Point", "Cue Point 1"},
           {"Playback", "Trigger Cue Point", "Cue Point 4"},
       }) {
    bool took = false;
    if (path.size() == 2) took = choose({path[0], path[1]});
    if (path.size() == 3) took = choose({path[0], path[1], path[2]});
    EXPECT_FALSE(took) << path.back();
  }
  EXPECT_FALSE(app->debugUIOpen);
}

TEST_F(MenuBar, CheckMarksFlipTheMembersTheyShow) {
  app->audioPlaybackEnabled = true;  // the two cut toggles are shown only then
  const struct {
    std::initializer_list<std::string> path;
    bool ofApp::*member;
  } cases[] = {
      {{"View", "Session Controls & Info"}, &ofApp::sessionPanelOpen},
      {{"Playback", "X-fader Cuts Active"}, &ofApp::xfaderCutsActive},
      {{"Playback", "Invert X-fader Cuts"}, &ofApp::invertCuts},
      {{"Tools", "Invert X-fader Input"}, &ofApp::invertXfader},
      {{"Tools", "Jog Wheel Mode (experimental)"}, &ofApp::jogWheelMode},
      {{"Tools", "Send Pitch Bend"}, &ofApp::pitchBendEnabled},
      {{"Tools", "Send Note On/Off"}, &ofApp::noteOnOffEnabled},
      {{"Tools", "Preferences"}, &ofApp::prefsOpen},
      // Last: the wizard it opens is modal.
      {{"Tools", "Run Setup Wizard"}, &ofApp::wizardOpen},
  };
  for (const auto& c : cases) {
    const bool before = (*app).*c.member;
    EXPECT_TRUE(choose(c.path)) << *(c.path.end() - 1);
    EXPECT_NE((*app).*c.member, before) << *(c.path.end() - 1);
  }
}

TEST_F(MenuBar, AudioPlaybackShowsAndHidesItsItemsInTheFrameOfTheChoice) {
  // The open menu's content reaches further down in the frame of the click when the items after the
  // choice are drawn in that frame.
  auto contentBottomAfterChoosingAudioPlayback = [&](float& before) {
    EXPECT_TRUE(driver->pressMenu({"Playback"}));
    before = ImGuiDriver::window(kOpenMenu)->DC.CursorMaxPos.y;
    EXPECT_TRUE(driver->press(kOpenMenu, {"Audio Playback (experimental)"}));
    return ImGuiDriver::window(kOpenMenu)->DC.CursorMaxPos.y;
  };
  app->layout = 2;
  float before = 0.0f;
  const float on = contentBottomAfterChoosingAudioPlayback(before);
  EXPECT_TRUE(app->audioPlaybackEnabled);
  EXPECT_EQ(app->layout, 3);
  EXPECT_GT(on, before + 4 * ImGui::GetFontSize()) << "Start/Stop and the rest were not drawn at once";
  driver->frame();
  EXPECT_FALSE(ImGuiDriver::windowShown(kOpenMenu)) << "the choice closes the menu";
  EXPECT_TRUE(driver->pressMenu({"Playback", "Trigger Cue Point"}));
  clickOnTheScreen();

  app->layout = 2;
  const float off = contentBottomAfterChoosingAudioPlayback(before);
  EXPECT_FALSE(app->audioPlaybackEnabled);
  EXPECT_EQ(app->layout, 1);
  EXPECT_LT(off, before - 4 * ImGui::GetFontSize()) << "the items stayed for the frame of the choice";
  driver->frame();
  for (const char* item : {"Start/Stop", "Reset Session Cue Point", "Trigger Cue Point", "X-fader Cuts Active",
                           "Invert X-fader Cuts"}) {
    EXPECT_FALSE(driver->pressMenu({"Playback", item})) << item;
    clickOnTheScreen();
  }
}

TEST_F(MenuBar, StartStopRunsAndStopsAReplayAlsoWhileCapturing) {
  app->audioPlaybackEnabled = true;
  app->paused = false;
  EXPECT_TRUE(choose({"Playback", "Start/Stop"}));
  EXPECT_TRUE(app->audioPlaying);
  EXPECT_FALSE(app->paused);
  EXPECT_TRUE(choose({"Playback", "Start/Stop"}));
  EXPECT_FALSE(app->audioPlaying);
}

TEST_F(MenuBar, XfaderMidiLearnClosesPreferencesAndTheLearnScreenFollows) {
  app->prefsOpen = true;
  // The Audio tab's first showing tries the configured device; the notice that none opens here would
  // take the focus and close the menu.
  driver->frame(2);
  app->userNotices.clear();
  EXPECT_TRUE(choose({"Tools", "X-fader MIDI Learn"}));
  EXPECT_FALSE(app->prefsOpen);
  // The request is taken by the next update, which the frames after the click have run.
  EXPECT_EQ(app->learnRequest, 0);
  EXPECT_EQ(app->appState, ofApp::kLearnScreen);
}

TEST_F(MenuBar, ItemsThatRunACommand) {
  app->layout = 1;
  EXPECT_TRUE(choose({"View", "Layout Selection", "Select Next Layout"}));
  EXPECT_EQ(app->layout, 1) << "shows the key only";
  EXPECT_TRUE(driver->pressMenu({"View", "Layout Selection"}));
  // The slider's middle is the middle of 1..3.
  EXPECT_TRUE(driver->press("##Menu_01", {"##label"}));
  EXPECT_EQ(app->layout, 2);
  clickOnTheScreen();

  EXPECT_TRUE(choose({"View", "Enter Full Screen"}));
  EXPECT_TRUE(app->fullscreen);
  EXPECT_TRUE(choose({"View", "Pause Visualization"}));
  EXPECT_FALSE(app->paused) << "pauses and resumes as SPACE does";
  EXPECT_TRUE(choose({"View", "Pause Visualization"}));
  EXPECT_TRUE(app->paused);

  app->tapBeat = 3;
  EXPECT_TRUE(choose({"Tools", "Reset LINK Phase"}));
  EXPECT_EQ(app->tapBeat, 1);

  EXPECT_TRUE(choose({"Help", "About Cutgraph"}));
  EXPECT_EQ(app->appState, ofApp::kAboutScreen);
}

// A stand-in xdg-open first on PATH that writes its arguments, one a line, to a record file.
class HelpMenu : public MenuBar {
 protected:
  void SetUp() override {
    MenuBar::SetUp();
    bin_ = publicFolder + "/bin";
    std::filesystem::create_directories(bin_);
    std::ofstream(bin_ + "/xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.part\"\nmv \"$0.part\" \"$0.record\"\n";
    ASSERT_EQ(chmod((bin_ + "/xdg-open").c_str(), 0755), 0);
    oldPath_ = std::getenv("PATH");
    setenv("PATH", (bin_ + ":" + oldPath_).c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", oldPath_.c_str(), 1);
    MenuBar::TearDown();
  }

  // What the stand-in was given, or "" when it did not run within a few seconds.
  std::string opened() {
    const std::string record = bin_ + "/xdg-open.record";
    for (int i = 0; i < 500 && !std::filesystem::exists(record); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(record);
    std::stringstream text;
    text << in.rdbuf();
    std::filesystem::remove(record);
    return text.str();
  }

  std::string bin_;
  std::string oldPath_;
};

TEST_F(HelpMenu, OpensTheGuideAndThePagesWithTheDesktopsHandler) {
  const struct {
    std::initializer_list<std::string> path;
    std::string opens;
  } cases[] = {
      {{"Help", "Getting Started", "Quick Start Guide"}, dataFolder() + "/Quick Start Guide.pdf"},
      {{"Help", "Getting Started", "Watch Setup Video"}, web_pages::kSetupVideo},
      {{"Help", "Submit a Support Ticket"}, web_pages::kSupportTicket},
      {{"Help", "Join Dorvane Discord"}, web_pages::kCommunityChat},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(choose(c.path));
    EXPECT_EQ(opened(), c.opens + "\n");
  }
}

}  // namespace
