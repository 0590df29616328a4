// The setup wizard as a page machine, driven through real frames of the interface library on the
// application object: every page's buttons and their effects, the mixer presets opened through the
// device openers on a JACK dummy server, the polarity test, and saving.

#include <imgui.h>
#include <imgui_internal.h>

#include <filesystem>
#include <memory>
#include <tuple>

#include "fake_jack_device.h"
#include "jack_client_registrations.h"
#include "stand_in_browser.h"
#include "screens_fixture.h"
#include "wait_until.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const char* const kWizard = "Setup Wizard";

enum Row { kDjmS11, kDjmS9, kDjmS7, kDjmS5, kRane70, kRane72, kTraktorZ2 };

}  // namespace

class Wizard : public ScreensFixture {
 protected:
  // Presses a button of the page shown and lets the next page come up.
  bool press(const std::string& label) {
    if (!driver.press(kWizard, {label})) return false;
    driver.frame(2);
    return true;
  }
  // Whether the page shown offers this button.
  bool offers(const std::string& label) { return driver.locate(kWizard, ImGuiDriver::idOf(kWizard, {label})).has_value(); }

  // Clicks a row of the mixer list, as a user picks a mixer.
  bool pickMixer(int row) {
    const ImGuiID list = ImGuiDriver::idOf(kWizard, {"##mixers"});
    char childName[64];
    ImFormatString(childName, sizeof childName, "%s/%08X", kWizard, list);
    ImGuiWindow* child = ImGuiDriver::window(childName);
    if (child == nullptr) return false;
    const ImGuiID rowId = ImHashStr(app->mixerPresets[static_cast<size_t>(row)].modelName.c_str(), 0,
                                    ImHashData(&row, sizeof row, child->ID));
    const std::optional<ImRect> rect = driver.locate(childName, rowId);
    if (!rect) return false;
    driver.clickAt(rect->GetCenter().x, rect->GetCenter().y);
    return true;
  }

  void toMixerPage(const std::string& playback) {
    ASSERT_TRUE(press("Yes"));
    ASSERT_TRUE(press(playback));
    ASSERT_TRUE(press("Serato"));
    ASSERT_EQ(app->wizardStep, 4);
  }

  // The mixer page's "Continue" with `row` picked; the page it leads to.
  int chooseMixer(const std::string& playback, int row) {
    toMixerPage(playback);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(pickMixer(row));
    EXPECT_THAT(testing::internal::GetCapturedStdout(),
                HasSubstr("selected: " + app->mixerPresets[static_cast<size_t>(row)].modelName + "\n"));
    EXPECT_EQ(app->pickList_current, row);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(press("Continue"));
    testing::internal::GetCapturedStdout();
    return app->wizardStep;
  }

  void toPolarityPage() {
    chooseMixer("Cutgraph Audio", kRane72);
    ASSERT_TRUE(press("Left Deck"));
    ASSERT_EQ(app->wizardStep, 6);
  }
};

