// The session controls bar along the bottom of the main panel, and the Info line under the menu bar.
// Main thread only. The transport and cue buttons act through the keyboard handler, so a click behaves
// exactly like its key, conditions included.

#include <string>

#include "clamped_slider.h"
#include "ofApp.h"
#include "ofAppRunner.h"
#include "session_bar_items.h"

namespace {

using namespace sessionBarItems;

constexpr const char* kSpeakerGlyph = "\uF028";
constexpr const char* kToggleOnGlyph = "\uF205";
constexpr const char* kToggleOffGlyph = "\uF204";

constexpr const char* kSessionTitle = "Active Session: ";

// Carriage-return code; keyPressed gets it as the Return key.
constexpr int kReturnKey = 13;
constexpr float kDisabledAlpha = 0.5f;
// The record button is this red while hovered, and also while idle during capture; it goes fully
// opaque while pressed.
const ImVec4 kRecordRed(1.0f, 0.0f, 0.0f, 0.7f);
const ImVec4 kRecordRedPressed(1.0f, 0.0f, 0.0f, 1.0f);

constexpr ImGuiWindowFlags kBarFlags =
    ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse;
// The Info line draws its text shifted upward, and these extra flags keep that shift from making
// the window scroll.
constexpr ImGuiWindowFlags kInfoFlags = kBarFlags | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse;

// Text drawn at half the current font's size; the font is restored afterwards.
class HalfSizeFont {
 public:
  // Saves the current scale before halving it, so the destructor restores exactly that value; the
  // half size covers only items drawn while the object lives.
  HalfSizeFont() : font_(ImGui::GetFont()), scale_(font_->Scale) {
    font_->Scale = scale_ * 0.5f;
    ImGui::PushFont(font_);
  }
  ~HalfSizeFont() {
    font_->Scale = scale_;
    ImGui::PopFont();
  }
  // A copy would restore the scale and pop the font a second time.
  HalfSizeFont(const HalfSizeFont&) = delete;
  HalfSizeFont& operator=(const HalfSizeFont&) = delete;

 private:
  ImFont* font_;
  float scale_;
};

// A button that shows the check-mark colour while `on` is set.
bool markedButton(const char* label, bool on, const ImVec2& size = ImVec2(0, 0)) {
  // Pushing and popping under the same condition keeps the style stack balanced.
  if (on) ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetStyleColorVec4(ImGuiCol_CheckMark));
  const bool pressed = ImGui::Button(label, size);
  if (on) ImGui::PopStyleColor();
  return pressed;
}

void moveCursor(float dx, float dy) {
  ImGui::SetCursorPosX(ImGui::GetCursorPosX() + dx);
  ImGui::SetCursorPosY(ImGui::GetCursorPosY() + dy);
}

// Each call follows a disableButton(true, ...) made under the same condition, and undoes its
// pushes: two colours and one style variable.
void popDisabledLook() {
  ImGui::PopStyleColor(2);
  ImGui::PopStyleVar();
}

}  // namespace

void ofApp::sessionInformation() {
  const int u = uiScale;
  panelHeight -= 10 * u - 4;
  // The bar sits 20 pixels from the left edge and 20 below panelHeight, drawWidth wide and 10 *
  // uiScale tall; with uiScale 4 that is 40 pixels.
  ImGui::SetNextWindowPos(ImVec2(20.0f, static_cast<float>(panelHeight + 20)));
  ImGui::SetNextWindowSize(ImVec2(static_cast<float>(drawWidth), static_cast<float>(10 * u)));
  // The name comes from a file name: it stays text, and the fixed id keeps the window one window.
  const std::string title = kSessionTitle + sessionName;
  ImGui::Begin((title + kWindowId).c_str(), nullptr, kBarFlags);
  // The first column is fixed at 40% of drawWidth for the transport and volumes; the second holds
  // the mode controls, and the third the status or the modifiers.
  ImGui::Columns(3, "##sessionColumns", true);
  ImGui::SetColumnWidth(0, 0.4f * static_cast<float>(drawWidth));
  ImGui::Spacing();

  sessionTransport();
  sessionVolumes();
  ImGui::NextColumn();
  sessionModeColumn();
  ImGui::NextColumn();
  // A panelMode other than 1 or 2 leaves the third column empty.
  if (panelMode == 1) {
    sessionStatus(title);
  } else if (panelMode == 2) {
    playbackModifiers();
  }
  ImGui::End();
}

