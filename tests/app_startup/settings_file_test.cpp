// settings.xml: defaults, how stored texts read, the save round trip, the flag-only save of the setup
// wizard and a failed save.

#include <filesystem>
#include <functional>

#include "app_fixture.h"

using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;

namespace {

size_t countOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

void expectDefaults(const ofApp& a) {
  EXPECT_EQ(a.audioDeviceName, "n/a");
  EXPECT_EQ(a.midiDeviceName, "n/a");
  EXPECT_EQ(a.vinylLabel, "Serato");
  EXPECT_TRUE(a.seratoSelected);
  EXPECT_FALSE(a.traktorSelected);
  EXPECT_EQ(a.timecodeFormat, "serato_2a");
  EXPECT_EQ(a.streamSampleRate, 44100u);
  EXPECT_EQ(a.streamBufferSize, 128u);
  EXPECT_EQ(a.inLeftChannel.load(), 1);
  EXPECT_EQ(a.inRightChannel.load(), 2);
  EXPECT_EQ(a.outLeftChannel, 1);
  EXPECT_EQ(a.outRightChannel, 2);
  EXPECT_FALSE(a.audioPlaybackEnabled);
  EXPECT_TRUE(a.onboardAudioOut);
  EXPECT_EQ(a.xfaderChannel, 0);
  EXPECT_EQ(a.xfaderCC, 0);
  EXPECT_FALSE(a.invertXfader);
  EXPECT_FLOAT_EQ(a.xfaderCurve, 0.333f);
  EXPECT_EQ(a.zoomFactor, 3);
  EXPECT_TRUE(a.vertScalingAuto);
  EXPECT_FLOAT_EQ(a.vertCompress, 2.0f);
  EXPECT_EQ(a.customFrameRate, 60);
  EXPECT_EQ(a.themePreset, 0);
  EXPECT_TRUE(a.xOpen);
  EXPECT_TRUE(a.xClose);
  EXPECT_TRUE(a.xAvg);
  EXPECT_EQ(a.waveColorBytes, ofColor(255, 0, 0, 255));
  EXPECT_FLOAT_EQ(a.baseHue, 0.0f);
  EXPECT_FLOAT_EQ(a.waveColor[0], 1.0f);
  EXPECT_FLOAT_EQ(a.waveColor[1], 0.0f);
  EXPECT_FLOAT_EQ(a.waveColor[3], 1.0f);
  EXPECT_FALSE(a.invertClosed);
  EXPECT_FALSE(a.colorVelocity);
  EXPECT_FALSE(a.darkMode);
  EXPECT_EQ(a.layout, 1);
  EXPECT_FLOAT_EQ(a.closedAlpha, 0.0f);
  EXPECT_DOUBLE_EQ(a.rpm33Velocity, 5.3);
  EXPECT_FALSE(a.pitchBendEnabled);
  EXPECT_FLOAT_EQ(a.pitchBendSmoothing, 0.5f);
  EXPECT_FALSE(a.noteOnOffEnabled);
  EXPECT_TRUE(a.showSplash);
}

}  // namespace

using SettingsFile = AppFixture;

TEST_F(SettingsFile, WithoutAFileEveryKeyTakesItsDefaultAndTheWizardOpens) {
  testing::internal::CaptureStdout();
  app->loadSettings();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_THAT(out, HasSubstr("settings not loaded!\n"));
  EXPECT_THAT(out, Not(HasSubstr("Default settings loaded!")));
  expectDefaults(*app);
  EXPECT_TRUE(app->wizardOpen);
}

TEST_F(SettingsFile, TextThatIsNotXmlReadsAsNoFile) {
  writeSettings("<SETTINGS><LEFTIN>3</LEFT");
  testing::internal::CaptureStdout();
  app->loadSettings();
  EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("settings not loaded!\n"));
  expectDefaults(*app);
}

TEST_F(SettingsFile, AFileWithOnlyTheWizardFlagLoadsDefaultsAndKeepsTheWizardClosed) {
  writeSettings("<RUNSETUPWIZARD>0</RUNSETUPWIZARD>\n");
  testing::internal::CaptureStdout();
  app->loadSettings();
  EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("Default settings loaded!\n"));
  expectDefaults(*app);
  EXPECT_FALSE(app->wizardOpen);
}

