// settings.xml: defaults, how stored texts read, the save round trip, the flag-only save of the setup
// wizard and a failed save.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "app_fixture.h"

using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;

namespace {

// Counts occurrences of part in text, resuming one byte past each match so overlapping matches
// count too: "aa" in "aaa" counts 2. The save tests use it on "</" to learn how many elements a
// written file holds.
size_t countOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The value every key takes when no usable settings text is read, pinned in one place so each test
// that falls back to defaults checks the same list. The float colour follows the byte colour: 255
// red becomes 1.0 in waveColor[0].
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

// A missing file is the first start: defaults, the wizard open, the "not loaded" line, but no
// notice for the user. "Default settings loaded!" is printed only when a file was parsed.
TEST_F(SettingsFile, WithoutAFileEveryKeyTakesItsDefaultAndTheWizardOpens) {
  testing::internal::CaptureStdout();
  app->loadSettings();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_THAT(out, HasSubstr("settings not loaded!\n"));
  EXPECT_THAT(out, Not(HasSubstr("Default settings loaded!")));
  expectDefaults(*app);
  EXPECT_TRUE(app->wizardOpen);
  EXPECT_TRUE(app->userNotices.empty()) << "a first start is no fault";
}

// Every key by the name users' files hold, written out here rather than taken from the program, so a
// misspelt name in the program cannot pass by reading back its own writing.
TEST_F(SettingsFile, EveryKeyIsReadByItsName) {
  // Every value differs from its default, so a key looked up under a wrong name keeps the default
  // and fails below. The three groups and the wizard flag stand side by side at the top, with no
  // single enclosing element.
  writeSettings(
      "<SETTINGS><AUDIODEVICE>Z2</AUDIODEVICE><LEFTIN>3</LEFTIN><RIGHTIN>4</RIGHTIN><LEFTOUT>5</LEFTOUT>"
      "<RIGHTOUT>6</RIGHTOUT><FORMAT>Traktor</FORMAT><SAMPLERATE>48000</SAMPLERATE><BUFFERSIZE>256</BUFFERSIZE>"
      "<PLAYBACKENABLED>1</PLAYBACKENABLED><ONBOARDAUDIOOUT>0</ONBOARDAUDIOOUT><MIDIDEVICE>Z2 MIDI</MIDIDEVICE>"
      "<XFADERCH>7</XFADERCH><XFADERCC>41</XFADERCC><INVERTXFADER>1</INVERTXFADER><XFCURVE>0.5</XFCURVE></SETTINGS>"
      "<GRAPHICS><ZOOMFACTOR>6</ZOOMFACTOR><VERTSCALINGAUTO>0</VERTSCALINGAUTO><VERTCOMPRESS>1.5</VERTCOMPRESS>"
      "<CUSTOMFRAMERATE>90</CUSTOMFRAMERATE><CGTHEME>2</CGTHEME><XOPEN>0</XOPEN><XCLOSE>0</XCLOSE><XAVG>0</XAVG>"
      "<WAVECOLOR_R>10</WAVECOLOR_R><WAVECOLOR_G>20</WAVECOLOR_G><WAVECOLOR_B>30</WAVECOLOR_B>"
      "<INVERTCLOSED>1</INVERTCLOSED><COLORVELOCITY>1</COLORVELOCITY><DARKMODE>1</DARKMODE><LAYOUT>3</LAYOUT>"
      "<CLOSEDALPHA>0.25</CLOSEDALPHA></GRAPHICS>"
      "<ADVANCED><RPM33VELOCITY>6.5</RPM33VELOCITY><PITCHBEND>1</PITCHBEND><SMOOTHING>0.75</SMOOTHING>"
      "<NOTEONOFF>1</NOTEONOFF><SHOWSPLASH>0</SHOWSPLASH></ADVANCED><RUNSETUPWIZARD>0</RUNSETUPWIZARD>");
  app->loadSettings();
  const ofApp& a = *app;
  EXPECT_EQ(a.audioDeviceName, "Z2");
  EXPECT_EQ(a.inLeftChannel.load(), 3);
  EXPECT_EQ(a.inRightChannel.load(), 4);
  EXPECT_EQ(a.outLeftChannel, 5);
  EXPECT_EQ(a.outRightChannel, 6);
  // FORMAT is stored as the label text; the decoder's format name is derived from it.
  EXPECT_EQ(a.vinylLabel, "Traktor");
  EXPECT_EQ(a.streamSampleRate, 48000u);
  EXPECT_EQ(a.streamBufferSize, 256u);
  EXPECT_TRUE(a.audioPlaybackEnabled);
  EXPECT_FALSE(a.onboardAudioOut);
  EXPECT_EQ(a.midiDeviceName, "Z2 MIDI");
  EXPECT_EQ(a.xfaderChannel, 7);
  EXPECT_EQ(a.xfaderCC, 41);
  EXPECT_TRUE(a.invertXfader);
  EXPECT_FLOAT_EQ(a.xfaderCurve, 0.5f);
  EXPECT_EQ(a.zoomFactor, 6);
  EXPECT_FALSE(a.vertScalingAuto);
  EXPECT_FLOAT_EQ(a.vertCompress, 1.5f);
  EXPECT_EQ(a.customFrameRate, 90);
  EXPECT_EQ(a.themePreset, 2);
  EXPECT_FALSE(a.xOpen);
  EXPECT_FALSE(a.xClose);
  EXPECT_FALSE(a.xAvg);
  // Only red, green and blue are stored; alpha reads as 255.
  EXPECT_EQ(a.waveColorBytes, ofColor(10, 20, 30, 255));
  EXPECT_TRUE(a.invertClosed);
  EXPECT_TRUE(a.colorVelocity);
  EXPECT_TRUE(a.darkMode);
  EXPECT_EQ(a.layout, 3);
  EXPECT_FLOAT_EQ(a.closedAlpha, 0.25f);
  EXPECT_DOUBLE_EQ(a.rpm33Velocity, 6.5);
  EXPECT_TRUE(a.pitchBendEnabled);
  EXPECT_FLOAT_EQ(a.pitchBendSmoothing, 0.75f);
  EXPECT_TRUE(a.noteOnOffEnabled);
  EXPECT_FALSE(a.showSplash);
  // RUNSETUPWIZARD 0 keeps the wizard closed on this start.
  EXPECT_FALSE(a.wizardOpen);
}

// A text cut off mid-tag does not parse and is handled like no file at all.
TEST_F(SettingsFile, TextThatIsNotXmlReadsAsNoFile) {
  writeSettings("<SETTINGS><LEFTIN>3</LEFT");
  testing::internal::CaptureStdout();
  app->loadSettings();
  EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("settings not loaded!\n"));
  expectDefaults(*app);
}