void ofApp::sessionTransport() {
  // Pause and play only do something in a paused capture with audio playback on; otherwise they look
  // inactive, but a click still goes to the keyboard handler, which decides.
  const bool inactiveLook = !(audioPlaybackEnabled && paused.load());
  if (inactiveLook) disableButton(true, 0, 0, 0, kDisabledAlpha);
  if (ImGui::Button(kPause, buttonSize)) keyPressed(kReturnKey);
  ImGui::SameLine();
  // Play sends the same '0' then Return sequence that a cue pad sends with its own digit, then
  // starts playback if paused.
  if (ImGui::Button(kPlay, buttonSize)) {
    keyPressed('0');
    keyPressed(kReturnKey);
    startPlayingIfPaused();
  }
  if (inactiveLook) popDisabledLook();
  ImGui::SameLine();
  if (ImGui::Button(kStop, buttonSize)) {
    keyPressed(' ');
    // Whatever the space key did, Stop always leaves the capture paused.
    if (!paused.load()) paused.store(true);
  }
  ImGui::SameLine();
  // Button is evaluated first, so the step buttons are drawn every frame; their keys are sent only
  // while paused.
  if (ImGui::Button(kStepBack, buttonSize) && paused.load()) keyPressed('a');
  ImGui::SameLine();
  if (ImGui::Button(kStepForward, buttonSize) && paused.load()) keyPressed('d');
  ImGui::SameLine();
  // Taken before the record button; sessionVolumes uses it so the sliders end level with the
  // transport buttons.
  transportEndX = ImGui::GetCursorPosX();

  ImGui::Dummy(ImVec2(static_cast<float>(uiScale / 2), 0));
  ImGui::SameLine();
  // While capturing (not paused) the button's resting colour is red; while paused it keeps the
  // normal button colour.
  ImGui::PushStyleColor(ImGuiCol_Button, paused.load() ? ImGui::GetStyleColorVec4(ImGuiCol_Button) : kRecordRed);
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, kRecordRed);
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, kRecordRedPressed);
  const bool record = ImGui::Button(kRecord, buttonSize);
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("Record & visualize incoming timecode and x-fader MIDI data.");
  ImGui::PopStyleColor(3);
  // Acting after the pops keeps startLiveCapture from running with this button's colours still
  // pushed.
  if (record) startLiveCapture();
}

void ofApp::sessionVolumes() {
  const int u = uiScale;
  {
    // The block ends before the labels, so only the two glyphs are half size.
    HalfSizeFont halfSize;
    ImGui::BeginGroup();
    moveCursor(0, static_cast<float>(u / 10));
    ImGui::TextUnformatted(kSpeakerGlyph);
    // With uiScale 10 the second glyph moves down 10 - 2 - 1 = 7 pixels beyond the line advance;
    // the integer divisions drop fractions.
    moveCursor(0, static_cast<float>(u - u / 5 - 1));
    ImGui::TextUnformatted(kSpeakerGlyph);
    ImGui::EndGroup();
  }
  ImGui::SameLine();
  ImGui::BeginGroup();
  // Pulls the labels left by uiScale / 5 (2 pixels at uiScale 10) toward the glyphs.
  moveCursor(static_cast<float>(-(u / 5)), 0);
  ImGui::TextUnformatted("Beat ");
  moveCursor(static_cast<float>(-(u / 5)), static_cast<float>(u / 6));
  ImGui::TextUnformatted("Scratch");
  ImGui::EndGroup();
  ImGui::SameLine();

  ImGui::BeginGroup();
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(8, 0));
  // The sliders reach 10 pixels short of transportEndX: with transportEndX 300 and the cursor at
  // 120, they are 170 pixels wide.
  ImGui::PushItemWidth(transportEndX - ImGui::GetCursorPosX() - 10.0f);
  sliderFloatInRange("##beatVolume", &beatVolume, 0.0f, 1.0f, "%.2f");
  moveCursor(0, static_cast<float>(u / 5));
  sliderFloatInRange("##scratchVolume", &scratchVolume, 0.0f, 1.0f, "%.2f");
  ImGui::PopItemWidth();
  ImGui::PopStyleVar();
  ImGui::EndGroup();
  ImGui::SameLine();
  ImGui::Dummy(ImVec2(static_cast<float>(u / 2), 0));
  ImGui::SameLine();
  // Clear calls nukePartialData directly instead of going through the keyboard handler.
  if (ImGui::Button(kClear)) nukePartialData();
}

