// The Preferences window and its four tabs driven through real interface frames: where the window
// first stands, its buttons, each tab's actions, the channel pairing rule, typed values kept in range,
// items with look-alike labels acting on their own members, and failures shown to the user.

#include <gmock/gmock.h>

#include <cmath>
#include <functional>

#include "preferences_fixture.h"

using ::testing::HasSubstr;

class Preferences : public PreferencesFixture {};

TEST_F(Preferences, FirstShownAtItsPlaceAndSizeThenWhereTheUserLeftIt) {
  const ImGuiWindow* window = ImGuiDriver::window("Preferences");
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(ImGuiDriver::windowShown("Preferences"));
  // uiScale 10: (10s, 10s) and (1.3 x 40s, 50s).
  EXPECT_FLOAT_EQ(window->Pos.x, 100.0f);
  EXPECT_FLOAT_EQ(window->Pos.y, 100.0f);
  EXPECT_FLOAT_EQ(window->Size.x, 520.0f);
  EXPECT_FLOAT_EQ(window->Size.y, 500.0f);
  EXPECT_TRUE(window->Flags & ImGuiWindowFlags_NoResize);
  EXPECT_TRUE(window->Flags & ImGuiWindowFlags_NoCollapse);

  // The two buttons stand side by side, 10s wide, half a unit above the window's bottom edge.
  const auto close = driver.locate("Preferences", ImGuiDriver::idOf("Preferences", {"Close"}));
  const auto save = driver.locate("Preferences", ImGuiDriver::idOf("Preferences", {"Save Settings"}));
  ASSERT_TRUE(close && save);
  EXPECT_FLOAT_EQ(close->GetWidth(), 100.0f);
  EXPECT_FLOAT_EQ(save->GetWidth(), 100.0f);
  EXPECT_FLOAT_EQ(close->Min.y, save->Min.y);
  EXPECT_GT(save->Min.x, close->Max.x);
  const ImGuiStyle& style = ImGui::GetStyle();
  const float frameHeightWithSpacing = ImGui::GetFontSize() + 2 * 5.0f + style.ItemSpacing.y;
  EXPECT_FLOAT_EQ(close->Min.y, 100.0f + 500.0f - frameHeightWithSpacing - 5.0f);

  // Moved by the user, closed with "Close" and shown again: it stays where it was left.
  ImGui::SetWindowPos("Preferences", ImVec2(300, 40));
  ASSERT_TRUE(driver.press("Preferences", {"Close"}));
  EXPECT_FALSE(app->prefsOpen);
  driver.frame();
  EXPECT_FALSE(ImGuiDriver::windowShown("Preferences"));
  app->prefsOpen = true;
  driver.frame();
  EXPECT_FLOAT_EQ(window->Pos.x, 300.0f);
  EXPECT_FLOAT_EQ(window->Pos.y, 40.0f);
  EXPECT_FLOAT_EQ(window->Size.x, 520.0f);

  // The title bar has the close box, which the library binds to prefsOpen.
  EXPECT_TRUE(window->HasCloseButton);
}

TEST_F(Preferences, SaveSettingsWritesWhatTheTabsHold) {
  openTab("Audio");
  ASSERT_TRUE(typeInto("Audio", "Left out", "3"));
  app->waveColor[0] = 0.2f;
  app->waveColor[1] = 0.4f;
  app->waveColor[2] = 0.6f;
  app->refreshWaveColour();
  driver.frame();
  testing::internal::CaptureStdout();
  ASSERT_TRUE(driver.press("Preferences", {"Save Settings"}));
  EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("Settings saved to XML!"));
  EXPECT_TRUE(app->prefsOpen);
  const std::string saved = readSettings();
  EXPECT_THAT(saved, HasSubstr("<LEFTOUT>3</LEFTOUT>"));
  EXPECT_THAT(saved, HasSubstr("<RIGHTOUT>4</RIGHTOUT>"));
  EXPECT_THAT(saved, HasSubstr("<WAVECOLOR_R>51</WAVECOLOR_R>"));
  EXPECT_THAT(saved, HasSubstr("<WAVECOLOR_G>102</WAVECOLOR_G>"));
  EXPECT_THAT(saved, HasSubstr("<WAVECOLOR_B>153</WAVECOLOR_B>"));
}