// A file that cannot be read is kept beside under another name before the wizard's flag-only save can
// write over it, and the user is told. A text nested 40000 levels deep would overflow the parser's stack,
// and one nested 20000 levels would hold start-up for seconds: both are refused before parsing.
TEST_F(SettingsFile, AnUnreadableFileIsKeptAsideAndTheUserIsTold) {
  // nested(2) gives "<SETTINGS><a><a></a></a><LEFTIN>3</LEFTIN></SETTINGS>": well-formed, so only
  // its depth can make it unreadable.
  const auto nested = [](int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += "<a>";
    for (int i = 0; i < levels; ++i) text += "</a>";
    return "<SETTINGS>" + text + "<LEFTIN>3</LEFTIN></SETTINGS>";
  };
  // The last case is well-formed too: 2 << 20 = 2097152 spaces inside one group, refused for its
  // size.
  const std::string cases[] = {"<SETTINGS><LEFTIN>3</LEFT", nested(40000), nested(20000),
                               "<SETTINGS>" + std::string(2 << 20, ' ') + "</SETTINGS>"};
  for (const std::string& text : cases) {
    // Only the first 40 bytes go into the trace, so a failure message stays short for the 2 MiB
    // cases.
    SCOPED_TRACE(text.substr(0, 40) + "... of " + std::to_string(text.size()) + " bytes");
    // Each case starts from an empty data folder, so its kept copy is always numbered 1; with the
    // folder kept, a later case would find that name taken.
    fs::remove_all(dataFolder());
    fs::create_directories(dataFolder());
    writeSettings(text);
    auto a = nextRun();
    testing::internal::CaptureStdout();
    const auto started = std::chrono::steady_clock::now();
    a->loadSettings();
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("settings not loaded!\n"));
    // Two seconds bounds a hang, not a speed: parsing the deep text is what took the 9 s.
    EXPECT_LT(took, std::chrono::seconds(2));  // a hang, not a timing: the deep text took 9 s
    expectDefaults(*a);

    // The copy keeps the settings path and adds ".unreadable-1".
    const std::string kept = settingsPath() + ".unreadable-1";
    ASSERT_TRUE(fs::exists(kept));
    std::ifstream in(kept, std::ios::binary);
    // The kept copy must hold exactly the bytes the user had, not a re-serialised parse.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
    // Exactly one notice, and it names where the copy went so the user can find it.
    ASSERT_EQ(a->userNotices.size(), 1u);
    EXPECT_THAT(a->userNotices.front(), HasSubstr("could not be read"));
    EXPECT_THAT(a->userNotices.front(), HasSubstr(kept));

    // This is the save the wizard runs next; the copy must survive it.
    a->saveWizardFlagOnly();
    EXPECT_TRUE(fs::exists(kept)) << "the flag-only save wrote over the user's file";
  }
  // A second unreadable file does not replace the first one kept.
  writeSettings("not xml");
  nextRun()->loadSettings();
  EXPECT_TRUE(fs::exists(settingsPath() + ".unreadable-2"));
}

