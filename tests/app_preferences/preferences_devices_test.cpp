// The Audio and MIDI tabs on a real JACK server with the dummy driver, JACK clients standing in for
// audio interfaces and a mixer's MIDI port: the lists show what the system has, and a row chosen while
// a stream or a port is open reopens it on that device. Run under netns-run and jack-isolated.

#include <gmock/gmock.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "fake_jack_device.h"
#include "jack_test_server.h"
#include "preferences_fixture.h"

using ::testing::HasSubstr;
using ::testing::Not;

class PreferencesOnJack : public PreferencesFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.running()) << "could not start a JACK server with the dummy driver";
    server.makeDefault();
    for (const auto& [name, channels] : {std::pair<const char*, int>{"Deck One", 2}, {"Deck Two", 4}}) {
      devices.push_back(std::make_unique<FakeJackDevice>(name, channels, channels, 1));
      ASSERT_TRUE(devices.back()->ok()) << name;
    }
    PreferencesFixture::SetUp();
  }
  void TearDown() override {
    // The stream's client and the MIDI port go before the server and the stand-in devices.
    if (app) app->exit();
    PreferencesFixture::TearDown();
    devices.clear();
  }

  // The row of the list that shows `name`.
  static int rowOf(const std::vector<std::string>& names, int count, const std::string& name) {
    const auto end = names.begin() + count;
    const auto found = std::find(names.begin(), end, name);
    return found == end ? -1 : static_cast<int>(found - names.begin());
  }

  JackTestServer server{48000};
  std::vector<std::unique_ptr<FakeJackDevice>> devices;
};

TEST_F(PreferencesOnJack, ChoosingAnotherDeviceReopensTheRunningStreamOnIt) {
  testing::internal::CaptureStdout();
  app->listAudioDevices();
  app->audioDeviceName = "Deck One";
  app->onboardAudioOut = false;
  app->timecodeFormat = "serato_2a";
  app->openAudioAtStartup();
  app->finishAudioAtStartup();
  // A first start knows no names: the log lists them.
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_THAT(log, HasSubstr("audio device: \"Deck One\", 2 in, 2 out"));
  EXPECT_THAT(log, HasSubstr("audio device: \"Deck Two\", 4 in, 4 out"));
  ASSERT_TRUE(app->soundStream.isOpen());
  ASSERT_EQ(app->inputChannelCount, 2);

  openTab("Audio");
  const int one = rowOf(app->audioDeviceNames, app->audioDeviceCount, "Deck One");
  const int two = rowOf(app->audioDeviceNames, app->audioDeviceCount, "Deck Two");
  ASSERT_GE(one, 0);
  ASSERT_GE(two, 0);
  EXPECT_EQ(app->listbox_audio_current, one) << "the configured device is shown as chosen";

  ASSERT_TRUE(pressRow("Audio", "Audio in device", two, "Deck Two"));
  EXPECT_EQ(app->audioDeviceName, "Deck Two");
  EXPECT_EQ(app->listbox_audio_current, two);
  EXPECT_TRUE(app->soundStream.isOpen());
  EXPECT_EQ(app->inputChannelCount, 4);
  EXPECT_FALSE(app->audioDeviceError);
  EXPECT_TRUE(app->audioOpenProblem.empty());
  EXPECT_TRUE(app->userNotices.empty());
}

