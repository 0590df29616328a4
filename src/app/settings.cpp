// The settings file, settings.xml in the data folder: read once at start-up, written when the user saves
// the settings, and written with the wizard flag alone when the setup wizard is left without saving.
// Main thread only; the members it sets are read afterwards by the audio and MIDI threads.

#include <sys/stat.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <variant>

#include "data_folder.h"
#include "ofApp.h"
#include "ofDataPath.h"
#include "regularFile.h"
#include "settings_keys.h"
#include "settings_numbers.h"

namespace {

std::string settingsFilePath() { return ofToDataPath("settings.xml", true); }

// Stores a key's value in its member, held to the key's range; a missing key, or one without text, reads
// as the key's default. The document reads a number it cannot use (not a number, out of int's range,
// not finite) as 0.
struct KeyReader {
  ofApp& app;
  const ofxXmlSettings& xml;
  const SettingKey& key;

  void operator()(std::string ofApp::*member) const { app.*member = xml.getValue(key.path, std::string(key.defaultText)); }
  void operator()(int ofApp::*member) const { app.*member = held(xml.getValue(key.path, defaultInt())); }
  void operator()(std::atomic<int> ofApp::*member) const { (app.*member).store(held(xml.getValue(key.path, defaultInt()))); }
  void operator()(unsigned int ofApp::*member) const {
    const int value = xml.getValue(key.path, defaultInt());
    app.*member = static_cast<unsigned int>(value < 0 ? defaultInt() : held(value));
  }
  void operator()(bool ofApp::*member) const { app.*member = xml.getValue(key.path, defaultInt()) != 0; }
  void operator()(float ofApp::*member) const {
    const double value = xml.getValue(key.path, defaultReal());
    // Beyond float's range the narrowed value would be infinite.
    app.*member = static_cast<float>(held(std::fabs(value) > FLT_MAX ? defaultReal() : value));
  }
  void operator()(double ofApp::*member) const { app.*member = held(xml.getValue(key.path, defaultReal())); }
  void operator()(WaveColourChannel target) const {
    app.waveColorBytes.*target.channel = colourChannelFromInt(xml.getValue(key.path, defaultInt()));
  }

  template <class Number>
  Number held(Number value) const {
    const SettingRange& range = key.range;
    if (value >= range.lowest && value <= range.highest) return value;
    if (range.outsideReadsDefault) return static_cast<Number>(std::atof(key.defaultText));
    return static_cast<Number>(value < range.lowest ? range.lowest : range.highest);
  }
  int defaultInt() const { return std::atoi(key.defaultText); }
  double defaultReal() const { return std::atof(key.defaultText); }
};

struct KeyWriter {
  const ofApp& app;
  ofxXmlSettings& xml;
  const char* path;

  void operator()(std::string ofApp::*member) const { xml.setValue(path, app.*member); }
  void operator()(int ofApp::*member) const { xml.setValue(path, app.*member); }
  void operator()(std::atomic<int> ofApp::*member) const { xml.setValue(path, (app.*member).load()); }
  void operator()(unsigned int ofApp::*member) const { xml.setValue(path, static_cast<int>(app.*member)); }
  void operator()(bool ofApp::*member) const { xml.setValue(path, app.*member ? 1 : 0); }
  void operator()(float ofApp::*member) const { xml.setValue(path, static_cast<double>(app.*member)); }
  void operator()(double ofApp::*member) const { xml.setValue(path, app.*member); }
  void operator()(WaveColourChannel target) const { xml.setValue(path, static_cast<int>(app.waveColorBytes.*target.channel)); }
};

}  // namespace

void ofApp::loadSettings() {
  useDataFolder();
  const bool loaded = settingsXml.loadFile(settingsFilePath());
  if (!loaded) {
    std::cout << "settings not loaded!" << std::endl;
    // Every key then reads as missing: the defaults, exactly as for an empty file.
    settingsXml.clear();
    keepUnreadableSettings();
  }

  for (const SettingKey& key : kSettingKeys) std::visit(KeyReader{*this, settingsXml, key}, key.target);
  std::visit(KeyReader{*this, settingsXml, kWizardKey}, kWizardKey.target);

  applyRecordFormatLabel();
  applyWaveColourBytes();
  keepSoundValuesUsable();

  if (loaded) std::cout << "Default settings loaded!" << std::endl;
}