// Any file that parses prints the "Default settings loaded!" line, even one holding just the flag;
// every other key keeps its default.
TEST_F(SettingsFile, AFileWithOnlyTheWizardFlagLoadsDefaultsAndKeepsTheWizardClosed) {
  writeSettings("<RUNSETUPWIZARD>0</RUNSETUPWIZARD>\n");
  testing::internal::CaptureStdout();
  app->loadSettings();
  EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("Default settings loaded!\n"));
  expectDefaults(*app);
  EXPECT_FALSE(app->wizardOpen);
}

// Flags 0 then 1: the wizard stays closed, so the first flag is the one read.
TEST_F(SettingsFile, TheFirstOfTwoWizardFlagsDecides) {
  writeSettings("<RUNSETUPWIZARD>0</RUNSETUPWIZARD>\n<RUNSETUPWIZARD>1</RUNSETUPWIZARD>\n");
  app->loadSettings();
  EXPECT_FALSE(app->wizardOpen);
}

// Each case is one settings text and the check it must pass. The texts show how values read: "3.7"
// gives 3, leading spaces are skipped, "x7" gives 0 rather than the default, an empty value keeps
// the default 1, and a value out of range either reads as a set fallback (XFADERCC "99999999999"
// gives 0 while "300" gives 127; BUFFERSIZE 0 gives 256, 100 gives 128, -1 gives 128) or is held
// to its range's end.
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
         // Pure green lies a third of the way round a 0 to 255 hue circle: 255 / 3 = 85.
         EXPECT_FLOAT_EQ(a.baseHue, 85.0f);
         EXPECT_FLOAT_EQ(a.waveColor[0], 0.0f);
         EXPECT_FLOAT_EQ(a.waveColor[1], 1.0f);
         EXPECT_FLOAT_EQ(a.waveColor[3], 1.0f);
       }},
      {settingsWithKey("SETTINGS", "FORMAT", "Traktor"),
       [](const ofApp& a) {
         // The label "Traktor" selects that timecode and the format name "traktor_a".
         EXPECT_TRUE(a.traktorSelected);
         EXPECT_FALSE(a.seratoSelected);
         EXPECT_EQ(a.timecodeFormat, "traktor_a");
       }},
      {settingsWithKey("SETTINGS", "FORMAT", "serato"),
       [](const ofApp& a) {
         // Labels match only as written: "serato" selects neither timecode, leaves the format
         // empty and keeps the label text as given.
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
      {settingsWithKey("SETTINGS", "XFCURVE", "nan"), [](const ofApp& a) { EXPECT_EQ(a.xfaderCurve, 0.15f); }},
      {settingsWithKey("GRAPHICS", "VERTCOMPRESS", "1e39"), [](const ofApp& a) { EXPECT_EQ(a.vertCompress, 2.0f); }},
      {settingsWithKey("ADVANCED", "RPM33VELOCITY", "inf"), [](const ofApp& a) { EXPECT_EQ(a.rpm33Velocity, 0.0); }},
      {settingsWithKey("GRAPHICS", "CUSTOMFRAMERATE", "0"), [](const ofApp& a) { EXPECT_EQ(a.customFrameRate, 30); }},
      {settingsWithKey("GRAPHICS", "CUSTOMFRAMERATE", "1000"), [](const ofApp& a) { EXPECT_EQ(a.customFrameRate, 120); }},
      {settingsWithKey("GRAPHICS", "CUSTOMFRAMERATE", "90"), [](const ofApp& a) { EXPECT_EQ(a.customFrameRate, 90); }},
      // Every number is held to its range where it is read: a zoom of 3000000 would overflow the width
      // of the visible window, one of 0 divide by zero.
      {settingsWithKey("GRAPHICS", "ZOOMFACTOR", "3000000"), [](const ofApp& a) { EXPECT_EQ(a.zoomFactor, 8); }},
      {settingsWithKey("GRAPHICS", "ZOOMFACTOR", "0"), [](const ofApp& a) { EXPECT_EQ(a.zoomFactor, 1); }},
      {settingsWithKey("GRAPHICS", "ZOOMFACTOR", "-4"), [](const ofApp& a) { EXPECT_EQ(a.zoomFactor, 1); }},
      {settingsWithKey("GRAPHICS", "LAYOUT", "7"), [](const ofApp& a) { EXPECT_EQ(a.layout, 3); }},
      {settingsWithKey("GRAPHICS", "VERTCOMPRESS", "-2"), [](const ofApp& a) { EXPECT_EQ(a.vertCompress, 0.0f); }},
      {settingsWithKey("GRAPHICS", "CLOSEDALPHA", "4"), [](const ofApp& a) { EXPECT_EQ(a.closedAlpha, 1.0f); }},
      {settingsWithKey("SETTINGS", "SAMPLERATE", "3"), [](const ofApp& a) { EXPECT_EQ(a.streamSampleRate, 44100u); }},
      {settingsWithKey("SETTINGS", "SAMPLERATE", "4000000000"), [](const ofApp& a) { EXPECT_EQ(a.streamSampleRate, 44100u); }},
      {settingsWithKey("SETTINGS", "XFADERCC", "300"), [](const ofApp& a) { EXPECT_EQ(a.xfaderCC, 127); }},
      {settingsWithKey("SETTINGS", "XFADERCH", "-3"), [](const ofApp& a) { EXPECT_EQ(a.xfaderChannel, 0); }},
      {settingsWithKey("SETTINGS", "RIGHTIN", "2147483647"), [](const ofApp& a) { EXPECT_EQ(a.inRightChannel.load(), 1024); }},
      {settingsWithKey("SETTINGS", "XFCURVE", "2.5"), [](const ofApp& a) { EXPECT_EQ(a.xfaderCurve, 1.0f); }},
      {settingsWithKey("ADVANCED", "SMOOTHING", "-1"), [](const ofApp& a) { EXPECT_EQ(a.pitchBendSmoothing, 0.0f); }},
  };
  // Each case loads with a new object from nextRun, so values read by an earlier case cannot
  // satisfy a later check.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    writeSettings(c.file);
    auto a = nextRun();
    testing::internal::CaptureStdout();
    a->loadSettings();
    // Each case file parses, so the "Default settings loaded!" line is printed here too.
    EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("Default settings loaded!\n"));
    c.expect(*a);
  }
}