TEST_F(PreferencesOnJack, PairsTheDeviceLacksAreKeptAsChosenAndTheUserIsToldOnce) {
  testing::internal::CaptureStdout();
  app->listAudioDevices();
  app->audioDeviceName = "Deck Two";
  app->onboardAudioOut = false;
  app->openAudioAtStartup();
  app->finishAudioAtStartup();
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(app->inputChannelCount, 4);

  openTab("Audio");
  ASSERT_TRUE(typeInto("Audio", "Left channel", "3"));
  ASSERT_TRUE(typeInto("Audio", "Left out", "3"));
  driver.frame();
  EXPECT_THAT(ImGuiDriver::textIn("Preferences"), Not(HasSubstr("are not there")));

  // A device of two channels each way, chosen in the tab: the tab says what it lacks, no notice repeats it.
  testing::internal::CaptureStdout();
  ASSERT_TRUE(pressRow("Audio", "Audio in device",
                       rowOf(app->audioDeviceNames, app->audioDeviceCount, "Deck One"), "Deck One"));
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(app->inputChannelCount, 2);
  driver.frame(2);
  const std::string tab = ImGuiDriver::textIn("Preferences");
  EXPECT_THAT(tab, HasSubstr("2 input channels"));
  EXPECT_THAT(tab, HasSubstr("2 output channels"));
  EXPECT_TRUE(app->userNotices.empty());
  EXPECT_EQ(app->inLeftChannel.load(), 3);
  EXPECT_EQ(app->inRightChannel.load(), 4);
  EXPECT_EQ(app->outLeftChannel, 3);
  EXPECT_EQ(app->outRightChannel, 4);

  // Another pair chosen elsewhere (the wizard, say) while the tab is closed: a notice, once.
  app->prefsOpen = false;
  app->inLeftChannel = 5;
  app->inRightChannel = 6;
  driver.frame(3);
  ASSERT_EQ(app->userNotices.size(), 1u);
  EXPECT_THAT(app->userNotices.front(), HasSubstr("the chosen input channels 5 and 6 are not there: 2 and 2 are used"));
}

TEST_F(PreferencesOnJack, ChoosingAPortReopensTheInputOnIt) {
  testing::internal::CaptureStdout();
  app->listMidiInputPorts();
  const std::string log = testing::internal::GetCapturedStdout();
  app->midiDeviceName = "n/a";
  app->openMidiInputAtStart();
  ASSERT_TRUE(app->midiIn.isOpen());
  openTab("MIDI");
  std::string port;
  int row = -1;
  for (int i = 0; i < app->midiDeviceCount; ++i) {
    if (app->midiDeviceNames[static_cast<size_t>(i)].find("Deck Two") != std::string::npos) {
      row = i;
      port = app->midiDeviceNames[static_cast<size_t>(i)];
    }
  }
  ASSERT_GE(row, 0) << "the stand-in mixer's MIDI port is not listed";
  EXPECT_THAT(log, HasSubstr("MIDI input port: \"" + port + "\""));
  testing::internal::CaptureStdout();
  ASSERT_TRUE(pressRow("MIDI", "MIDI in device", row, port));
  EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("selected MIDI device: " + port + "\n"));
  EXPECT_EQ(app->midiDeviceName, port);
  EXPECT_FALSE(app->midiDeviceError);
  EXPECT_TRUE(app->midiIn.isOpen());
  EXPECT_TRUE(app->userNotices.empty());
}

// Without a sound system (no JACK server under this name, no sound hardware) a chosen device is not
// found and the stream, set up again with what it had, would not open: both reach the user, each in its
// own words, and the tab says which.
class PreferencesWithoutSound : public PreferencesFixture {};

TEST_F(PreferencesWithoutSound, ADeviceThatIsNotFoundOrWillNotOpenIsShownToTheUser) {
  setenv("JACK_DEFAULT_SERVER", "cutgraph-no-such-server", 1);
  if (!ofSoundStream().getDeviceList().empty()) GTEST_SKIP() << "this machine has sound hardware";
  app->audioDeviceNames = {"Deck Gone"};
  app->audioDeviceCount = 1;
  app->onboardAudioOut = true;
  openTab("Audio");
  testing::internal::CaptureStdout();
  ASSERT_TRUE(pressRow("Audio", "Audio in device", 0, "Deck Gone"));
  EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("Error opening audio device!\n"));
  EXPECT_FALSE(app->soundStream.isOpen());
  ASSERT_EQ(app->userNotices.size(), 2u);
  EXPECT_EQ(app->userNotices[0], "The audio device \"Deck Gone\" was not found.");
  EXPECT_THAT(app->userNotices[1], HasSubstr("would not open: "));
  EXPECT_FALSE(app->audioOpenProblem.empty());
  driver.frame();
  EXPECT_TRUE(ImGuiDriver::windowShown("Notice##notices"));
}
