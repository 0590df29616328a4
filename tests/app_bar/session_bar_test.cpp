// The session controls bar, the Info line and the Debug window through real interface frames: what
// each button hands the keyboard handler and does itself, the values shown, typed values held to the
// sliders' ranges, and style pushes that are all popped.

#include <imgui_internal.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "bar_fixture.h"
#include "session_bar_items.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using namespace sessionBarItems;

namespace {

// A list box draws its rows in a child window named after the list's id, each row under its index.
bool pressListRow(ImGuiDriver& driver, const std::string& window, const std::string& list, int row,
                  const std::string& label) {
  // %08X writes the list id as eight zero-padded upper-case hex digits. The 16-byte buffer holds
  // the slash, those digits and the terminator.
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "/%08X", ImGuiDriver::idOf(window, {list}));
  const std::string child = window + suffix;
  // The row's id is built the way the id stack would: the child's name hashed as the seed, then
  // the row index hashed as data, then the label hashed on top of that.
  const ImGuiID id = ImHashStr(label.c_str(), 0, ImHashData(&row, sizeof row, ImHashStr(child.c_str())));
  const std::optional<ImRect> rect = driver.locate(child, id);
  // False when the driver finds no rect for that id in the child window during the last frame.
  if (!rect) return false;
  driver.clickAt(rect->GetCenter().x, rect->GetCenter().y);
  return true;
}

}  // namespace

// Gives the tests in this file their own suite name over BarFixture.
class SessionBar : public BarFixture {};

TEST_F(SessionBar, IsPlacedOverTheLowerPartOfTheMainPanel) {
  // uiScale 10, a 768-pixel window, layout 1: the main panel is 666 high, the bar lowers it to 570.
  EXPECT_EQ(app->panelHeight, 570);
  const ImGuiWindow* bar = ImGuiDriver::window(kBar);
  ASSERT_NE(bar, nullptr);
  // The bar's top at 590 is 20 below the lowered panel height of 570.
  EXPECT_EQ(bar->Pos.x, 20.0f);
  EXPECT_EQ(bar->Pos.y, 590.0f);
  EXPECT_EQ(bar->Size.x, static_cast<float>(app->drawWidth));
  EXPECT_EQ(bar->Size.y, 100.0f);
}

TEST_F(SessionBar, TransportButtonsHandTheKeyboardHandlerTheirKeys) {
  struct Case {
    const char* button;
    bool paused;
    std::vector<int> keys;
    bool pausedAfter;
    bool playingAfter;
  };
  // 13 is the ASCII carriage return and ' ' the space bar. Play hands over '0' and then 13, but it
  // starts the replay only when capture was already paused. Stop always leaves capture paused.
  // Stepping hands over nothing while capturing.
  const Case cases[] = {
      {kPause, true, {13}, true, false},
      {kPause, false, {13}, false, false},  // looks inactive, still acts through the handler
      {kPlay, true, {'0', 13}, true, true},
      {kPlay, false, {'0', 13}, false, false},
      {kStop, false, {' '}, true, false},
      {kStop, true, {' '}, true, false},
      {kStepBack, true, {'a'}, true, false},
      {kStepBack, false, {}, false, false},
      {kStepForward, true, {'d'}, true, false},
      {kStepForward, false, {}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + (c.paused ? " paused" : " capturing"));
    // Both flags are reset for every case, so no case inherits the previous one's state.
    app->paused = c.paused;
    app->audioPlaying = false;
    EXPECT_THAT(pressInBar(c.button), ElementsAreArray(c.keys));
    EXPECT_EQ(app->paused.load(), c.pausedAfter);
    EXPECT_EQ(static_cast<bool>(app->audioPlaying), c.playingAfter);
  }
}

TEST_F(SessionBar, RecordResumesCaptureAtTheNewestEntryWithoutAKey) {
  app->paused = true;
  app->audioPlaying = true;
  // An offset of 90 shows that Record brings the view back to the newest entry, offset 0.
  app->scrollOffset = 90;
  EXPECT_THAT(pressInBar(kRecord), IsEmpty());
  EXPECT_FALSE(app->paused.load());
  EXPECT_FALSE(static_cast<bool>(app->audioPlaying));
  EXPECT_EQ(app->scrollOffset.load(), 0);
}

