// The Preferences window's Graphics tab: drawing options, the theme preset and the wave colour.

#include <algorithm>
#include <cmath>

#include "ofApp.h"
#include "ofAppRunner.h"
#include "preferences_widgets.h"

namespace {

const char* const kThemePresets[] = {"Default", "OG 1.2", "PCB"};
constexpr int kThemePresetCount = static_cast<int>(sizeof kThemePresets / sizeof kThemePresets[0]);

// A colour component from 0 to 1 as a byte, truncated. The editor gives back what a byte made, as
// byte / 255 in floats, which may fall a hair short of it: the margin keeps every byte the user did not
// touch as it was, so a save writes what was shown.
unsigned char colourByte(float component) {
  return static_cast<unsigned char>(std::trunc(std::clamp(component, 0.0f, 1.0f) * 255.0f + 1e-3f));
}

}  // namespace

void ofApp::graphicPreferences() {
  ImGui::Text("General Draw Options:");
  preferences::sliderInt("Horizontal Zoom Factor", &zoomFactor, settingRange(&ofApp::zoomFactor));
  ImGui::Checkbox("Automatic Vertical Scaling", &vertScalingAuto);
  preferences::sliderFloat("Vertical Compression", &vertCompress, settingRange(&ofApp::vertCompress), "ratio = %.2f");
  ImGui::Checkbox("Dark Mode", &darkMode);
  preferences::sliderInt("Layout Selection", &layout, settingRange(&ofApp::layout));
  if (preferences::sliderInt("Max FPS", &customFrameRate, settingRange(&ofApp::customFrameRate))) {
    ofSetFrameRate(static_cast<float>(customFrameRate));
    ofSetVerticalSync(false);
  }
  if (ImGui::ListBox("Theme Preset", &themePreset, kThemePresets, kThemePresetCount, kThemePresetCount)) {
    setCGtheme();
  }
  ImGui::Separator();

  ImGui::Text("X-fader Data Draw Options:");
  ImGui::Checkbox("X-fader Open", &xOpen);
  ImGui::Checkbox("X-fader Close", &xClose);
  ImGui::Checkbox("Average Open vs. Close", &xAvg);
  preferences::tooltip(
      "This option plots a big dot at the centre of your x-fader open and close event. \nGraphically it "
      "represents TTM notation more closely than two separate x-fader events.");
  ImGui::Separator();

  ImGui::Text("Captured Timecode Data Draw Options:");
  const ImGuiColorEditFlags colourFlags =
      ImGuiColorEditFlags_NoAlpha | ImGuiColorEditFlags_NoInputs | ImGuiColorEditFlags_DisplayRGB;
  if (ImGui::ColorEdit4("Wave Color", waveColor, colourFlags)) refreshWaveColour();
  ImGui::Checkbox("Invert Closed Wave Color", &invertClosed);
  preferences::sliderFloat("Closed Color Alpha", &closedAlpha, settingRange(&ofApp::closedAlpha));
  if (ImGui::Checkbox("Velocity Affects Wave Color", &colorVelocity)) refreshWaveColour();
  preferences::tooltip(
      "Significantly slower and faster sections in your scratch patterns \nwill stand out better with this "
      "enabled.");
  ImGui::Separator();
  ImGui::Checkbox("Show Splash Screen", &showSplash);
  ImGui::Separator();
}

void ofApp::refreshWaveColour() {
  waveColorBytes.r = colourByte(waveColor[0]);
  waveColorBytes.g = colourByte(waveColor[1]);
  waveColorBytes.b = colourByte(waveColor[2]);
  baseHue = waveColorBytes.getHue();
}