// Every field of every preset, in list order, and the mixer a DVS's MIDI router stands in for.
TEST_F(Wizard, ThePresetTableHoldsEachMixersNamesControllerAndChannels) {
  using Mixer = ofApp::djMixer;
  const auto fields = [](const Mixer& m) {
    return std::make_tuple(m.modelName, m.audioDevice, m.midiDevice, m.midiChannel, m.midiController, m.leftDeckInLeft,
                           m.leftDeckInRight, m.rightDeckInLeft, m.rightDeckInRight, m.outLeft, m.outRight);
  };
  const Mixer expected[] = {
      {"DJM-S11", "DJM-S11", "DJM-S11", 7, 63, 1, 2, 3, 4, 5, 6},
      {"DJM-S9", "DJM-S9", "DJM-S9", 7, 63, 1, 2, 3, 4, 5, 6},
      {"DJM-S7", "DJM-S7", "DJM-S7", 7, 63, 1, 2, 3, 4, 5, 6},
      {"DJM-S5", "DJM-S5", "DJM-S5", 7, 63, 1, 2, 3, 4, 5, 6},
      {"Rane 70", "Rane Seventy Audio", "Rane Seventy MIDI", 16, 8, 1, 2, 3, 4, 1, 2},
      {"Rane 72", "Rane Seventy-Two Audio", "Seventy-Two", 16, 8, 1, 2, 3, 4, 1, 2},
      {"Traktor Kontrol Z2", "Traktor Kontrol Z2", "Traktor Kontrol Z2 MIDI 0", 4, 31, 3, 4, 5, 6, 1, 2},
  };
  ASSERT_EQ(app->mixerPresets.size(), std::size(expected));
  for (size_t row = 0; row < std::size(expected); ++row) {
    EXPECT_EQ(fields(app->mixerPresets[row]), fields(expected[row])) << "row " << row;
  }
  // Linux's MIDI router in place of the loopMIDI port a DVS sends to on Windows.
  EXPECT_EQ(fields(app->defaultMixer), fields(Mixer{"Traktor Kontrol Z2", "Traktor Kontrol Z2", "Midi Through Port-0",
                                                    5, 40, 3, 4, 5, 6, 1, 2}));
}

TEST_F(Wizard, OpensOnPageOneAndEveryWayOutClosesItForTheNextRunToStartThereAgain) {
  ASSERT_TRUE(app->wizardOpen);  // no settings file
  EXPECT_TRUE(ImGuiDriver::windowShown(kWizard));
  EXPECT_TRUE(offers("Yes"));
  EXPECT_TRUE(offers("No"));

  ASSERT_TRUE(press("No"));
  EXPECT_EQ(app->wizardStep, -1);
  EXPECT_TRUE(offers("Quit Cutgraph"));
  ASSERT_TRUE(press("Exit Wizard"));
  EXPECT_FALSE(app->wizardOpen);
  EXPECT_EQ(app->wizardStep, 1);
  EXPECT_FALSE(ImGuiDriver::windowShown(kWizard));

  // As the Tools menu's "Run Setup Wizard" does.
  app->wizardOpen = true;
  driver.frame(2);
  EXPECT_TRUE(offers("Yes"));

  ASSERT_TRUE(press("Yes"));
  ASSERT_TRUE(press("Cutgraph Audio"));
  ASSERT_TRUE(press("Traktor"));
  ASSERT_TRUE(press("Cannot Find My Mixer In The List"));
  EXPECT_EQ(app->wizardStep, -2);
  StandInBrowser browser;
  ASSERT_TRUE(press("Watch Setup Video"));
  EXPECT_EQ(browser.takeAddresses(), std::vector<std::string>{"https://dorvane.com/cutgraph/setup-video"});
  EXPECT_FALSE(app->wizardOpen);
  EXPECT_EQ(app->wizardStep, 1);
}

TEST_F(Wizard, PlaybackAndRecordPagesSetTheirChoicesAndTheDecoderOncePerChoice) {
  ASSERT_TRUE(press("Yes"));
  app->audioPlaybackEnabled = false;
  app->onboardAudioOut = true;
  ASSERT_TRUE(press("Cutgraph Audio"));
  EXPECT_TRUE(app->audioPlaybackEnabled);
  EXPECT_FALSE(app->onboardAudioOut);
  EXPECT_EQ(app->wizardStep, 3);

  // Settings with another record format: the page shows "Custom" until a choice is made.
  app->seratoSelected = app->traktorSelected = false;
  driver.frame();
  EXPECT_EQ(app->vinylLabel, "Custom");
  // The decoder is not set up again while the page merely stays.
  app->vinylLabel = "untouched";
  driver.frame(5);
  EXPECT_EQ(app->vinylLabel, "untouched");

  ASSERT_TRUE(press("Traktor"));
  EXPECT_TRUE(app->traktorSelected);
  EXPECT_FALSE(app->seratoSelected);
  EXPECT_EQ(app->vinylLabel, "Traktor");
  EXPECT_EQ(app->timecodeFormat, "traktor_a");
  EXPECT_EQ(app->wizardStep, 4);

  // Back through the pages: "DVS Audio" switches playback off, "Serato" sets the other format.
  app->wizardStep = 2;
  driver.frame(2);
  ASSERT_TRUE(press("DVS Audio"));
  EXPECT_FALSE(app->audioPlaybackEnabled);
  EXPECT_FALSE(app->onboardAudioOut);
  ASSERT_TRUE(press("Serato"));
  EXPECT_EQ(app->vinylLabel, "Serato");
  EXPECT_EQ(app->timecodeFormat, "serato_2a");
}

