#pragma once
// The keys of the settings file, one table for all that knows a setting: its tag path, the member it
// fills, the text a missing key reads as and the values it may take. The file reads and writes through
// it, and the Preferences sliders of these members take their ends from it, so a value is held to the
// same range wherever it is set.

#include <cfloat>
#include <variant>

#include "ofApp.h"

// A byte channel of the wave colour.
struct WaveColourChannel {
  unsigned char ofColor::*channel;
};

using SettingTarget = std::variant<std::string ofApp::*, int ofApp::*, std::atomic<int> ofApp::*, unsigned int ofApp::*,
                                   bool ofApp::*, float ofApp::*, double ofApp::*, WaveColourChannel>;

// The values a numeric key may take. A value read outside them is held to the nearest end, or, where
// the ends mean nothing to the user (a sample rate of 1 Hz), replaced by the key's default.
struct SettingRange {
  double lowest = -DBL_MAX, highest = DBL_MAX;
  bool outsideReadsDefault = false;
};
constexpr SettingRange kAnyValue{};
constexpr SettingRange kChannelNumber{0, 1024};
constexpr SettingRange kUnitInterval{0, 1};

// One key of the file: its tag path, the member it fills, the text a missing key reads as and the values
// it may take.
struct SettingKey {
  const char* path;
  SettingTarget target;
  const char* defaultText;
  SettingRange range = kAnyValue;
};

// The group keys in the order they are written (and stand in a written file). The theme preset has no
// range: a number outside the presets has a defined effect of its own when the theme is applied.
inline const SettingKey kSettingKeys[] = {
    {"SETTINGS:AUDIODEVICE", &ofApp::audioDeviceName, "n/a"},
    {"SETTINGS:LEFTIN", &ofApp::inLeftChannel, "1", kChannelNumber},
    {"SETTINGS:RIGHTIN", &ofApp::inRightChannel, "2", kChannelNumber},
    {"SETTINGS:LEFTOUT", &ofApp::outLeftChannel, "1", kChannelNumber},
    {"SETTINGS:RIGHTOUT", &ofApp::outRightChannel, "2", kChannelNumber},
    {"SETTINGS:FORMAT", &ofApp::vinylLabel, "Serato"},
    {"SETTINGS:SAMPLERATE", &ofApp::streamSampleRate, "44100", {8000, 768000, true}},
    {"SETTINGS:BUFFERSIZE", &ofApp::streamBufferSize, "128", {0, kMaxDecoderFrames}},
    {"SETTINGS:PLAYBACKENABLED", &ofApp::audioPlaybackEnabled, "0"},
    {"SETTINGS:ONBOARDAUDIOOUT", &ofApp::onboardAudioOut, "1"},
    {"SETTINGS:MIDIDEVICE", &ofApp::midiDeviceName, "n/a"},
    {"SETTINGS:XFADERCH", &ofApp::xfaderChannel, "0", {0, 16}},
    {"SETTINGS:XFADERCC", &ofApp::xfaderCC, "0", {0, 127}},
    {"SETTINGS:INVERTXFADER", &ofApp::invertXfader, "0"},
    {"SETTINGS:XFCURVE", &ofApp::xfaderCurve, "0.333", {0.15, 1}},
    {"GRAPHICS:ZOOMFACTOR", &ofApp::zoomFactor, "3", {1, 8}},
    {"GRAPHICS:VERTSCALINGAUTO", &ofApp::vertScalingAuto, "1"},
    {"GRAPHICS:VERTCOMPRESS", &ofApp::vertCompress, "2.0", {0, 3}},
    {"GRAPHICS:CUSTOMFRAMERATE", &ofApp::customFrameRate, "60", {30, 120}},
    {"GRAPHICS:CGTHEME", &ofApp::themePreset, "0"},
    {"GRAPHICS:XOPEN", &ofApp::xOpen, "1"},
    {"GRAPHICS:XCLOSE", &ofApp::xClose, "1"},
    {"GRAPHICS:XAVG", &ofApp::xAvg, "1"},
    {"GRAPHICS:WAVECOLOR_R", WaveColourChannel{&ofColor::r}, "255"},
    {"GRAPHICS:WAVECOLOR_G", WaveColourChannel{&ofColor::g}, "0"},
    {"GRAPHICS:WAVECOLOR_B", WaveColourChannel{&ofColor::b}, "0"},
    {"GRAPHICS:INVERTCLOSED", &ofApp::invertClosed, "0"},
    {"GRAPHICS:COLORVELOCITY", &ofApp::colorVelocity, "0"},
    {"GRAPHICS:DARKMODE", &ofApp::darkMode, "0"},
    {"GRAPHICS:LAYOUT", &ofApp::layout, "1", {1, 3}},
    {"GRAPHICS:CLOSEDALPHA", &ofApp::closedAlpha, "0.0", kUnitInterval},
    {"ADVANCED:RPM33VELOCITY", &ofApp::rpm33Velocity, "5.3", {0, 1000}},
    {"ADVANCED:PITCHBEND", &ofApp::pitchBendEnabled, "0"},
    {"ADVANCED:SMOOTHING", &ofApp::pitchBendSmoothing, "0.5", kUnitInterval},
    {"ADVANCED:NOTEONOFF", &ofApp::noteOnOffEnabled, "0"},
    {"ADVANCED:SHOWSPLASH", &ofApp::showSplash, "1"},
};
// The top-level key; a saved file always holds 0 (see saveXmlPressed).
inline const SettingKey kWizardKey = {"RUNSETUPWIZARD", &ofApp::wizardOpen, "1"};

// The range of the key that fills `member`; any value for a member no key fills.
template <class Member>
SettingRange settingRange(Member ofApp::*member) {
  for (const SettingKey& key : kSettingKeys) {
    const auto* target = std::get_if<Member ofApp::*>(&key.target);
    if (target != nullptr && *target == member) return key.range;
  }
  return kAnyValue;
}