TEST_F(Preferences, TheRightChannelOfEachPairFollowsItsLeft) {
  openTab("Audio");
  ASSERT_TRUE(typeInto("Audio", "Left channel", "9"));
  driver.frame();
  EXPECT_EQ(app->inLeftChannel.load(), 9);
  EXPECT_EQ(app->inRightChannel.load(), 10);
  // A value given to the right slider lasts until the next frame.
  ASSERT_TRUE(typeInto("Audio", "Right channel", "4"));
  driver.frame();
  EXPECT_EQ(app->inRightChannel.load(), 10);

  ASSERT_TRUE(typeInto("Audio", "Left out", "5"));
  ASSERT_TRUE(typeInto("Audio", "Right out", "2"));
  driver.frame();
  EXPECT_EQ(app->outLeftChannel, 5);
  EXPECT_EQ(app->outRightChannel, 6);
}

TEST_F(Preferences, TheRecordFormatButtonsSetTheDecoderUpAgainAlsoWhenAlreadyChosen) {
  app->streamSampleRate = 48000;
  openTab("Audio");
  ASSERT_TRUE(press("Audio", "Serato"));
  EXPECT_TRUE(app->seratoSelected);
  EXPECT_EQ(app->timecodeFormat, "serato_2a");
  EXPECT_EQ(app->vinylLabel, "Serato");
  EXPECT_EQ(app->decoderSampleRate, 48000u);

  app->streamSampleRate = 44100;
  ASSERT_TRUE(press("Audio", "Traktor"));
  EXPECT_TRUE(app->traktorSelected);
  EXPECT_FALSE(app->seratoSelected);
  EXPECT_EQ(app->timecodeFormat, "traktor_a");
  EXPECT_EQ(app->vinylLabel, "Traktor");
  EXPECT_EQ(app->decoderSampleRate, 44100u);
}

TEST_F(Preferences, TheListsShowTheChosenNameOnceItIsListedAndNoMoreRowsThanNames) {
  app->midiDeviceNames = {"Mixer A", "Mixer B"};
  app->midiDeviceCount = 5;  // more than there are names: only the names are rows
  app->midiDeviceName = "Mixer";
  openTab("MIDI");
  driver.frame();
  EXPECT_EQ(app->listbox_midi_current, -1) << "a name that only partly matches selects no row";
  EXPECT_TRUE(app->selectMidiDeviceOnce) << "and the search goes on";
  EXPECT_FALSE(pressRow("MIDI", "MIDI in device", 2, ""));

  app->midiDeviceName = "Mixer B";
  driver.frame();
  EXPECT_EQ(app->listbox_midi_current, 1);
  EXPECT_FALSE(app->selectMidiDeviceOnce);
}

TEST_F(Preferences, AMidiPortThatWillNotOpenIsShownToTheUser) {
  app->midiDeviceNames = {"Gone Port"};
  app->midiDeviceCount = 1;
  openTab("MIDI");
  testing::internal::CaptureStdout();
  ASSERT_TRUE(pressRow("MIDI", "MIDI in device", 0, "Gone Port"));
  EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("selected MIDI device: Gone Port\n"));
  EXPECT_EQ(app->midiDeviceName, "Gone Port");
  EXPECT_TRUE(app->midiDeviceError);
  ASSERT_FALSE(app->userNotices.empty());
  EXPECT_THAT(app->userNotices.back(), HasSubstr("\"Gone Port\" would not open"));
  driver.frame();
  EXPECT_TRUE(ImGuiDriver::windowShown("Notice##notices"));
}

TEST_F(Preferences, MidiLearnClosesTheWindowAndShowsTheLearnScreenNextFrame) {
  openTab("MIDI");
  ASSERT_TRUE(press("MIDI", "Invert X-fader Input"));
  EXPECT_TRUE(app->invertXfader);
  ASSERT_TRUE(press("MIDI", "X-fader MIDI Learn"));
  EXPECT_FALSE(app->prefsOpen);
  driver.frame();
  EXPECT_EQ(app->appState, ofApp::kLearnScreen);
  EXPECT_FALSE(ImGuiDriver::windowShown("Preferences"));
}

TEST_F(Preferences, TheJogSectionShowsInJogWheelModeAndSetsTheController) {
  openTab("MIDI");
  EXPECT_FALSE(drawn("MIDI", "Jog MIDI CC"));
  app->jogWheelMode = true;
  driver.frame();
  ASSERT_TRUE(pressRow("MIDI", "Jog Controller", 1, "Other controller"));
  EXPECT_EQ(app->jogController, 1);
  EXPECT_EQ(app->jogResolution, 1024);
  EXPECT_DOUBLE_EQ(app->jogScale, 1024 / 1800000.0);
  ASSERT_TRUE(typeInto("MIDI", "Jog Wheel Resolution", "2000"));
  EXPECT_EQ(app->jogResolution, 2000);
  EXPECT_DOUBLE_EQ(app->jogScale, 2000 / 1800000.0);
}