TEST_F(Wizard, ContinueTakesNothingWhileNoMixerIsPicked) {
  toMixerPage("Cutgraph Audio");
  ASSERT_EQ(app->pickList_current, -1);
  const std::string deviceBefore = app->audioDeviceName;
  driver.press(kWizard, {"Continue"});
  driver.frame(2);
  EXPECT_EQ(app->wizardStep, 4);
  EXPECT_EQ(app->audioDeviceName, deviceBefore);
  EXPECT_EQ(app->midiDeviceName, "n/a");
}

TEST_F(Wizard, APioneerMixerIsOpenedByItsLinuxNamesAndLeadsToThePioneerPage) {
  // As a DJM-S9 shows on JACK: its sound card and its ALSA MIDI port bridged in by a2jmidid.
  FakeJackDevice mixer("DJM-S9", 4, 6);
  FakeJackDevice bridge("a2j", 0, 0, 1, "DJM-S9 [24] (capture): DJM-S9 MIDI ");
  ASSERT_TRUE(mixer.ok() && bridge.ok());
  const JackClientRegistrations registrations;
  ASSERT_TRUE(registrations.ok());

  for (const char* playback : {"DVS Audio", "Cutgraph Audio"}) {
    SCOPED_TRACE(playback);
    app->wizardStep = 1;
    driver.frame(2);
    EXPECT_EQ(chooseMixer(playback, kDjmS9), -4);
    EXPECT_EQ(app->audioDeviceName, "DJM-S9");
    EXPECT_FALSE(app->audioDeviceError);
    EXPECT_EQ(app->inputChannelCount, 4);
    EXPECT_TRUE(app->soundStream.isOpen());
    EXPECT_EQ(app->midiDeviceName, "a2j:DJM-S9 [24] (capture): DJM-S9 MIDI 1");
    EXPECT_FALSE(app->midiDeviceError);
    EXPECT_EQ(app->xfaderChannel, 7);
    EXPECT_EQ(app->xfaderCC, 63);
    EXPECT_EQ(app->outLeftChannel, 5);
    EXPECT_EQ(app->outRightChannel, 6);
  }
  // Each choice lists the devices once, for the preset's name and the opening both: a listing costs the
  // server a client opened and closed. The stream opened after it is told after it.
  ASSERT_TRUE(waitUntil([&] { return registrations.count("cutgraph") == 2; }));
  EXPECT_EQ(registrations.count("cutgraph-list"), 2);
  ASSERT_TRUE(press("Continue"));
  EXPECT_TRUE(app->audioPlaybackEnabled);
  EXPECT_FALSE(app->onboardAudioOut);
  EXPECT_EQ(app->wizardStep, 5);
  ASSERT_TRUE(press("Right Deck"));
  EXPECT_EQ(app->inLeftChannel.load(), 3);
  EXPECT_EQ(app->inRightChannel.load(), 4);
}

// The Z2 and the router as they show on JACK: the sound card, and the ALSA MIDI ports bridged in by
// a2jmidid, there before the program starts.
class WizardWithZ2 : public Wizard {
 protected:
  void beforeStart() override {
    mixer.emplace("Traktor Kontrol Z2", 6, 2);
    bridge.emplace("a2j", 0, 0, 1, "Traktor Kontrol Z2 [20] (capture): Traktor Kontrol Z2 MIDI ");
    // The fake numbers its ports; the router's real name ends in "Port-0".
    router.emplace("a2j-through", 0, 0, 1, "Midi Through [14] (capture): Midi Through Port-0 #");
    ASSERT_TRUE(mixer->ok() && bridge->ok() && router->ok());
  }
  std::optional<FakeJackDevice> mixer, bridge, router;
};