TEST_F(SettingsFile, TheFirstOfTwoWizardFlagsDecides) {
  writeSettings("<RUNSETUPWIZARD>0</RUNSETUPWIZARD>\n<RUNSETUPWIZARD>1</RUNSETUPWIZARD>\n");
  app->loadSettings();
  EXPECT_FALSE(app->wizardOpen);
}

TEST_F(SettingsFile, StoredTextsReadAsTheirMembers) {
  const struct {
    std::string file;
    std::function<void(const ofApp&)> expect;
  } cases[] = {
      {settingsWithKey("SETTINGS", "LEFTIN", "3.7"), [](const ofApp& a) { EXPECT_EQ(a.inLeftChannel.load(), 3); }},
      {settingsWithKey("SETTINGS", "LEFTIN", "  7"), [](const ofApp& a) { EXPECT_EQ(a.inLeftChannel.load(), 7); }},
      {settingsWithKey("SETTINGS", "LEFTIN", "x7"), [](const ofApp& a) { EXPECT_EQ(a.inLeftChannel.load(), 0); }},
      {settingsWithKey("SETTINGS", "LEFTIN", ""), [](const ofApp& a) { EXPECT_EQ(a.inLeftChannel.load(), 1); }},
      {settingsWithKey("SETTINGS", "XFADERCC", "99999999999"), [](const ofApp& a) { EXPECT_EQ(a.xfaderCC, 0); }},
      {settingsWithKey("SETTINGS", "AUDIODEVICE", "DJM-S9 Audio"),
       [](const ofApp& a) { EXPECT_EQ(a.audioDeviceName, "DJM-S9 Audio"); }},
      {settingsWithKey("GRAPHICS", "WAVECOLOR_R", "256"), [](const ofApp& a) { EXPECT_EQ(a.waveColorBytes.r, 0); }},
      {settingsWithKey("GRAPHICS", "WAVECOLOR_R", "-1"), [](const ofApp& a) { EXPECT_EQ(a.waveColorBytes.r, 255); }},
      {settingsWithKey("GRAPHICS", "WAVECOLOR_R", "40000"), [](const ofApp& a) { EXPECT_EQ(a.waveColorBytes.r, 0); }},
      {"<GRAPHICS><WAVECOLOR_R>0</WAVECOLOR_R><WAVECOLOR_G>255</WAVECOLOR_G><WAVECOLOR_B>0</WAVECOLOR_B></GRAPHICS>",
       [](const ofApp& a) {
         EXPECT_FLOAT_EQ(a.baseHue, 85.0f);
         EXPECT_FLOAT_EQ(a.waveColor[0], 0.0f);
         EXPECT_FLOAT_EQ(a.waveColor[1], 1.0f);
         EXPECT_FLOAT_EQ(a.waveColor[3], 1.0f);
       }},
      {settingsWithKey("SETTINGS", "FORMAT", "Traktor"),
       [](const ofApp& a) {
         EXPECT_TRUE(a.traktorSelected);
         EXPECT_FALSE(a.seratoSelected);
         EXPECT_EQ(a.timecodeFormat, "traktor_a");
       }},
      {settingsWithKey("SETTINGS", "FORMAT", "serato"),
       [](const ofApp& a) {
         EXPECT_FALSE(a.traktorSelected);
         EXPECT_FALSE(a.seratoSelected);
         EXPECT_EQ(a.timecodeFormat, "");
         EXPECT_EQ(a.vinylLabel, "serato");
       }},
      {settingsWithKey("SETTINGS", "PLAYBACKENABLED", "2"), [](const ofApp& a) { EXPECT_TRUE(a.audioPlaybackEnabled); }},
      {settingsWithKey("ADVANCED", "SHOWSPLASH", "0"), [](const ofApp& a) { EXPECT_FALSE(a.showSplash); }},
      {settingsWithKey("ADVANCED", "RPM33VELOCITY", "6.25"), [](const ofApp& a) { EXPECT_DOUBLE_EQ(a.rpm33Velocity, 6.25); }},
      // Values the stream, the decoder or the main loop cannot use get sound ones.
      {settingsWithKey("SETTINGS", "SAMPLERATE", "0"), [](const ofApp& a) { EXPECT_EQ(a.streamSampleRate, 44100u); }},
      {settingsWithKey("SETTINGS", "SAMPLERATE", "-48000"), [](const ofApp& a) { EXPECT_EQ(a.streamSampleRate, 44100u); }},
      {settingsWithKey("SETTINGS", "SAMPLERATE", "48000"), [](const ofApp& a) { EXPECT_EQ(a.streamSampleRate, 48000u); }},
      {settingsWithKey("SETTINGS", "BUFFERSIZE", "0"), [](const ofApp& a) { EXPECT_EQ(a.streamBufferSize, 256u); }},
      {settingsWithKey("SETTINGS", "BUFFERSIZE", "64"), [](const ofApp& a) { EXPECT_EQ(a.streamBufferSize, 64u); }},
      {settingsWithKey("SETTINGS", "BUFFERSIZE", "100"), [](const ofApp& a) { EXPECT_EQ(a.streamBufferSize, 128u); }},
      {settingsWithKey("SETTINGS", "BUFFERSIZE", "512"), [](const ofApp& a) { EXPECT_EQ(a.streamBufferSize, 512u); }},
      {settingsWithKey("SETTINGS", "BUFFERSIZE", "513"), [](const ofApp& a) { EXPECT_EQ(a.streamBufferSize, 512u); }},
      {settingsWithKey("SETTINGS", "BUFFERSIZE", "4096"), [](const ofApp& a) { EXPECT_EQ(a.streamBufferSize, 512u); }},
      {settingsWithKey("SETTINGS", "BUFFERSIZE", "-1"), [](const ofApp& a) { EXPECT_EQ(a.streamBufferSize, 128u); }},
      {settingsWithKey("SETTINGS", "XFCURVE", "nan"), [](const ofApp& a) { EXPECT_EQ(a.xfaderCurve, 0.0f); }},
      {settingsWithKey("GRAPHICS", "VERTCOMPRESS", "1e39"), [](const ofApp& a) { EXPECT_EQ(a.vertCompress, 2.0f); }},
      {settingsWithKey("ADVANCED", "RPM33VELOCITY", "inf"), [](const ofApp& a) { EXPECT_EQ(a.rpm33Velocity, 0.0); }},
      {settingsWithKey("GRAPHICS", "CUSTOMFRAMERATE", "0"), [](const ofApp& a) { EXPECT_EQ(a.customFrameRate, 30); }},
      {settingsWithKey("GRAPHICS", "CUSTOMFRAMERATE", "1000"), [](const ofApp& a) { EXPECT_EQ(a.customFrameRate, 120); }},
      {settingsWithKey("GRAPHICS", "CUSTOMFRAMERATE", "90"), [](const ofApp& a) { EXPECT_EQ(a.customFrameRate, 90); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    writeSettings(c.file);
    auto a = nextRun();
    testing::internal::CaptureStdout();
    a->loadSettings();
    EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("Default settings loaded!\n"));
    c.expect(*a);
  }
}

TEST_F(SettingsFile, SaveWritesEveryKeyAndReadsBackTheSame) {
  app->loadSettings();
  app->audioDeviceName = "Traktor Kontrol Z2";
  app->inLeftChannel = 3;
  app->inRightChannel = 4;
  app->vinylLabel = "Traktor";
  app->streamSampleRate = 48000;
  app->streamBufferSize = 256;
  app->midiDeviceName = "Z2 MIDI";
  app->xfaderChannel = 5;
  app->xfaderCC = 40;
  app->invertXfader = true;
  app->zoomFactor = 5;
  app->vertCompress = 1.25f;
  app->customFrameRate = 90;
  app->themePreset = 2;
  app->xOpen = false;
  app->waveColorBytes = ofColor(10, 20, 30, 255);
  app->closedAlpha = 0.25f;
  app->rpm33Velocity = 5.75;
  app->showSplash = false;
  app->wizardOpen = true;

  testing::internal::CaptureStdout();
  app->saveXmlPressed();
  EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("Settings saved to XML!\n"));
  EXPECT_TRUE(app->saveOk);
  EXPECT_EQ(app->flashFrames, 10);

  const std::string saved = readSettings();
  EXPECT_LT(saved.find("<SETTINGS>"), saved.find("<GRAPHICS>"));
  EXPECT_LT(saved.find("<GRAPHICS>"), saved.find("<ADVANCED>"));
  EXPECT_LT(saved.find("<ADVANCED>"), saved.find("<RUNSETUPWIZARD>"));
  EXPECT_LT(saved.find("<XOPEN>"), saved.find("<XCLOSE>"));
  EXPECT_THAT(saved, HasSubstr("<RUNSETUPWIZARD>0</RUNSETUPWIZARD>"));
  EXPECT_THAT(saved, HasSubstr("<XFCURVE>0.333000004</XFCURVE>"));
  EXPECT_THAT(saved, HasSubstr("<SAMPLERATE>48000</SAMPLERATE>"));
  EXPECT_THAT(saved, HasSubstr("<BUFFERSIZE>256</BUFFERSIZE>"));
  EXPECT_THAT(saved, HasSubstr("<WAVECOLOR_B>30</WAVECOLOR_B>"));
  EXPECT_EQ(countOf(saved, "</"), 36u + 3u + 1u);  // the keys, the groups, the wizard flag

  auto next = nextRun();
  next->loadSettings();
  EXPECT_EQ(next->audioDeviceName, "Traktor Kontrol Z2");
  EXPECT_EQ(next->inLeftChannel.load(), 3);
  EXPECT_EQ(next->timecodeFormat, "traktor_a");
  EXPECT_EQ(next->streamSampleRate, 48000u);
  EXPECT_TRUE(next->invertXfader);
  EXPECT_FLOAT_EQ(next->vertCompress, 1.25f);
  EXPECT_FALSE(next->xOpen);
  EXPECT_EQ(next->waveColorBytes, ofColor(10, 20, 30, 255));
  EXPECT_DOUBLE_EQ(next->rpm33Velocity, 5.75);
  EXPECT_FALSE(next->showSplash);
  EXPECT_FALSE(next->wizardOpen);
  // Everything else too: saved again, the file is the same text.
  next->saveXmlPressed();
  EXPECT_EQ(readSettings(), saved);
}