TEST_F(SessionBar, CuePadsHandOnTheirCueAndReturn) {
  // The cue-mode button hands on no key and only switches the panel to mode 2, where the pads are
  // drawn.
  EXPECT_THAT(pressInBar(kCueMode), IsEmpty());
  ASSERT_EQ(app->panelMode, 2);
  for (int pad = 0; pad < 8; ++pad) {
    SCOPED_TRACE(pad);
    app->paused = true;
    app->audioPlaying = false;
    // Pad n hands over the digit '1'+n and then 13, so pad 0 gives '1' and pad 7 gives '8'.
    EXPECT_THAT(pressInBar(app->cueIcons[static_cast<size_t>(pad)]), ElementsAre('1' + pad, 13));
    EXPECT_TRUE(static_cast<bool>(app->audioPlaying)) << "also without audio playback";
  }
  // While capture runs, the same pad keys go out but the replay is not started.
  app->paused = false;
  app->audioPlaying = false;
  EXPECT_THAT(pressInBar(app->cueIcons[0]), ElementsAre('1', 13));
  EXPECT_FALSE(static_cast<bool>(app->audioPlaying)) << "a running capture starts no replay";

  pressInBar(kBeatMode);
  EXPECT_EQ(app->panelMode, 1);
  EXPECT_FALSE(driver->press(kBar, {app->cueIcons[0]})) << "the pads are gone in mode 1";
}

TEST_F(SessionBar, ClearZerosTheNewestEntries) {
  {
    // Every entry is set to 5, so a cleared entry shows as 0.
    for (size_t i = 0; i < app->positionData.size(); ++i) app->positionData.set(i, 5.0f);
  }
  pressInBar(kClear);
  EXPECT_EQ(app->positionData.back(), 0.0f);
  EXPECT_EQ(app->positionData[0], 5.0f) << "the oldest thousand entries stay";
}

TEST_F(SessionBar, ABeatPresetRowLoadsItsLoopAlsoWhenAlreadyChosen) {
  ASSERT_TRUE(pressListRow(*driver, kBar, "##beatPreset", 1, "Loop B"));
  EXPECT_EQ(app->currentBeat, 1);
  // The loop is moved off its start, so that pressing the already chosen row again can be seen to
  // reload it.
  app->beatSample.setPosition(0.5);
  ASSERT_TRUE(pressListRow(*driver, kBar, "##beatPreset", 1, "Loop B"));
  EXPECT_EQ(app->currentBeat, 1);
  EXPECT_EQ(app->beatSample.getPosition(), 0.0) << "loaded again from its start";
}

TEST_F(SessionBar, ShowsTheSessionNameAsTextUnderOneWindowId) {
  EXPECT_THAT(shownText(kBar), HasSubstr("Active Session: -"));
  // The name carries printf conversions and the ImGui ### and ## id markers. It must be shown
  // literally, read neither as a format nor as an id.
  app->sessionName = "%s%n%d ###other ##x";
  driver->frame();
  EXPECT_THAT(shownText(kBar), HasSubstr("Active Session: %s%n%d ###other ##x"));
  EXPECT_TRUE(ImGuiDriver::windowShown(kBar));
  // Stop still hands over ' ' after the name changed, so the bar window and its items kept their
  // ids.
  EXPECT_THAT(pressInBar(kStop), ElementsAre(' ')) << "the bar's items keep their ids";
}

TEST_F(SessionBar, ShowsTheCutCounterTheCrossfaderAndTheLinkTempo) {
  app->cutCount = 7;
  // A crossfader value of 0 shows as Closed and 127 as Open.
  app->crossfaderState = 0;
  driver->frame();
  EXPECT_THAT(shownText(kBar), HasSubstr("Click # 7 X-fader Position: Closed"));
  // Only the labels are checked here; the phase value after its label is not compared.
  EXPECT_THAT(shownText(kBar), HasSubstr("LINK BPM: 120.0 LINK Phase: "));
  app->crossfaderState = 127;
  driver->frame();
  EXPECT_THAT(shownText(kBar), HasSubstr("X-fader Position: Open"));
}

TEST_F(SessionBar, SlidersHoldATypedValueToTheirRange) {
  struct Case {
    std::string slider;
    int panelMode;
    std::string typed;
    float expected;
  };
  const Case cases[] = {
      {"##beatVolume", 1, "5", 1.0f},      {"##beatVolume", 1, "-3", 0.0f}, {"##beatVolume", 1, "0.25", 0.25f},
      {"##beatVolume", 1, "nan", 0.4f},    {"##scratchVolume", 1, "1e9", 1.0f},
      {"##scratchVolume", 1, "-0.5", 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slider + " typed " + c.typed);
    app->panelMode = c.panelMode;
    // All three sliders start at 0.4, so an entry that is rejected, such as nan, leaves 0.4 in
    // place.
    app->beatVolume = app->scratchVolume = app->pitchMultiplier = 0.4f;
    driver->frame();
    // Ctrl+click turns the slider into a text field; what is typed replaces its text.
    ImGui::GetIO().KeyCtrl = true;
    ASSERT_TRUE(driver->press(kBar, {c.slider}));
    ImGui::GetIO().KeyCtrl = false;
    // The typed text replaces the field's contents, and the next frame applies it held to the
    // range 0 to 1. So 5 gives 1, -3 gives 0 and 1e9 gives 1.
    driver->typeText(c.typed);
    driver->frame();
    const float value = c.slider == "##beatVolume" ? app->beatVolume : app->scratchVolume;
    EXPECT_FLOAT_EQ(value, c.expected);
    driver->clickAt(5, 5);  // leaves the text field
  }
}