// The ends of every range are values a user may hold (channel 16's crossfader, a 768 kHz stream): each
// reads as itself, so a range drawn one too narrow shows.
TEST_F(SettingsFile, EveryRangeKeepsBothItsEnds) {
  // Each key's lowest and highest accepted value, with a getter that returns the member as a
  // double so integers, floats and atomics compare alike.
  const struct {
    const char* group;
    const char* key;
    double lowest, highest;
    std::function<double(const ofApp&)> member;
  } ranges[] = {
      {"SETTINGS", "LEFTIN", 0, 1024, [](const ofApp& a) { return a.inLeftChannel.load(); }},
      {"SETTINGS", "RIGHTIN", 0, 1024, [](const ofApp& a) { return a.inRightChannel.load(); }},
      {"SETTINGS", "LEFTOUT", 0, 1024, [](const ofApp& a) { return a.outLeftChannel; }},
      {"SETTINGS", "RIGHTOUT", 0, 1024, [](const ofApp& a) { return a.outRightChannel; }},
      {"SETTINGS", "SAMPLERATE", 8000, 768000, [](const ofApp& a) { return a.streamSampleRate; }},
      {"SETTINGS", "BUFFERSIZE", 1, 512, [](const ofApp& a) { return a.streamBufferSize; }},
      {"SETTINGS", "XFADERCH", 0, 16, [](const ofApp& a) { return a.xfaderChannel; }},
      {"SETTINGS", "XFADERCC", 0, 127, [](const ofApp& a) { return a.xfaderCC; }},
      {"SETTINGS", "XFCURVE", 0.15, 1, [](const ofApp& a) { return a.xfaderCurve; }},
      {"GRAPHICS", "ZOOMFACTOR", 1, 8, [](const ofApp& a) { return a.zoomFactor; }},
      {"GRAPHICS", "VERTCOMPRESS", 0, 3, [](const ofApp& a) { return a.vertCompress; }},
      {"GRAPHICS", "CUSTOMFRAMERATE", 30, 120, [](const ofApp& a) { return a.customFrameRate; }},
      {"GRAPHICS", "LAYOUT", 1, 3, [](const ofApp& a) { return a.layout; }},
      {"GRAPHICS", "CLOSEDALPHA", 0, 1, [](const ofApp& a) { return a.closedAlpha; }},
      {"ADVANCED", "RPM33VELOCITY", 0, 1000, [](const ofApp& a) { return a.rpm33Velocity; }},
      {"ADVANCED", "SMOOTHING", 0, 1, [](const ofApp& a) { return a.pitchBendSmoothing; }},
  };
  for (const auto& range : ranges) {
    for (const double end : {range.lowest, range.highest}) {
      // The default stream precision of six significant digits writes each end as plainly typed:
      // 0.15 as "0.15", 768000 as "768000".
      std::ostringstream text;
      text << end;
      SCOPED_TRACE(std::string(range.key) + " " + text.str());
      writeSettings(settingsWithKey(range.group, range.key, text.str()));
      auto a = nextRun();
      a->loadSettings();
      // EXPECT_FLOAT_EQ compares both sides as floats, so a double 0.15 matches the float read
      // from "0.15".
      EXPECT_FLOAT_EQ(range.member(*a), end);
    }
  }
}

