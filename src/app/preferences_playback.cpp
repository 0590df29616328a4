// The Preferences window's Playback tab: audio playback, its volumes and cue controls, the beat grid's
// downbeat and tempo, and how a session replays.

#include <cmath>
#include <string>

#include "ofApp.h"
#include "preferences_widgets.h"

namespace {

// The number of cue buttons, drawn in one row and numbered from 1.
constexpr int kCueButtons = 4;
// Each arrow click moves scratchCueOffset by this much, so ten clicks move it by 0.05; nothing
// here bounds the offset.
constexpr float kCueTweakStep = 0.005f;

// Button i of the cue row: hues spread a fifth of the wheel apart from the accent colour's.
void pushCueButtonColours(int i, float accentHue) {
  // Hues wrap round the unit wheel: with i = 1 and accentHue 0.9, 0.2 + 0.9 = 1.1 becomes 0.1.
  // Because i runs from 1 to 4, no button takes the accent hue itself.
  const float hue = std::fmod(static_cast<float>(i) / 5.0f + accentHue, 1.0f);
  // The hovered and pressed states are brighter and more saturated. The three pushes match the
  // PopStyleColor(3) after each button.
  ImGui::PushStyleColor(ImGuiCol_Button, static_cast<ImVec4>(ImColor::HSV(hue, 0.6f, 0.6f)));
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, static_cast<ImVec4>(ImColor::HSV(hue, 0.7f, 0.7f)));
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, static_cast<ImVec4>(ImColor::HSV(hue, 0.8f, 0.8f)));
}

}  // namespace

void ofApp::playbackPreferences() {
  if (ImGui::Checkbox("Audio Playback (experimental)", &audioPlaybackEnabled)) {
    // Turning playback on picks layout 3 and turning it off picks layout 1, whatever layout was
    // chosen before.
    layout = audioPlaybackEnabled ? 3 : 1;
  }
  preferences::tooltip(
      "Enabling this option will playback audio based on incoming timecode.\nWhen visualization is paused "
      "you can also playback the session, \nlive (not an audio recording) and manipulate certain "
      "parameters.  ");
  // While playback is off, only the checkbox and its tooltip are drawn.
  if (!audioPlaybackEnabled) return;

  ImGui::Text("Playback Options:");
  preferences::sliderFloat("Beat Volume", &beatVolume, 0.0f, 1.0f);
  preferences::sliderFloat("Scratch Volume", &scratchVolume, 0.0f, 1.0f);
  preferences::sliderFloat("X-fader Curve", &xfaderCurve, settingRange(&ofApp::xfaderCurve), "%.3f");
  preferences::tooltip(
      "Setting this to 1 will result in an instant cut-off.\n Lower values will introduce a bit of a slope to "
      "the cuts.");
  ImGui::Checkbox("Enable Onboard Audio Out", &onboardAudioOut);
  preferences::tooltip("If enabled the outgoing audio will not go through your main audio device.");
  ImGui::Separator();

  // getHue gives a value from 0 to 255, while ImColor::HSV takes 0 to 1.
  const float accentHue = accentColor.getHue() / 255.0f;
  const ImVec2 cueSize(50.0f, 3.0f * static_cast<float>(uiScale));
  for (int i = 1; i <= kCueButtons; ++i) {
    if (i > 1) ImGui::SameLine();
    pushCueButtonColours(i, accentHue);
    // The label's temporary string lives until the end of this statement, so its c_str stays valid
    // through the call.
    ImGui::Button(("Cue " + std::to_string(i)).c_str(), cueSize);
    ImGui::PopStyleColor(3);
  }
  ImGui::AlignTextToFramePadding();
  ImGui::Text("Cue Point Tweak Controls");
  ImGui::SameLine();
  if (ImGui::ArrowButton("##cueTweakDown", ImGuiDir_Left)) scratchCueOffset -= kCueTweakStep;
  ImGui::SameLine();
  if (ImGui::ArrowButton("##cueTweakUp", ImGuiDir_Right)) scratchCueOffset += kCueTweakStep;
  ImGui::SameLine();
  // Shown to three decimals, matching the step of the arrows.
  ImGui::Text("%.3f", scratchCueOffset);
  ImGui::Separator();

  if (ImGui::Button("Reset Downbeat")) resetDownbeat();
  preferences::tooltip("Ableton LINK is creating the beat-grid.\nClick this to set the 'one' beat.");
  // Link takes a new tempo on the main thread only, which is where the interface runs.
  if (preferences::sliderFloat("Grid BPM", &gridBpm, 50.0f, 200.0f)) link.setBPM(gridBpm);
  ImGui::Separator();

  ImGui::Text("Session Playback Modifiers:");
  ImGui::Checkbox("X-fader Cuts Active", &xfaderCutsActive);
  ImGui::Checkbox("Invert X-fader Cuts", &invertCuts);
  // Kept between 0.5 and 2.5, typed values included.
  preferences::sliderFloat("Pitch Multiplier", &pitchMultiplier, 0.5f, 2.5f);
  ImGui::Checkbox("Loop Session at End", &loopSession);
  preferences::tooltip(
      "When the play marker reaches the end of the session \nit will loop the session data that is visible.");
}