TEST_F(SessionBar, ThePitchSliderRunsFromHalfAtTheTopToOneAndAHalfAtTheBottom) {
  app->panelMode = 2;
  driver->frame();
  const std::optional<ImRect> slider = driver->locate(kBar, ImGuiDriver::idOf(kBar, {"##pitch"}));
  ASSERT_TRUE(slider);
  // One pixel inside the top edge reads near 0.5 and one inside the bottom reads near 1.5. The
  // tolerance of 0.02 allows for that pixel's share of the range.
  driver->clickAt(slider->GetCenter().x, slider->Min.y + 1);
  EXPECT_NEAR(app->pitchMultiplier, 0.5f, 0.02f);
  driver->clickAt(slider->GetCenter().x, slider->Max.y - 1);
  EXPECT_NEAR(app->pitchMultiplier, 1.5f, 0.02f);
}

TEST_F(SessionBar, TheTwoPlaybackTogglesActOnTheirOwnFlags) {
  app->panelMode = 2;
  app->xfaderCutsActive = true;
  app->invertCuts = true;
  driver->frame();
  // Both show the same glyph now.
  ASSERT_TRUE(driver->press(kBar, {"\uF205##xi"}));
  // Pressing ##xi flips only invertCuts; the ids after ## tell the two buttons with the same glyph
  // apart.
  EXPECT_FALSE(app->invertCuts);
  EXPECT_TRUE(app->xfaderCutsActive);
  ASSERT_TRUE(driver->press(kBar, {"\uF205##xf"}));
  EXPECT_FALSE(app->xfaderCutsActive);
  EXPECT_FALSE(app->invertCuts);
}

TEST_F(SessionBar, EveryStylePushIsPoppedInEveryState) {
  // Eight combinations of mode, playback and pause, each with the Debug window open, drive the
  // drawing through its different branches.
  for (int mode : {1, 2}) {
    for (bool playback : {false, true}) {
      for (bool paused : {false, true}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode << " playback " << playback << " paused " << paused);
        app->panelMode = mode;
        app->audioPlaybackEnabled = playback;
        app->paused = paused;
        app->debugUIOpen = true;
        driver->frame();
        // A push without a matching pop would leave an entry on one of the three stacks after the
        // frame.
        EXPECT_TRUE(styleStacksEmpty());
        EXPECT_TRUE(ImGuiDriver::windowShown(kBar));
        EXPECT_TRUE(ImGuiDriver::windowShown("Info"));
        EXPECT_TRUE(ImGuiDriver::windowShown("Debug"));
      }
    }
  }
}

TEST_F(SessionBar, DisableButtonPushesTwoColoursAndOneValueOrThreeWithItsOwnColour) {
  // disableButton is called inside an open frame, so its pushes can be read directly on the
  // context's stacks.
  app->gui.begin();
  const ImGuiContext& context = *ImGui::GetCurrentContext();
  // With the call's 0.5, the style alpha of 0.8 is expected to become 0.4, the product of the two.
  ImGui::GetStyle().Alpha = 0.8f;
  const ImVec4 button = ImGui::GetStyleColorVec4(ImGuiCol_Button);

  // When disabled, two colours and one style value are pushed. Hovered and active then read the
  // plain button colour, so the button shows no response.
  app->disableButton(true, 0, 0, 0, 0.5f);
  EXPECT_EQ(context.ColorStack.Size, 2);
  EXPECT_EQ(context.StyleVarStack.Size, 1);
  for (ImGuiCol slot : {ImGuiCol_Button, ImGuiCol_ButtonHovered, ImGuiCol_ButtonActive}) {
    const ImVec4 shown = ImGui::GetStyleColorVec4(slot);
    EXPECT_EQ(shown.x, button.x);
    EXPECT_EQ(shown.y, button.y);
    EXPECT_EQ(shown.z, button.z);
  }
  EXPECT_FLOAT_EQ(ImGui::GetStyle().Alpha, 0.4f);
  // Pops exactly the counts pushed, so the next call starts from empty stacks.
  ImGui::PopStyleColor(2);
  ImGui::PopStyleVar();

  // With the flag false and these colour arguments, a third colour is pushed and the hovered
  // colour reads red at full alpha.
  app->disableButton(false, 0.0f, 1.0f, 1.0f, 0.5f);
  EXPECT_EQ(context.ColorStack.Size, 3);
  EXPECT_EQ(context.StyleVarStack.Size, 1);
  const ImVec4 red = ImGui::GetStyleColorVec4(ImGuiCol_ButtonHovered);
  EXPECT_FLOAT_EQ(red.x, 1.0f);
  EXPECT_FLOAT_EQ(red.y, 0.0f);
  EXPECT_FLOAT_EQ(red.w, 1.0f);
  ImGui::PopStyleColor(3);
  ImGui::PopStyleVar();
  // After the pops the alpha is back at 0.8, so the pushed value was scaled from the style and is
  // undone by the pop.
  EXPECT_FLOAT_EQ(ImGui::GetStyle().Alpha, 0.8f);
  app->gui.end();
}