TEST_F(SettingsFile, SaveWritesEveryKeyAndReadsBackTheSame) {
  // Loading with no file first gives every member its default before some are changed.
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
  // A successful save prints, sets saveOk and starts a ten-frame flash.
  app->saveXmlPressed();
  EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("Settings saved to XML!\n"));
  EXPECT_TRUE(app->saveOk);
  EXPECT_EQ(app->flashFrames, 10);

  const std::string saved = readSettings();
  // Groups come in a fixed order, with the wizard flag after all three.
  EXPECT_LT(saved.find("<SETTINGS>"), saved.find("<GRAPHICS>"));
  EXPECT_LT(saved.find("<GRAPHICS>"), saved.find("<ADVANCED>"));
  EXPECT_LT(saved.find("<ADVANCED>"), saved.find("<RUNSETUPWIZARD>"));
  // Every key in its place within its group, as users' files and other readers have them.
  const char* const order[] = {
      "AUDIODEVICE", "LEFTIN", "RIGHTIN", "LEFTOUT", "RIGHTOUT", "FORMAT", "SAMPLERATE", "BUFFERSIZE",
      "PLAYBACKENABLED", "ONBOARDAUDIOOUT", "MIDIDEVICE", "XFADERCH", "XFADERCC", "INVERTXFADER", "XFCURVE",
      "ZOOMFACTOR", "VERTSCALINGAUTO", "VERTCOMPRESS", "CUSTOMFRAMERATE", "CGTHEME", "XOPEN", "XCLOSE", "XAVG",
      "WAVECOLOR_R", "WAVECOLOR_G", "WAVECOLOR_B", "INVERTCLOSED", "COLORVELOCITY", "DARKMODE", "LAYOUT",
      "CLOSEDALPHA", "RPM33VELOCITY", "PITCHBEND", "SMOOTHING", "NOTEONOFF", "SHOWSPLASH", "RUNSETUPWIZARD"};
  // Starting at 0, each key must be found strictly after the one before it; a key missing or moved
  // earlier fails.
  size_t previous = 0;
  for (const char* key : order) {
    const size_t at = saved.find("<" + std::string(key) + ">");
    ASSERT_NE(at, std::string::npos) << key;
    EXPECT_GT(at, previous) << key << " out of order";
    previous = at;
  }
  EXPECT_THAT(saved, HasSubstr("<XFADERCC>40</XFADERCC>"));
  // wizardOpen was set to true above, yet a full save stores 0, so the wizard stays closed on the
  // next start.
  EXPECT_THAT(saved, HasSubstr("<RUNSETUPWIZARD>0</RUNSETUPWIZARD>"));
  // The default curve 0.333f is written with nine significant digits, "0.333000004", enough for
  // the same float to read back.
  EXPECT_THAT(saved, HasSubstr("<XFCURVE>0.333000004</XFCURVE>"));
  EXPECT_THAT(saved, HasSubstr("<SAMPLERATE>48000</SAMPLERATE>"));
  EXPECT_THAT(saved, HasSubstr("<BUFFERSIZE>256</BUFFERSIZE>"));
  EXPECT_THAT(saved, HasSubstr("<WAVECOLOR_B>30</WAVECOLOR_B>"));
  // 36 keys, 3 groups and the wizard flag: 40 closing tags, so no key is written twice.
  EXPECT_EQ(countOf(saved, "</"), 36u + 3u + 1u);  // the keys, the groups, the wizard flag

  auto next = nextRun();
  next->loadSettings();
  EXPECT_EQ(next->audioDeviceName, "Traktor Kontrol Z2");
  EXPECT_EQ(next->inLeftChannel.load(), 3);
  // The format name is not stored: it comes back from the saved label.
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
  // The second file equals the first byte for byte, which covers every member not checked one by
  // one above.
  EXPECT_EQ(readSettings(), saved);
}