TEST_F(WizardWithZ2, TheTraktorKontrolZ2TakesTheDvsMidiRouterWithoutAudioOfItsOwn) {
  EXPECT_EQ(chooseMixer("DVS Audio", kTraktorZ2), -3);
  // What a Linux user can do: connect to the router the program listens on; nothing to import.
  const std::string page = ImGuiDriver::textIn(kWizard);
  EXPECT_THAT(page, HasSubstr(app->defaultMixer.midiDevice));
  EXPECT_THAT(page, HasSubstr("aconnect"));
  EXPECT_THAT(page, Not(HasSubstr(".tsi")));
  EXPECT_THAT(page, Not(HasSubstr("download")));
  EXPECT_EQ(app->audioDeviceName, "Traktor Kontrol Z2");
  EXPECT_FALSE(app->audioDeviceError);
  EXPECT_EQ(app->streamSampleRate, 48000u);
  EXPECT_EQ(app->outLeftChannel, 1);
  EXPECT_EQ(app->outRightChannel, 2);
  EXPECT_EQ(app->midiDeviceName, "a2j-through:Midi Through [14] (capture): Midi Through Port-0 #1");
  EXPECT_FALSE(app->midiDeviceError);
  EXPECT_EQ(app->xfaderChannel, 5);
  EXPECT_EQ(app->xfaderCC, 40);
  ASSERT_TRUE(press("Continue"));
  EXPECT_EQ(app->wizardStep, 5);
  ASSERT_TRUE(press("Left Deck"));
  EXPECT_EQ(app->inLeftChannel.load(), 3);
  EXPECT_EQ(app->inRightChannel.load(), 4);

  app->wizardStep = 1;
  driver.frame(2);
  EXPECT_EQ(chooseMixer("Cutgraph Audio", kTraktorZ2), 5);
  EXPECT_EQ(app->midiDeviceName, "a2j:Traktor Kontrol Z2 [20] (capture): Traktor Kontrol Z2 MIDI 1");
  EXPECT_FALSE(app->midiDeviceError);
  EXPECT_EQ(app->xfaderChannel, 4);
  EXPECT_EQ(app->xfaderCC, 31);
  ASSERT_TRUE(press("Right Deck"));
  EXPECT_EQ(app->inLeftChannel.load(), 5);
  EXPECT_EQ(app->inRightChannel.load(), 6);
}

TEST_F(Wizard, AMixerThatIsNotThereIsRecordedAsNotFoundAndTheWizardGoesOn) {
  EXPECT_EQ(chooseMixer("DVS Audio", kRane72), 5);
  EXPECT_EQ(app->audioDeviceName, "Rane Seventy-Two Audio");
  EXPECT_EQ(app->midiDeviceName, "Seventy-Two");
  EXPECT_TRUE(app->midiDeviceError);
  EXPECT_EQ(app->xfaderChannel, 16);
  EXPECT_EQ(app->xfaderCC, 8);
  EXPECT_EQ(app->outLeftChannel, 1);
  EXPECT_EQ(app->outRightChannel, 2);
  ASSERT_TRUE(press("Right Deck"));
  EXPECT_EQ(app->inLeftChannel.load(), 3);
  EXPECT_EQ(app->inRightChannel.load(), 4);
  EXPECT_EQ(app->wizardStep, 6);
}