TEST_F(Preferences, GraphicsChoicesReachTheirMembers) {
  openTab("Graphics");
  ASSERT_TRUE(pressRow("Graphics", "Theme Preset", 2, "PCB"));
  EXPECT_EQ(app->themePreset, 2);
  ASSERT_TRUE(typeInto("Graphics", "Max FPS", "45"));
  EXPECT_EQ(app->customFrameRate, 45);
  const bool velocity = app->colorVelocity;
  ASSERT_TRUE(press("Graphics", "Velocity Affects Wave Color"));
  EXPECT_NE(app->colorVelocity, velocity);
  ASSERT_TRUE(press("Graphics", "Show Splash Screen"));
  EXPECT_FALSE(app->showSplash);
}

TEST_F(Preferences, APickedWaveColourIsWhatTheCurveUsesAndASaveWrites) {
  app->waveColor[0] = 1.0f;
  app->waveColor[1] = 0.5f;
  app->waveColor[2] = 0.0f;
  app->refreshWaveColour();
  EXPECT_EQ(app->waveColorBytes, ofColor(255, 127, 0, 255));
  EXPECT_FLOAT_EQ(app->baseHue, app->waveColorBytes.getHue());

  // The editor hands back a colour it was given as byte / 255: every byte comes back as it was, so a
  // channel the user did not touch is saved unchanged.
  for (int byte = 0; byte < 256; ++byte) {
    for (float& component : app->waveColor) component = static_cast<float>(byte) / 255.0f;
    app->refreshWaveColour();
    ASSERT_EQ(app->waveColorBytes.r, byte);
  }

  // Drawing the tab leaves the stored colours alone.
  app->waveColorBytes = ofColor(10, 200, 30, 255);
  app->waveColor[0] = 10 / 255.0f;
  app->waveColor[1] = 200 / 255.0f;
  app->waveColor[2] = 30 / 255.0f;
  openTab("Graphics");
  driver.frame(3);
  EXPECT_EQ(app->waveColorBytes, ofColor(10, 200, 30, 255));
  EXPECT_FLOAT_EQ(app->waveColor[1], 200 / 255.0f);
}

// The colour picker works in hue, saturation and value, so what it hands back after the user picked in
// it is the shown colour a hair off. Saved and opened again several times, the bytes stay as they were.
TEST_F(Preferences, AWaveColourKeepsItsBytesOverSavesThroughThePicker) {
  const ofColor colours[] = {{10, 200, 30}, {255, 127, 0}, {1, 2, 3}, {254, 253, 252}, {51, 102, 153}};
  for (const ofColor& colour : colours) {
    app->waveColorBytes = colour;
    for (int save = 0; save < 4; ++save) {
      app->applyWaveColourBytes();
      float hue = 0, saturation = 0, value = 0;
      ImGui::ColorConvertRGBtoHSV(app->waveColor[0], app->waveColor[1], app->waveColor[2], hue, saturation, value);
      ImGui::ColorConvertHSVtoRGB(hue, saturation, value, app->waveColor[0], app->waveColor[1], app->waveColor[2]);
      app->refreshWaveColour();
      app->saveXmlPressed();
      ASSERT_TRUE(app->saveOk);
      app->loadSettings();
    }
    EXPECT_EQ(app->waveColorBytes, colour) << int{colour.r} << " " << int{colour.g} << " " << int{colour.b};
  }
}

TEST_F(Preferences, AudioPlaybackSwitchesTheLayoutAndShowsTheRestOfThePlaybackTab) {
  openTab("Playback");
  EXPECT_FALSE(drawn("Playback", "Beat Volume"));
  ASSERT_TRUE(press("Playback", "Audio Playback (experimental)"));
  EXPECT_TRUE(app->audioPlaybackEnabled);
  EXPECT_EQ(app->layout, 3);
  EXPECT_TRUE(drawn("Playback", "Beat Volume"));
  ASSERT_TRUE(press("Playback", "Audio Playback (experimental)"));
  EXPECT_EQ(app->layout, 1);
  EXPECT_FALSE(drawn("Playback", "Beat Volume"));
}

