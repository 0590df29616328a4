// The MIDI-learn screen, on which the user teaches the program the crossfader's channel and controller
// and calibrates the pitch-bend reference, and its Return window.

#include <algorithm>
#include <cfloat>
#include <sstream>

#include "ofApp.h"
#include "ofAppRunner.h"
#include "ofGraphics.h"

namespace {

// The panel's place in the window, and the text's in the panel.
constexpr float kPanelLeft = 20.0f;
constexpr float kPanelTop = 10.0f;
constexpr float kTextLeft = 20.0f;
constexpr float kTextTop = 30.0f;
// The rows the page's lines stand on, one learnLineHeight apart; the last only with pitch bend.
constexpr int kLastRowWithoutPitchBend = 4;
constexpr int kLastRowWithPitchBend = 8;
// The Return window's place when the text leaves room above it (the smallest scale).
constexpr float kReturnLeft = 35.0f;
constexpr float kReturnTop = 215.0f;

// "Calibrated 33 rpm velocity: " shows the value as a stream writes it by default: six significant digits.
std::string defaultNumberText(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

}  // namespace

void ofApp::drawLearn() {
  xfaderMidiLearn();

  ofPushMatrix();
  ofPushStyle();
  ofTranslate(kPanelLeft, kPanelTop);
  ofSetColor(pagePanelColor);
  ofFill();
  ofDrawRectRounded(0, 0, ofGetWidth() - 40, ofGetHeight() - 20, 10);

  ofSetColor(pageTextColor);
  ofTranslate(kTextLeft, kTextTop);
  learnLineHeight = 2 * uiScale;
  const auto line = [this](int row, const std::string& text) {
    font.drawString(text, 0, static_cast<float>(row * learnLineHeight));
  };
  line(1, "Please ensure that you have selected the correct MIDI in channel.");
  line(2, "Now move your x-fader from side to side, below values will show the received data:");
  line(3, "MIDI channel: " + std::to_string(xfaderChannel));
  line(kLastRowWithoutPitchBend, "MIDI CC: " + std::to_string(xfaderCC));
  if (pitchBendEnabled) {
    line(6, "To calibrate the velocity for Pitch Bend, let your turntable play at 33 rpm 0% pitch.");
    line(7, "Wait for about 5 second for best results.");
    line(kLastRowWithPitchBend, "Calibrated 33 rpm velocity: " + defaultNumberText(rpm33Velocity));
  }
  ofSetColor(255);
  ofPopStyle();
  ofPopMatrix();
}

float ofApp::learnReturnWindowTop() const {
  // Half a line below the last line's baseline clears its descenders; the lines grow with the scale.
  const int lastRow = pitchBendEnabled ? kLastRowWithPitchBend : kLastRowWithoutPitchBend;
  const float belowText = kPanelTop + kTextTop + static_cast<float>((2 * lastRow + 1) * learnLineHeight) / 2.0f;
  return std::max(kReturnTop, belowText);
}

void ofApp::drawReturnWindow() {
  // At least 100 x 20 pixels, and as big as its button needs: a window of exactly that size cuts the
  // button's label and scrolls. It follows the text, which pitch bend lengthens while the page shows.
  ImGui::SetNextWindowPos(ImVec2(kReturnLeft, learnReturnWindowTop()), ImGuiCond_Always);
  ImGui::SetNextWindowSizeConstraints(ImVec2(100, 20), ImVec2(FLT_MAX, FLT_MAX));
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                 ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoScrollbar;
  if (ImGui::Begin("Return", nullptr, flags)) {
    const char* label = "Return to main screen";
    const ImGuiStyle& style = ImGui::GetStyle();
    const float width = std::max(100.0f - 2.0f * style.WindowPadding.x,
                                 ImGui::CalcTextSize(label).x + 2.0f * style.FramePadding.x);
    if (ImGui::Button(label, ImVec2(width, 0))) appState = kMainScreen;
  }
  ImGui::End();
}