TEST_F(Wizard, WhatWentWrongIsReadOnTheWizardsPageNotBehindIt) {
  chooseMixer("Cutgraph Audio", kRane72);
  ASSERT_TRUE(press("Left Deck"));
  ASSERT_TRUE(press("Finish Setup"));
  ASSERT_EQ(app->wizardStep, 7);
  // The modal wizard dims every window behind it: the notices are on its page, the first one first,
  // above the page's own words.
  const std::string page = ImGuiDriver::textIn(kWizard);
  const size_t notice = page.find("The audio device \"Rane Seventy-Two Audio\" was not found.");
  ASSERT_NE(notice, std::string::npos) << page;
  EXPECT_LT(notice, page.find("You have successfully configured Cutgraph"));
  EXPECT_FALSE(ImGuiDriver::windowShown("Notice##notices"));

  ASSERT_TRUE(driver.press(kWizard, {"OK##notice"}));
  driver.frame();
  EXPECT_THAT(ImGuiDriver::textIn(kWizard), HasSubstr("The MIDI port \"Seventy-Two\" would not open."));
  ASSERT_TRUE(driver.press(kWizard, {"OK##notice"}));
  driver.frame();
  EXPECT_THAT(ImGuiDriver::textIn(kWizard), Not(HasSubstr("would not open")));
  EXPECT_EQ(app->wizardStep, 7);

  // What went well, told briefly (a session saved with 's' while the wizard is up), shows there too.
  app->tellUserBriefly("Session saved as /tmp/take1.cgs");
  driver.frame(2);
  EXPECT_THAT(ImGuiDriver::textIn(kWizard), HasSubstr("Session saved as /tmp/take1.cgs"));
  EXPECT_FALSE(ImGuiDriver::windowShown("##briefNotice"));
}

// A Rane Seventy-Two as an audio interface of two channels each way, with no MIDI port.
class WizardOnATwoChannelDevice : public Wizard {
 protected:
  void beforeStart() override {
    mixer.emplace("Rane Seventy-Two Audio", 2, 2);
    ASSERT_TRUE(mixer->ok());
  }
  std::optional<FakeJackDevice> mixer;
};

TEST_F(WizardOnATwoChannelDevice, TheChosenDeckIsKeptAndSavedWhileTheStreamReadsWhatTheDeviceHas) {
  chooseMixer("Cutgraph Audio", kRane72);
  ASSERT_TRUE(app->soundStream.isOpen());
  ASSERT_EQ(app->inputChannelCount, 2);
  ASSERT_TRUE(press("Right Deck"));
  // The audio thread has read buffers of two channels since the choice.
  app->prevCrossfaderState = -1;
  ASSERT_TRUE(waitUntil([this] { return app->prevCrossfaderState.load() != -1; }));
  EXPECT_EQ(app->inLeftChannel.load(), 3);
  EXPECT_EQ(app->inRightChannel.load(), 4);
  driver.frame(2);
  // After the notice of the missing MIDI port, the user hears of the missing channels.
  ASSERT_TRUE(driver.press(kWizard, {"OK##notice"}));
  driver.frame();
  EXPECT_THAT(ImGuiDriver::textIn(kWizard),
              HasSubstr("The audio device has 2 input channels, so the chosen input channels"));

  ASSERT_TRUE(press("Finish Setup"));
  ASSERT_TRUE(press("Save Settings"));
  const std::string saved = readSettings();
  EXPECT_THAT(saved, HasSubstr("<LEFTIN>3</LEFTIN>"));
  EXPECT_THAT(saved, HasSubstr("<RIGHTIN>4</RIGHTIN>"));
  EXPECT_THAT(saved, HasSubstr("<LEFTOUT>1</LEFTOUT>"));
  EXPECT_EQ(app->inLeftChannel.load(), 3);
}

TEST_F(Wizard, FinishSetupInvertsACrossfaderThatReadsOpenWhenClosed) {
  toPolarityPage();
  struct Case {
    int value;          // the closed crossfader's value
    bool invertBefore;
    bool invertAfter;
  };
  for (const Case& c : {Case{0, false, false}, Case{127, false, true}, Case{127, true, false}, Case{0, true, true}}) {
    SCOPED_TRACE(c.value);
    app->wizardStep = 6;
    app->invertXfader = c.invertBefore;
    driver.frame(2);  // the other threads take the settings the frame hands over
    // With the inversion in force the mixer's raw value is the other one.
    receiveControlChange(16, 8, c.invertBefore ? 127 - c.value : c.value);
    driver.frame();
    ASSERT_TRUE(press("Finish Setup"));
    EXPECT_EQ(app->invertXfader, c.invertAfter);
    EXPECT_EQ(app->wizardStep, 7);
  }
  EXPECT_FALSE(app->wizardPolarityUntested);
}

