// The Debug window: internal values, one per line. Main thread only.


#include "ofApp.h"
#include "ofAppRunner.h"
#include "window_geometry.h"

namespace {

constexpr float kPitchSmoothing = 0.8f;

// A label and, on the same line, its value.
template <typename Value>
void debugLine(const char* label, const char* format, Value value) {
  ImGui::TextUnformatted(label);
  ImGui::SameLine();
  ImGui::Text(format, value);
}

}  // namespace

void ofApp::devDebugUI() {
  const int u = uiScale;
  // Placed only the first time: the user may move and resize it afterwards.
  ImGui::SetNextWindowPos(ImVec2(450, 100), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(28.0f * u, 60.0f * u), ImGuiCond_FirstUseEver);
  ImGui::Begin("Debug", nullptr, ImGuiWindowFlags_NoCollapse);

  const float newestPitch = pitchData.size() > 0 ? pitchData.back() : 0.0f;
  pitchSmoothed = kPitchSmoothing * pitchSmoothed + (1.0f - kPitchSmoothing) * newestPitch;

  // Copies first: some of these are shared with the audio thread and read once here.
  const float gain = xfaderGain.load();
  const int jogMode = jogWheelMode ? 1 : 0;
  ImGui::TextUnformatted("Development Debug UI:");
  debugLine("Analyzed pitch ", "%.2f", pitchSmoothed);
  debugLine("Vertical compress ", "%.2f", vertCompress);
  debugLine("Min draw ", "%d", rangeMinInt);
  debugLine("Max draw ", "%d", rangeMaxInt);
  debugLine("Winzoom ", "%.2f", xScale);
  debugLine("Scale ", "%.2f", curveBaseline);
  debugLine("Pause ", "%d", paused.load() ? 1 : 0);
  const WindowGeometry scaled = mainWindowGeometry(u, screenWidth);
  debugLine("Scaled Width: ", "%d", scaled.width);
  debugLine("Scaled Heigth: ", "%d", scaled.height);
  debugLine("ReScale-factor: ", "%d", u);
  debugLine("Sample rate ", "%d", static_cast<int>(streamSampleRate));
  debugLine("Stream sample rate ", "%d", static_cast<int>(soundStream.getSampleRate()));
  debugLine("Stream buffersize ", "%d", static_cast<int>(soundStream.getBufferSize()));
  debugLine("Beat-rate correct: ", "%.2f", beatSpeed);
  debugLine("FPS ", "%.f", ofGetFrameRate());
  debugLine("Fader curve level ", "%.3f", gain);
  debugLine("Controller mode ", "%d", jogMode);
  ImGui::End();
}