TEST_F(Preferences, PlaybackControlsActOnTheirOwnMembers) {
  app->audioPlaybackEnabled = true;
  openTab("Playback");
  // The two arrows have no labels of their own: each moves the offset its own way, by 0.005.
  ASSERT_TRUE(press("Playback", "##cueTweakUp"));
  EXPECT_FLOAT_EQ(app->scratchCueOffset, 0.005f);
  ASSERT_TRUE(press("Playback", "##cueTweakDown"));
  ASSERT_TRUE(press("Playback", "##cueTweakDown"));
  EXPECT_FLOAT_EQ(app->scratchCueOffset, -0.005f);

  app->tapBeat = 3;
  ASSERT_TRUE(press("Playback", "Reset Downbeat"));
  EXPECT_EQ(app->tapBeat, 1);

  // The grid tempo goes to the Link session.
  ASSERT_TRUE(typeInto("Playback", "Grid BPM", "90"));
  EXPECT_FLOAT_EQ(app->gridBpm, 90.0f);
  driver.frame();
  EXPECT_NEAR(app->link.getBPM(), 90.0, 1e-6);

  const std::pair<const char*, bool ofApp::*> toggles[] = {{"X-fader Cuts Active", &ofApp::xfaderCutsActive},
                                                           {"Invert X-fader Cuts", &ofApp::invertCuts},
                                                           {"Loop Session at End", &ofApp::loopSession},
                                                           {"Enable Onboard Audio Out", &ofApp::onboardAudioOut}};
  for (const auto& [label, member] : toggles) {
    const bool before = (*app).*member;
    ASSERT_TRUE(press("Playback", label)) << label;
    EXPECT_NE((*app).*member, before) << label;
  }
  // Four cue buttons, each drawn apart.
  for (const char* cue : {"Cue 1", "Cue 2", "Cue 3", "Cue 4"}) EXPECT_TRUE(drawn("Playback", cue)) << cue;
}

// Ctrl+click turns a slider into a text field; what is typed there stays within the slider's range.
TEST_F(Preferences, TypedValuesAreKeptWithinEachSlidersRange) {
  app->audioPlaybackEnabled = true;
  app->jogWheelMode = true;
  struct Case {
    const char* tab;
    const char* label;
    const char* typed;
    std::function<double(const ofApp&)> value;
    double expected;
  };
  const Case cases[] = {
      {"Audio", "Left channel", "0", [](const ofApp& a) { return a.inLeftChannel.load(); }, 1},
      {"Audio", "Left out", "40", [](const ofApp& a) { return a.outLeftChannel; }, 9},
      {"MIDI", "Jog MIDI Channel", "0", [](const ofApp& a) { return a.jogChannel; }, 1},
      {"MIDI", "Jog MIDI CC", "300", [](const ofApp& a) { return a.jogCC; }, 127},
      {"MIDI", "Jog Wheel Resolution", "0", [](const ofApp& a) { return a.jogResolution; }, 127},
      {"MIDI", "Jog Wheel Resolution", "0", [](const ofApp& a) { return a.jogScale * 1800000.0; }, 127},
      {"MIDI", "Smoothing", "-2", [](const ofApp& a) { return a.pitchBendSmoothing; }, 0},
      {"Graphics", "Horizontal Zoom Factor", "0", [](const ofApp& a) { return a.zoomFactor; }, 1},
      {"Graphics", "Vertical Compression", "9", [](const ofApp& a) { return a.vertCompress; }, 3},
      {"Graphics", "Layout Selection", "7", [](const ofApp& a) { return a.layout; }, 3},
      {"Graphics", "Max FPS", "0", [](const ofApp& a) { return a.customFrameRate; }, 30},
      {"Graphics", "Closed Color Alpha", "5", [](const ofApp& a) { return a.closedAlpha; }, 1},
      {"Playback", "Beat Volume", "-1", [](const ofApp& a) { return a.beatVolume; }, 0},
      {"Playback", "Scratch Volume", "3", [](const ofApp& a) { return a.scratchVolume; }, 1},
      {"Playback", "X-fader Curve", "0", [](const ofApp& a) { return a.xfaderCurve; }, 0.15},
      {"Playback", "Grid BPM", "0", [](const ofApp& a) { return a.gridBpm; }, 50},
      {"Playback", "Pitch Multiplier", "100", [](const ofApp& a) { return a.pitchMultiplier; }, 2.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tab) + " / " + c.label + " typed " + c.typed);
    openTab(c.tab);
    ASSERT_TRUE(typeInto(c.tab, c.label, c.typed));
    EXPECT_NEAR(c.value(*app), c.expected, 1e-6);
  }
}
