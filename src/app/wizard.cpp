// The setup wizard and its table of mixer presets. The wizard is a page machine on wizardStep: each page
// is a row of the page table below, drawn top to bottom, then its buttons left to right. A button's
// effect runs in the frame of the click and names the page that follows.

#include <iostream>
#include <string>
#include <vector>

#include "mixer_names.h"
#include "ofApp.h"
#include "ofAppRunner.h"
#include "ofLauncher.h"
#include "ofLog.h"
#include "web_pages.h"

namespace {

// A button's next page that closes the wizard instead.
constexpr int kCloseWizard = 0;
// The record glyph of the session bar, U+F51F, in UTF-8.
const char* const kRecordGlyph = "\xEF\x94\x9F";
// Said on the page after "Finish Setup" when no crossfader message came to judge by. Inside the wizard:
// while it is open, no other window takes a click.
const char* const kPolarityUntested =
    "No X-fader data has been received, so the X-fader polarity was left as it was. Check the MIDI port, then "
    "use Invert X-fader Input in the Tools menu if the X-fader reads the wrong way.\n\n";

enum class Widget { Plain, Wrapped, Separator, Blank, MixerList, RecordIcon, PolarityNote };

struct WizardItem {
  Widget widget;
  std::string text;  // Plain and Wrapped
};

struct WizardButton {
  const char* label;
  // The effect; returns the page that follows (kCloseWizard to close it).
  int (*press)(ofApp& app);
  // Whether the button takes a press now; null: always.
  bool (*enabled)(const ofApp& app) = nullptr;
};

struct WizardPage {
  int step;
  std::vector<WizardItem> items;
  std::vector<WizardButton> buttons;
  bool setsUpDecoder = false;  // after its buttons, the decoder for the record choice
};

WizardItem plain(std::string text) { return {Widget::Plain, std::move(text)}; }
WizardItem wrapped(std::string text) { return {Widget::Wrapped, std::move(text)}; }
const WizardItem separator{Widget::Separator, {}};
const WizardItem blank{Widget::Blank, {}};

const ofApp::djMixer* selectedMixer(const ofApp& app) {
  const int row = app.pickList_current;
  if (row < 0 || row >= static_cast<int>(app.mixerPresets.size())) return nullptr;
  return &app.mixerPresets[static_cast<size_t>(row)];
}

bool aMixerIsSelected(const ofApp& app) { return selectedMixer(app) != nullptr; }

// The preset's MIDI port as this system lists it; the preset's own name when none matches, so the
// opening fails and the MIDI tab shows it.
std::string listedMidiPort(ofApp& app, const std::string& presetPort) {
  const std::vector<std::string> ports = app.midiIn.getInPortList();
  const int index = findMixerName(ports, presetPort);
  return index < 0 ? presetPort : ports[static_cast<size_t>(index)];
}

// The preset's audio device name, kept as it is where the opener's own rule (a device whose name
// contains it) finds a device, so the exact-name rules of the opener still apply; otherwise the name of
// the device the wider rule finds.
std::string listedAudioDevice(const std::vector<ofSoundDevice>& listed, const std::string& presetDevice) {
  if (!ofMatchingSoundDevices(listed, presetDevice).empty()) return presetDevice;
  std::vector<std::string> names;
  for (const ofSoundDevice& device : listed) names.push_back(device.name);
  const int index = findMixerName(names, presetDevice);
  return index < 0 ? presetDevice : names[static_cast<size_t>(index)];
}

// "Continue" on the mixer page: the selected preset's device, port, crossfader and output pair.
int chooseMixer(ofApp& app) {
  const ofApp::djMixer* preset = selectedMixer(app);
  if (preset == nullptr) return 4;  // the button takes no press without a row; nothing outside the table
  const std::vector<ofSoundDevice> listed = app.soundStream.getDeviceList();
  app.audioDeviceName = listedAudioDevice(listed, preset->audioDevice);
  app.openAudioDevice(listed);

  app.midiDeviceName = preset->midiDevice;
  app.xfaderCC = preset->midiController;
  app.xfaderChannel = preset->midiChannel;
  app.outLeftChannel = preset->outLeft;
  app.outRightChannel = preset->outRight;
  int next = 5;
  if (!app.audioPlaybackEnabled && preset->modelName == ofApp::kTraktorZ2) {
    // Without audio of its own the program hears the DVS's MIDI through the system's router.
    app.xfaderCC = app.defaultMixer.midiController;
    app.xfaderChannel = app.defaultMixer.midiChannel;
    app.midiDeviceName = app.defaultMixer.midiDevice;
    next = -3;
  }
  if (preset->modelName.compare(0, 3, "DJM") == 0) next = -4;
  app.midiDeviceName = listedMidiPort(app, app.midiDeviceName);
  app.openMidiPort();
  // Another controller may be the crossfader now: the polarity test waits for its messages.
  app.wizardHeardCrossfader = false;
  return next;
}

// Cutgraph Audio (playback on) or DVS Audio; the output on the mixer either way.
int playbackThrough(ofApp& app, bool cutgraphAudio, int next) {
  app.audioPlaybackEnabled = cutgraphAudio;
  app.onboardAudioOut = false;
  return next;
}

int recordsFrom(ofApp& app, bool serato) {
  app.seratoSelected = serato;
  app.traktorSelected = !serato;
  return 4;
}

int takeDeck(ofApp& app, int ofApp::djMixer::*left, int ofApp::djMixer::*right) {
  if (const ofApp::djMixer* preset = selectedMixer(app)) {
    app.inLeftChannel.store(preset->*left);
    app.inRightChannel.store(preset->*right);
  }
  return 6;
}

// "Finish Setup" with the crossfader closed: a crossfader that reads open is inverted. Without a single
// crossfader message the state is only the start value, which says nothing about the mixer.
int testCrossfaderPolarity(ofApp& app) {
  app.wizardPolarityUntested = !app.wizardHeardCrossfader;
  if (app.wizardPolarityUntested) {
    ofLogNotice() << kPolarityUntested;
  } else if (app.crossfaderState.load() != kCrossfaderClosed) {
    app.invertXfader = !app.invertXfader;
  }
  return 7;
}

int closeWithLiveCapture(ofApp& app) {
  app.startLiveCapture();
  return kCloseWizard;
}

const std::vector<WizardPage>& wizardPages() {
  static const std::vector<WizardPage> pages{
      {1,
       {plain("\nThis wizard will help you to configure Cutgraph for your\nhardware and software combination.\n\n"),
        separator, plain("\nIs your mixer connected to this device and powered on?\n\n")},
       {{"Yes", [](ofApp&) { return 2; }}, {"No", [](ofApp&) { return -1; }}}},
      {-1,
       {plain("\nEnsure your mixer is connected and powered on, then restart\nCutgraph and run the Setup Wizard "
              "again.\n\n"),
        separator, blank},
       {{"Exit Wizard", [](ofApp&) { return kCloseWizard; }},
        {"Quit Cutgraph",
         [](ofApp&) {
           ofExit(0);
           return -1;
         }}}},
      {2,
       {plain("\nSelect your audio playback method here.\n\n"),
        wrapped("Cutgraph can run stand-alone, which means it will playback audio AND visualize your scratch "
                "patterns. Your DVS software should NOT be running at the same time.\n\n"),
        wrapped("Choose DVS Audio if you only want Cutgraph to visualize your data (playback options will be "
                "disabled).\n\n"),
        separator, plain("\nI want audio Playback through:\n"), blank},
       {{"Cutgraph Audio", [](ofApp& app) { return playbackThrough(app, true, 3); }},
        {"DVS Audio", [](ofApp& app) { return playbackThrough(app, false, 3); }}}},
      {3,
       {wrapped("\nCutgraph needs a timecode audio signal from your DVS to operate. Controllers and jogwheels are "
                "not yet supported.\n\n"),
        separator, plain("\nI will be using timecode control vinyls from:\n"), blank},
       {{"Serato", [](ofApp& app) { return recordsFrom(app, true); }},
        {"Traktor", [](ofApp& app) { return recordsFrom(app, false); }}},
       true},
      {4,
       {plain("\nSelect your mixer from the list and click Continue.\n\n"), {Widget::MixerList, {}}, blank},
       {{"Continue", chooseMixer, aMixerIsSelected},
        {"Cannot Find My Mixer In The List", [](ofApp&) { return -2; }}}},
      {-2,
       {wrapped("\nOur preset database does not contain all models (yet). You can configure your settings "
                "manually (in Preferences) by following the Quick Start Guide.\n\n"),
        wrapped("If you so prefer, you can watch the Setup video that guides you through the setup process.\n\n"),
        separator, blank},
       {{"Exit Wizard", [](ofApp&) { return kCloseWizard; }},
        {"Watch Setup Video",
         [](ofApp&) {
           ofLaunchBrowser(web_pages::kSetupVideo, false);
           return kCloseWizard;
         }}}},
      {-3,
       // Linux routes MIDI between programs itself: its Midi Through port stands where a separately
       // installed router would, so there is nothing to import, install or restart.
       {wrapped("\nTo use your DVS software and Cutgraph at the same time, Cutgraph listens for the X-fader on "
                "the MIDI port \"Midi Through Port-0\", which Linux provides.\n\n"),
        wrapped("Connect your DVS software's MIDI output to that port, for example with aconnect or a patchbay "
                "such as qjackctl. Then choose X-fader MIDI Learn in the Tools menu and move the X-fader, so that "
                "Cutgraph takes the MIDI channel and controller it arrives on.\n\n"),
        wrapped(std::string("If any of these settings are unclear, please consult the manual of your DVS software, "
                            "or ") +
                web_pages::kSupportEmail + ".\n\n"),
        separator, blank},
       {{"Continue", [](ofApp&) { return 5; }}}},
      {-4,
       // Serato does not run on Linux; any program holding the mixer's sound card keeps Cutgraph out.
       {wrapped("\nOn Linux, Cutgraph can only support Pioneer mixers in Cutgraph Audio mode. Ensure that no other "
                "program (such as your DVS software) is using your mixer, otherwise Cutgraph will not be able to "
                "retreive audio from your mixer.\n\n"),
        wrapped("If another program was using your mixer during the Setup Wizard and you needed to close it, you "
                "will also need to restart Cutgraph and run the Setup Wizard again.\n\n"),
        wrapped("When you have done that, continue from here.\n\n"), separator, blank},
       {{"Continue", [](ofApp& app) { return playbackThrough(app, true, 5); }}}},
      {5,
       {wrapped("\nCutgraph can process timecode data from one turntable at a time.\n\n"), separator,
        plain("\nWhich deck will you be using for scratching?\n"), blank},
       {{"Left Deck",
         [](ofApp& app) { return takeDeck(app, &ofApp::djMixer::leftDeckInLeft, &ofApp::djMixer::leftDeckInRight); }},
        {"Right Deck", [](ofApp& app) {
           return takeDeck(app, &ofApp::djMixer::rightDeckInLeft, &ofApp::djMixer::rightDeckInRight);
         }}}},
      {6,
       {plain("\nAlmost there!\n\n"), separator,
        plain("\nPlease put your X-fader in the closed position and click Finish Setup.\n"), blank},
       {{"Finish Setup", testCrossfaderPolarity}, {"Cancel", [](ofApp&) { return kCloseWizard; }}}},
      {7,
       {wrapped("\nYou have successfully configured Cutgraph. We recommend that you save these settings now. You "
                "can always come back and run the Setup Wizard via the Tools menu.\n\n"),
        {Widget::PolarityNote, {}}, separator, blank},
       {{"Save Settings",
         [](ofApp& app) {
           app.saveXmlPressed();
           return 8;
         }},
        {"Continue Without Saving",
         [](ofApp& app) {
           app.saveWizardFlagOnly();
           return 8;
         }}}},
      {8,
       {plain("\nWhen you close this wizard we will enable the Record & visualize mode\n"), blank,
        {Widget::RecordIcon, {}}, blank,
        wrapped("which will capture incoming timecode and X-fader data. This will allow you to test if the setup "
                "was done correctly.\n\n")},
       {{"Close Setup Wizard", closeWithLiveCapture}}},
  };
  return pages;
}

const WizardPage* pageOf(int step) {
  for (const WizardPage& page : wizardPages()) {
    if (page.step == step) return &page;
  }
  return nullptr;
}

bool mixerName(void* data, int row, const char** text) {
  const auto* presets = static_cast<const ofApp::djMixer*>(data);
  *text = presets[row].modelName.c_str();
  return true;
}

// Whether a control change of the crossfader is among the last messages, for the polarity test.
void noteCrossfaderMessages(ofApp& app) {
  QueuedMidiMessage found;
  const auto isCrossfader = [&app](const QueuedMidiMessage& m) {
    return m.isControlChange() && m.channel == app.xfaderChannel && m.control == app.xfaderCC;
  };
  if (app.midiMessages.findNewest(isCrossfader, found)) app.wizardHeardCrossfader = true;
}

void setUpDecoderForRecordChoice(ofApp& app) {
  // Once when the page shows and once per change of the choice, not in every frame while audio runs.
  const int choice = (app.seratoSelected ? 1 : 0) | (app.traktorSelected ? 2 : 0);
  if (choice == app.wizardDecoderChoice) return;
  app.changeDecoder(app.streamSampleRate);
  app.wizardDecoderChoice = choice;
}

void drawWizardPage(ofApp& app, const WizardPage& page) {
  const float wrapAt = 40.0f * app.uiScale + 4.0f;
  // What went wrong (a mixer not found, a port that would not open) is read here, before the page's
  // own text, which may say that all went well.
  app.drawNoticesInModal(wrapAt);
  for (const WizardItem& item : page.items) {
    switch (item.widget) {
      case Widget::Plain:
        ImGui::TextUnformatted(item.text.c_str());
        break;
      case Widget::Wrapped:
        ImGui::PushTextWrapPos(wrapAt);
        ImGui::TextWrapped("%s", item.text.c_str());
        ImGui::PopTextWrapPos();
        break;
      case Widget::Separator:
        ImGui::Separator();
        break;
      case Widget::Blank:
        ImGui::NewLine();
        break;
      case Widget::MixerList:
        app.presetListHeight = 7;
        ImGui::PushItemWidth(wrapAt);
        if (ImGui::ListBox("##mixers", &app.pickList_current, mixerName, app.mixerPresets.data(),
                           static_cast<int>(app.mixerPresets.size()), app.presetListHeight)) {
          std::cout << "selected: " << app.mixerPresets[static_cast<size_t>(app.pickList_current)].modelName << std::endl;
        }
        ImGui::PopItemWidth();
        break;
      case Widget::PolarityNote:
        if (!app.wizardPolarityUntested) break;
        ImGui::PushTextWrapPos(wrapAt);
        ImGui::TextWrapped("%s", kPolarityUntested);
        ImGui::PopTextWrapPos();
        break;
      case Widget::RecordIcon:
        // It only shows the session bar's record button: pressing it does nothing.
        ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(1.0f, 0.0f, 0.0f, 0.7f));
        ImGui::SetCursorPosX((ImGui::GetWindowWidth() - app.buttonSize.x) / 2.0f);
        ImGui::Button(kRecordGlyph, app.buttonSize);
        ImGui::PopStyleColor();
        break;
    }
  }