TEST_F(SettingsFile, ContinueWithoutSavingStoresOnlyTheWizardFlag) {
  writeSettings("<SETTINGS><LEFTIN>3</LEFTIN></SETTINGS>\n<RUNSETUPWIZARD>1</RUNSETUPWIZARD>\n");
  app->loadSettings();
  ASSERT_TRUE(app->wizardOpen);
  app->inLeftChannel = 5;  // a choice made in the wizard, in effect but not stored

  testing::internal::CaptureStdout();
  app->saveWizardFlagOnly();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(app->flashFrames, 0);

  const std::string saved = readSettings();
  EXPECT_EQ(countOf(saved, "<RUNSETUPWIZARD>"), 1u);
  EXPECT_THAT(saved, HasSubstr("<RUNSETUPWIZARD>0</RUNSETUPWIZARD>"));
  auto next = nextRun();
  next->loadSettings();
  EXPECT_FALSE(next->wizardOpen);
  EXPECT_EQ(next->inLeftChannel.load(), 3);
}

TEST_F(SettingsFile, ContinueWithoutSavingWithNoFileWritesTheFlagAlone) {
  app->loadSettings();
  app->saveWizardFlagOnly();
  const std::string saved = readSettings();
  EXPECT_THAT(saved, HasSubstr("<RUNSETUPWIZARD>0</RUNSETUPWIZARD>"));
  EXPECT_EQ(countOf(saved, "</"), 1u);
}