void ofApp::sessionModeColumn() {
  ImGui::BeginGroup();
  // Clicking the mode already shown sets the same value again, so nothing changes.
  if (markedButton(kBeatMode, panelMode == 1)) panelMode = 1;
  ImGui::Spacing();
  if (markedButton(kCueMode, panelMode == 2)) panelMode = 2;
  ImGui::EndGroup();
  ImGui::SameLine();

  if (panelMode == 1) {
    static const char* const kLoopNames[] = {"Loop A", "Loop B", "Loop C"};
    ImGui::BeginGroup();
    ImGui::TextUnformatted("Beat Preset");
    // A click on a row loads it, also the row already chosen.
    if (ImGui::ListBox("##beatPreset", &currentBeat, kLoopNames, 3, 3)) loadBeat(currentBeat);
    ImGui::EndGroup();
  } else if (panelMode == 2) {
    cuePads();
  }
}

void ofApp::cuePads() {
  // The same accent colour is used at alpha 0.6 at rest, 0.86 when hovered and 1.0 when pressed.
  ImGui::PushStyleColor(ImGuiCol_Button, styleColour(sessionAccentColor, 0.6f));
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, styleColour(sessionAccentColor, 0.86f));
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, styleColour(sessionAccentColor, 1.0f));
  const bool inactiveLook = !audioPlaybackEnabled;
  if (inactiveLook) disableButton(true, 0, 0, 0, kDisabledAlpha);
  ImGui::BeginGroup();
  for (size_t pad = 0; pad < cueIcons.size(); ++pad) {
    // The pads wrap into two rows at half the count: with 8 icons, pads 0-3 form the first row and
    // pad 4 starts the second; with 5 icons, pads 0-1 form the first row and pads 2-4 the second.
    if (pad == cueIcons.size() / 2) {
      ImGui::Spacing();
    } else if (pad > 0) {
      ImGui::SameLine();
    }
    if (ImGui::Button(cueIcons[pad].c_str(), buttonSize)) {
      // Pad 0 sends '1', pad 3 sends '4'.
      keyPressed('1' + static_cast<int>(pad));
      keyPressed(kReturnKey);
      startPlayingIfPaused();
    }
  }
  ImGui::EndGroup();
  if (inactiveLook) popDisabledLook();
  ImGui::PopStyleColor(3);
}

void ofApp::startPlayingIfPaused() {
  // Only a paused capture starts playing; state that is already playing, or not paused, is left
  // alone.
  if (!audioPlaying && paused.load()) audioPlaying = true;
}

void ofApp::sessionStatus(const std::string& title) {
  ImGui::TextUnformatted(title.c_str());
  ImGui::Text("LINK BPM: %.1f   LINK Phase: %.2f", link.getBPM(), link.getPhase());
  ImGui::Text("Click # %d", cutCount.load());
  ImGui::SameLine(0, 0);
  ImGui::TextUnformatted(" X-fader Position: ");
  // The hover test refers to the label text just drawn, not to the value after it.
  if (ImGui::IsItemHovered()) {
    ImGui::SetTooltip("If this value is reversed, toggle the 'Invert X-fader Input' option in Preferences.");
  }
  ImGui::SameLine(0, 0);
  // Any state other than kCrossfaderClosed shows as Open.
  ImGui::TextUnformatted(crossfaderState.load() != kCrossfaderClosed ? "Open" : "Closed");
}