TEST_F(SettingsFile, ContinueWithoutSavingStoresOnlyTheWizardFlag) {
  writeSettings("<SETTINGS><LEFTIN>3</LEFTIN></SETTINGS>\n<RUNSETUPWIZARD>1</RUNSETUPWIZARD>\n");
  app->loadSettings();
  ASSERT_TRUE(app->wizardOpen);
  // Changed in memory only: the flag-only save must not store it.
  app->inLeftChannel = 5;  // a choice made in the wizard, in effect but not stored

  testing::internal::CaptureStdout();
  app->saveWizardFlagOnly();
  // The flag-only save prints nothing and starts no flash.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(app->flashFrames, 0);

  const std::string saved = readSettings();
  // The stored 1 is replaced by 0, not joined by a second flag.
  EXPECT_EQ(countOf(saved, "<RUNSETUPWIZARD>"), 1u);
  EXPECT_THAT(saved, HasSubstr("<RUNSETUPWIZARD>0</RUNSETUPWIZARD>"));
  auto next = nextRun();
  next->loadSettings();
  EXPECT_FALSE(next->wizardOpen);
  // LEFTIN still reads 3 from the file, not the 5 held in memory.
  EXPECT_EQ(next->inLeftChannel.load(), 3);
}

TEST_F(SettingsFile, ContinueWithoutSavingWithNoFileWritesTheFlagAlone) {
  app->loadSettings();
  app->saveWizardFlagOnly();
  const std::string saved = readSettings();
  EXPECT_THAT(saved, HasSubstr("<RUNSETUPWIZARD>0</RUNSETUPWIZARD>"));
  // One closing tag: the file holds the flag and nothing else.
  EXPECT_EQ(countOf(saved, "</"), 1u);
}