TEST_F(SettingsFile, AFailedSaveIsReportedAsFailureAndLeavesTheFileAsItWas) {
  const std::string stored = settingsWithKey("SETTINGS", "LEFTIN", "3");
  const struct {
    const char* why;
    std::function<void()> prevent;
  } cases[] = {
      // Nothing creates the data folder.
      {"no data folder", [this] { removeDataFolder(); }},
      // Saving must not rename a new file over a protected one, although the folder allows it.
      {"write-protected file",
       [this, &stored] {
         writeSettings(stored);
         fs::permissions(settingsPath(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    fs::create_directories(dataFolder());
    fs::remove(settingsPath());
    auto a = nextRun();
    a->loadSettings();
    c.prevent();
    const std::string before = readSettings();

    testing::internal::CaptureStdout();
    a->saveXmlPressed();
    EXPECT_THAT(testing::internal::GetCapturedStdout(), Not(HasSubstr("Settings saved to XML!")));
    EXPECT_FALSE(a->saveOk);
    EXPECT_EQ(readSettings(), before);

    const ofColor background = a->backgroundColor;
    a->updateSaveFlash();
    EXPECT_EQ(a->backgroundColor, ofColor(255, 0, 0, 255));
    EXPECT_EQ(a->savedBackground, background);
  }
}