TEST_F(SessionBar, TheInfoLineSaysWhatRunsAndWhereTheAudioGoes) {
  struct Case {
    bool playing, paused, playback;
    const char* text;
  };
  // The status follows audioPlaying before paused: playing and paused together read Playing. The
  // output name depends only on audioPlaybackEnabled.
  const Case cases[] = {
      {false, false, false, "Status: Visualizing - Audio Output: DVS (External)"},
      {false, true, true, "Status: Paused - Audio Output: Cutgraph (Internal)"},
      {true, true, false, "Status: Playing - Audio Output: DVS (External)"},
  };
  for (const Case& c : cases) {
    app->audioPlaying = c.playing;
    app->paused = c.paused;
    app->audioPlaybackEnabled = c.playback;
    driver->frame();
    EXPECT_THAT(shownText("Info"), HasSubstr(c.text));
  }
  const ImGuiWindow* info = ImGuiDriver::window("Info");
  ASSERT_NE(info, nullptr);
  // The 400-wide line is centred in the 1024-wide window, so x is 312.
  EXPECT_EQ(info->Pos.x, (1024.0f - 400.0f) * 0.5f);
  EXPECT_EQ(info->Pos.y, 23.0f);
  EXPECT_EQ(info->Size.x, 400.0f);
  EXPECT_EQ(info->Size.y, 20.0f);
}

TEST_F(SessionBar, TheBarIsGoneWhenClosedAndOffTheMainScreen) {
  // Closing the panel hides only the bar; leaving the main screen hides the Info line as well.
  app->sessionPanelOpen = false;
  driver->frame();
  EXPECT_FALSE(ImGuiDriver::windowShown(kBar));
  EXPECT_TRUE(ImGuiDriver::windowShown("Info"));
  app->sessionPanelOpen = true;
  app->appState = ofApp::kAboutScreen;
  driver->frame();
  EXPECT_FALSE(ImGuiDriver::windowShown(kBar));
  EXPECT_FALSE(ImGuiDriver::windowShown("Info"));
}

TEST_F(SessionBar, TheDebugWindowSmoothsThePitchAndShowsTheScale) {
  app->debugUIOpen = true;
  // 13 reads as 1.3 times the 1024 by 768 window, which gives 1331 and 998 after truncation.
  app->uiScale = 13;
  app->paused = true;
  {
    app->pitchData.set(app->pitchData.size() - 1, 1.0f);
  }
  driver->frame(3);
  EXPECT_FLOAT_EQ(app->pitchSmoothed, 1.0f);
  EXPECT_THAT(shownText("Debug"), HasSubstr("Scaled Width: 1331"));
  EXPECT_THAT(shownText("Debug"), HasSubstr("Scaled Heigth: 998"));
  EXPECT_THAT(shownText("Debug"), HasSubstr("ReScale-factor: 13"));
  EXPECT_THAT(shownText("Debug"), HasSubstr("Pause 1"));
  EXPECT_THAT(shownText("Debug"), HasSubstr("Analyzed pitch 1.00"));

  {
    app->pitchData.set(app->pitchData.size() - 1, 0.0f);
  }
  std::vector<float> smoothed;
  for (int i = 0; i < 3; ++i) {
    driver->frame();
    smoothed.push_back(app->pitchSmoothed);
  }
  // Each frame keeps 0.8 of the previous value and adds 0.2 of the newest entry. With the entry at
  // 0, the value 1 becomes 0.8, then 0.64, then 0.512.
  EXPECT_NEAR(smoothed[0], 0.8f, 1e-6f);
  EXPECT_NEAR(smoothed[1], 0.64f, 1e-6f);
  EXPECT_NEAR(smoothed[2], 0.512f, 1e-6f);

  const ImGuiWindow* debug = ImGuiDriver::window("Debug");
  ASSERT_NE(debug, nullptr);
  EXPECT_EQ(debug->Pos.x, 450.0f);
  EXPECT_EQ(debug->Pos.y, 100.0f);
  app->debugUIOpen = false;
  driver->frame();
  EXPECT_FALSE(ImGuiDriver::windowShown("Debug"));
}