TEST_F(Wizard, FinishSetupWithoutAnyCrossfaderMessageKeepsThePolarityAndSaysSo) {
  toPolarityPage();
  receiveControlChange(16, 9, 127);  // another controller
  driver.frame();
  ASSERT_EQ(app->crossfaderState.load(), 127);  // the start value: open
  ASSERT_TRUE(press("Finish Setup"));
  EXPECT_FALSE(app->invertXfader);
  EXPECT_EQ(app->wizardStep, 7);
  EXPECT_TRUE(app->wizardPolarityUntested);  // page 7 says so
  EXPECT_TRUE(offers("Save Settings"));
}

TEST_F(Wizard, CancelKeepsTheChoicesUnsavedAndTheMixerPicked) {
  toPolarityPage();
  ASSERT_TRUE(press("Cancel"));
  EXPECT_FALSE(app->wizardOpen);
  EXPECT_EQ(app->wizardStep, 1);
  EXPECT_EQ(app->midiDeviceName, "Seventy-Two");
  EXPECT_EQ(app->xfaderCC, 8);
  EXPECT_FALSE(std::filesystem::exists(settingsPath()));

  app->wizardOpen = true;
  driver.frame(2);
  EXPECT_TRUE(offers("Yes"));
  EXPECT_EQ(app->pickList_current, kRane72);
}

TEST_F(Wizard, SaveSettingsStoresTheChoicesAndTheLastPageStartsLiveCapture) {
  toPolarityPage();
  ASSERT_TRUE(press("Finish Setup"));
  testing::internal::CaptureStdout();
  ASSERT_TRUE(press("Save Settings"));
  EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("Settings saved to XML!"));
  EXPECT_EQ(app->wizardStep, 8);
  const std::string saved = readSettings();
  EXPECT_THAT(saved, HasSubstr("<MIDIDEVICE>Seventy-Two</MIDIDEVICE>"));
  EXPECT_THAT(saved, HasSubstr("<XFADERCH>16</XFADERCH>"));
  EXPECT_THAT(saved, HasSubstr("<RUNSETUPWIZARD>0</RUNSETUPWIZARD>"));

  // The record icon only shows the session bar's button.
  ASSERT_TRUE(driver.press(kWizard, {"\xEF\x94\x9F"}));
  EXPECT_EQ(app->wizardStep, 8);
  EXPECT_TRUE(app->paused.load());

  app->audioPlaying = true;
  app->scrollOffset = 120;
  ASSERT_TRUE(press("Close Setup Wizard"));
  EXPECT_FALSE(app->paused.load());
  EXPECT_FALSE(app->audioPlaying);
  EXPECT_EQ(app->scrollOffset.load(), 0);
  EXPECT_FALSE(app->wizardOpen);
  EXPECT_EQ(app->wizardStep, 1);
  EXPECT_FALSE(ImGuiDriver::windowShown(kWizard));
}

TEST_F(Wizard, ContinueWithoutSavingRecordsOnlyThatTheWizardHasRun) {
  toPolarityPage();
  ASSERT_TRUE(press("Finish Setup"));
  ASSERT_TRUE(press("Continue Without Saving"));
  EXPECT_EQ(app->wizardStep, 8);
  const std::string saved = readSettings();
  EXPECT_THAT(saved, HasSubstr("<RUNSETUPWIZARD>0</RUNSETUPWIZARD>"));
  EXPECT_THAT(saved, Not(HasSubstr("MIDIDEVICE")));

  const std::unique_ptr<ofApp> next = nextRun();
  testing::internal::CaptureStdout();
  next->loadSettings();
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(next->wizardOpen);
  EXPECT_EQ(next->midiDeviceName, "n/a");
}
