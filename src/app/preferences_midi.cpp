// The Preferences window's MIDI tab: the input port, the crossfader, the jog wheel and MIDI output.

#include <iostream>

#include "ofApp.h"
#include "preferences_widgets.h"

namespace {

// Row order matters: jogController is the index into this list, so row 0 is Rev7 and row 1 is any
// other controller.
const char* const kJogControllers[] = {"Rev7", "Other controller"};
constexpr int kJogControllerCount = static_cast<int>(sizeof kJogControllers / sizeof kJogControllers[0]);
const char* const kExpertTip = "Only change this if you know what you're doing!";

}  // namespace

void ofApp::midiPreferences() {
  preferences::deviceCaption("MIDI device configuration:", midiDeviceError);
  preferences::preselectRow(selectMidiDeviceOnce, listbox_midi_current, midiDeviceNames, midiDeviceCount,
                            midiDeviceName);
  if (preferences::nameList("MIDI in device", &listbox_midi_current, midiDeviceNames, midiDeviceCount)) {
    // listbox_midi_current is only ever a row that nameList showed, and nameList keeps rows below
    // both midiDeviceCount and the name vector's size, so this index is in range.
    midiDeviceName = midiDeviceNames[static_cast<size_t>(listbox_midi_current)];
    std::cout << "selected MIDI device: " << midiDeviceName << std::endl;
    openMidiPort();
  }
  ImGui::Separator();

  ImGui::Text("X-fader MIDI settings:");
  ImGui::TextUnformatted(xfaderMidiLabel.c_str());
  preferences::tooltip("You can change this through X-fader MIDI Learn.");
  ImGui::Checkbox("Invert X-fader Input", &invertXfader);
  if (ImGui::Button("X-fader MIDI Learn")) {
    // Closing Preferences here hides the window from the next frame on, and the request stays in
    // learnRequest for the code that acts on it.
    learnRequest = 1;
    prefsOpen = false;
  }
  ImGui::SameLine();
  ImGui::Text("(opens new window)");
  ImGui::Separator();

  // The jog section is drawn only in jog wheel mode; the members it binds keep their values while
  // it is hidden.
  if (jogWheelMode) {
    ImGui::Text("Jogwheel MIDI settings:");
    if (ImGui::ListBox("Jog Controller", &jogController, kJogControllers, kJogControllerCount,
                       kJogControllerCount)) {
      setJogParams();
    }
    preferences::sliderInt("Jog MIDI Channel", &jogChannel, 1, 16);
    preferences::tooltip(kExpertTip);
    preferences::sliderInt("Jog MIDI CC", &jogCC, 1, 127);
    preferences::tooltip(kExpertTip);
    // Here jogScale follows jogResolution only when this slider reports a change.
    if (preferences::sliderInt("Jog Wheel Resolution", &jogResolution, 127, 10000)) {
      jogScale = jogScaleFor(jogResolution);
    }
    preferences::tooltip(kExpertTip);
    ImGui::Separator();
  }

  ImGui::Text("General MIDI settings:");
  // The trailing spaces in the label widen the gap before the Smoothing slider on the same line.
  ImGui::Checkbox("Send Pitch Bend   ", &pitchBendEnabled);
  ImGui::SameLine();
  ImGui::PushItemWidth(150.0f);
  preferences::sliderFloat("Smoothing", &pitchBendSmoothing, settingRange(&ofApp::pitchBendSmoothing));
  ImGui::PopItemWidth();
  preferences::tooltip("Smoothing can be automatically adjusted in the MIDI Learn screen.");
  ImGui::Checkbox("Send Note On/Off", &noteOnOffEnabled);
  ImGui::Separator();
}