void ofApp::keepUnreadableSettings() {
  const std::string kept = moveUnreadableSettingsAside();
  if (!kept.empty()) {
    tellUser("The settings file could not be read. The default settings are in use; the file was kept as " +
             kept + ".");
  } else if (unreadableSettingsInPlace) {
    tellUser("The settings file " + settingsFilePath() +
             " could not be read. The default settings are in use. The file could not be kept aside, so no save "
             "writes over it until it can be.");
  }
}

std::string ofApp::moveUnreadableSettingsAside() {
  const std::string path = settingsFilePath();
  struct stat existing {};
  // No file: a first start, or it has gone since.
  unreadableSettingsInPlace = lstat(path.c_str(), &existing) == 0;
  if (!unreadableSettingsInPlace) return "";
  const std::string kept = moveAside(path, "unreadable");
  unreadableSettingsInPlace = kept.empty();
  return kept;
}

bool ofApp::writeSettingsFile(const std::string& failure) {
  const std::string path = settingsFilePath();
  if (unreadableSettingsInPlace) {
    // A later save, even the wizard's flag alone, would write over what the user had.
    const std::string kept = moveUnreadableSettingsAside();
    if (unreadableSettingsInPlace) {
      tellUser(failure + ": the settings file " + path + " that could not be read could not be kept aside first.");
      return false;
    }
    if (!kept.empty()) tellUser("The settings file that could not be read was kept as " + kept + ".");
  }
  std::string problem;
  if (settingsXml.saveFile(path, &problem)) return true;
  tellUser(failure + ": " + problem + ". The file there is as it was.");
  return false;
}

void ofApp::applyRecordFormatLabel() {
  seratoSelected = vinylLabel == "Serato";
  traktorSelected = vinylLabel == "Traktor";
  if (seratoSelected) timecodeFormat = "serato_2a";
  if (traktorSelected) timecodeFormat = "traktor_a";
}

void ofApp::applyWaveColourBytes() {
  baseHue = waveColorBytes.getHue();
  waveColor[0] = waveColorBytes.r / 255.0f;
  waveColor[1] = waveColorBytes.g / 255.0f;
  waveColor[2] = waveColorBytes.b / 255.0f;
  waveColor[3] = 1.0f;
}

void ofApp::keepSoundValuesUsable() {
  // The stream and the decoder agree only on a power of two.
  streamBufferSize = soundBufferSize(streamBufferSize);
}

void ofApp::saveXmlPressed() {
  flashFrames = 10;
  settingsXml.clear();
  for (const SettingKey& key : kSettingKeys) std::visit(KeyWriter{*this, settingsXml, key.path}, key.target);
  // A saved file never opens the wizard at the next start.
  settingsXml.addValue(kWizardKey.path, 0);

  saveOk = writeSettingsFile("Settings NOT saved");
  if (saveOk) std::cout << "Settings saved to XML!" << std::endl;
}

void ofApp::saveWizardFlagOnly() {
  settingsXml.setValue(kWizardKey.path, 0);
  writeSettingsFile("The setup wizard opens again at the next start: the settings file was NOT saved");
}

void ofApp::updateSaveFlash() {
  if (flashFrames == 10) {
    // A second save while the flash shows must not keep the flash colour as the one to restore.
    if (!saveFlashShowing) savedBackground = backgroundColor;
    backgroundColor = saveOk ? ofColor(0x00, 0xFF, 0x00, 255) : ofColor(0xFF, 0x00, 0x00, 255);
    saveFlashShowing = true;
  } else if (flashFrames == 1 && saveFlashShowing) {
    backgroundColor = savedBackground;
    saveFlashShowing = false;
  }
}