// Settings kept elsewhere (with the user's other configuration) and linked into the data folder: both
// ways of saving write the file the link points to, and the link stays.
TEST_F(SettingsFile, SavesWriteThroughALinkedSettingsFile) {
  // The real file lies outside the data folder; the link to it is relative, resolved from the
  // folder the link sits in.
  const std::string kept = publicFolder + "/dotfiles/cutgraph.xml";
  fs::create_directories(publicFolder + "/dotfiles");
  std::ofstream(kept) << settingsWithKey("SETTINGS", "LEFTIN", "3") << "<RUNSETUPWIZARD>1</RUNSETUPWIZARD>\n";
  fs::create_symlink("../../dotfiles/cutgraph.xml", settingsPath());
  app->loadSettings();
  ASSERT_EQ(app->inLeftChannel.load(), 3);

  app->saveWizardFlagOnly();
  // After the flag-only save the settings path is still a link, and reading through it shows the
  // new flag.
  EXPECT_TRUE(fs::is_symlink(settingsPath()));
  EXPECT_THAT(readSettings(), HasSubstr("<RUNSETUPWIZARD>0</RUNSETUPWIZARD>"));

  app->inLeftChannel = 4;
  app->saveXmlPressed();
  EXPECT_TRUE(app->saveOk);
  EXPECT_TRUE(fs::is_symlink(settingsPath()));
  // The full save keeps the link's own target text as well.
  EXPECT_EQ(fs::read_symlink(settingsPath()).string(), "../../dotfiles/cutgraph.xml");
  auto next = nextRun();
  next->loadSettings();
  EXPECT_EQ(next->inLeftChannel.load(), 4);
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
    // Each case begins with the data folder present and no settings file, so only prevent() sets
    // the failing condition.
    fs::create_directories(dataFolder());
    fs::remove(settingsPath());
    auto a = nextRun();
    a->loadSettings();
    // Runs after loadSettings, so the failure is met at save time, not at load.
    c.prevent();
    // Whatever the path yields before the save must still be there after it.
    const std::string before = readSettings();

    testing::internal::CaptureStdout();
    a->saveXmlPressed();
    EXPECT_THAT(testing::internal::GetCapturedStdout(), Not(HasSubstr("Settings saved to XML!")));
    EXPECT_FALSE(a->saveOk);
    EXPECT_EQ(readSettings(), before);

    // After a failed save the flash turns the background red and keeps the previous colour in
    // savedBackground.
    const ofColor background = a->backgroundColor;
    a->updateSaveFlash();
    EXPECT_EQ(a->backgroundColor, ofColor(255, 0, 0, 255));
    EXPECT_EQ(a->savedBackground, background);
  }
}