void ofApp::playbackModifiers() {
  const int u = uiScale;
  ImGui::TextUnformatted("Playback Modifiers");
  {
    HalfSizeFont halfSize;
    // Width 0 sizes each button to its glyph; half the button height minus 1 lets the two stacked
    // toggles fit in roughly one button height.
    const ImVec2 toggleSize(0, buttonSize.y * 0.5f - 1.0f);
    ImGui::BeginGroup();
    // The "##xf" suffix keeps the id fixed while the glyph flips between on and off.
    const std::string cutsLabel = std::string(xfaderCutsActive ? kToggleOnGlyph : kToggleOffGlyph) + "##xf";
    if (markedButton(cutsLabel.c_str(), xfaderCutsActive, toggleSize)) xfaderCutsActive = !xfaderCutsActive;
    moveCursor(0, -2);
    const std::string invertLabel = std::string(invertCuts ? kToggleOnGlyph : kToggleOffGlyph) + "##xi";
    if (markedButton(invertLabel.c_str(), invertCuts, toggleSize)) invertCuts = !invertCuts;
    ImGui::EndGroup();
  }
  ImGui::SameLine();
  ImGui::BeginGroup();
  // With uiScale 10 the step is -2, pulling each label left and up against the toggles.
  const float step = static_cast<float>(-(u / 5));
  moveCursor(step, step);
  ImGui::TextUnformatted("xf");
  moveCursor(step, step);
  ImGui::TextUnformatted("xi");
  ImGui::EndGroup();
  ImGui::SameLine();

  ImVec4 hovered = ImGui::GetStyleColorVec4(ImGuiCol_FrameBgHovered);
  // Hover and drag both use the hover colour at half its alpha.
  hovered.w *= 0.5f;
  ImGui::PushStyleColor(ImGuiCol_FrameBg, ImGui::GetStyleColorVec4(ImGuiCol_Button));
  ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, hovered);
  ImGui::PushStyleColor(ImGuiCol_FrameBgActive, hovered);
  // 0.5 at the top, 1.5 at the bottom.
  vSliderFloatInRange("##pitch", ImVec2(0.5f * buttonSize.x, 2.0f * buttonSize.y), &pitchMultiplier, 1.5f, 0.5f, "");
  // The empty format shows nothing on the slider itself; the tooltip shows the value with two
  // decimals.
  if (ImGui::IsItemHovered()) {
    ImGui::SetTooltip("%.2f Pitch Multiplier, only active during session playback.", pitchMultiplier);
  }
  ImGui::PopStyleColor(3);
}

void ofApp::mainInfo() {
  const int u = uiScale;
  const float width = 40.0f * static_cast<float>(u);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, ImVec2(100, 10));
  // The window is centred: with a 1280-pixel window and uiScale 10 it is 400 wide and starts at x
  // = 440.
  ImGui::SetNextWindowPos(ImVec2((static_cast<float>(ofGetWindowWidth()) - width) * 0.5f, menuBarHeight() + 10.0f));
  ImGui::SetNextWindowSize(ImVec2(width, 2.0f * static_cast<float>(u)));
  ImGui::Begin("Info", nullptr, kInfoFlags);
  // Playing takes precedence over Paused; neither of them means Visualizing.
  const char* status = audioPlaying ? "Playing" : paused.load() ? "Paused" : "Visualizing";
  const std::string text = std::string("Status: ") + status + "   -   Audio Output: " +
                           (audioPlaybackEnabled ? "Cutgraph (Internal)" : "DVS (External)");
  // Centres the text horizontally, then lifts it by uiScale / 2 pixels.
  ImGui::SetCursorPosX((ImGui::GetWindowSize().x - ImGui::CalcTextSize(text.c_str()).x) * 0.5f);
  moveCursor(0, static_cast<float>(-(u / 2)));
  ImGui::TextUnformatted(text.c_str());
  // The minimum size takes effect at Begin, so it can be popped before End.
  ImGui::PopStyleVar();
  ImGui::End();
}