  int next = page.step;
  bool first = true;
  for (const WizardButton& button : page.buttons) {
    if (!first) ImGui::SameLine();
    first = false;
    const bool enabled = button.enabled == nullptr || button.enabled(app);
    ImGui::BeginDisabled(!enabled);
    if (ImGui::Button(button.label, ImVec2(20.0f * app.uiScale, 0.0f)) && enabled) next = button.press(app);
    ImGui::EndDisabled();
  }

  if (page.setsUpDecoder) setUpDecoderForRecordChoice(app);
  if (next == page.step) return;

  // Every way to another page closes the popup; the next frame opens it on the new page.
  app.wizardDecoderChoice = -1;
  ImGui::CloseCurrentPopup();
  if (next == kCloseWizard) {
    app.closeWizard();
  } else {
    app.wizardStep = next;
  }
}

}  // namespace

void ofApp::setupPresetData() {
  mixerPresets = {{
      {"DJM-S11", "DJM-S11", "DJM-S11", 7, 63, 1, 2, 3, 4, 5, 6},
      {"DJM-S9", "DJM-S9", "DJM-S9", 7, 63, 1, 2, 3, 4, 5, 6},
      {"DJM-S7", "DJM-S7", "DJM-S7", 7, 63, 1, 2, 3, 4, 5, 6},
      {"DJM-S5", "DJM-S5", "DJM-S5", 7, 63, 1, 2, 3, 4, 5, 6},
      {"Rane 70", "Rane Seventy Audio", "Rane Seventy MIDI", 16, 8, 1, 2, 3, 4, 1, 2},
      {"Rane 72", "Rane Seventy-Two Audio", "Seventy-Two", 16, 8, 1, 2, 3, 4, 1, 2},
      {kTraktorZ2, kTraktorZ2, "Traktor Kontrol Z2 MIDI 0", 4, 31, 3, 4, 5, 6, 1, 2},
  }};
}

void ofApp::startLiveCapture() {
  audioPlaying.store(false);
  paused.store(false);
  scrollOffset.store(0);
  realignBeatToLink();
}

bool ofApp::wizardShown() const { return appState != kSplashScreen && wizardOpen; }

void ofApp::closeWizard() {
  wizardStep = 1;
  wizardOpen = false;
}

void ofApp::setupWizard() {
  noteCrossfaderMessages(*this);
  ImGui::OpenPopup("Setup Wizard");
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(8, 5));
  if (ImGui::BeginPopupModal("Setup Wizard", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
    if (const WizardPage* page = pageOf(wizardStep)) {
      drawWizardPage(*this, *page);
    } else {
      wizardStep = 1;  // no such page: start again
    }
    ImGui::SetItemDefaultFocus();
    ImGui::EndPopup();
  }
  ImGui::PopStyleVar();
}

