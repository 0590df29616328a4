// Theme presets, the interface style and the disabled look of buttons. Main thread only.

#include <iterator>

#include "ofApp.h"

namespace {

// The style's base colours; the accent is the application's accentColor.
const ofColor kLight = ofColor::fromHex(0xF2F5F7);
const ofColor kDark = ofColor::fromHex(0x202020);
const ofColor kSlate = ofColor::fromHex(0x5C677D);
const ofColor kGrey = ofColor::fromHex(0xC6CAD2);

enum class StyleBase { Light, Dark, Slate, Grey, Accent };

struct StyleColourRow {
  ImGuiCol slot;
  StyleBase base;
  float alpha;
};

// The colours setUITheme writes; separators, tabs, drag and drop and navigation keep the default theme's.
constexpr StyleColourRow kStyleColours[] = {
    {ImGuiCol_Text, StyleBase::Light, 1.0f},
    {ImGuiCol_TextDisabled, StyleBase::Light, 0.58f},
    {ImGuiCol_WindowBg, StyleBase::Dark, 0.9f},
    {ImGuiCol_ChildBg, StyleBase::Slate, 0.58f},
    {ImGuiCol_PopupBg, StyleBase::Dark, 0.92f},
    {ImGuiCol_Border, StyleBase::Dark, 0.0f},
    {ImGuiCol_BorderShadow, StyleBase::Dark, 0.0f},
    {ImGuiCol_FrameBg, StyleBase::Slate, 0.43f},
    {ImGuiCol_FrameBgHovered, StyleBase::Accent, 0.58f},
    {ImGuiCol_FrameBgActive, StyleBase::Accent, 1.0f},
    {ImGuiCol_TitleBg, StyleBase::Slate, 1.0f},
    {ImGuiCol_TitleBgActive, StyleBase::Accent, 1.0f},
    {ImGuiCol_TitleBgCollapsed, StyleBase::Slate, 0.75f},
    {ImGuiCol_MenuBarBg, StyleBase::Slate, 0.47f},
    {ImGuiCol_ScrollbarBg, StyleBase::Slate, 1.0f},
    {ImGuiCol_ScrollbarGrab, StyleBase::Grey, 0.21f},
    {ImGuiCol_ScrollbarGrabHovered, StyleBase::Accent, 0.78f},
    {ImGuiCol_ScrollbarGrabActive, StyleBase::Accent, 1.0f},
    {ImGuiCol_CheckMark, StyleBase::Accent, 0.92f},
    {ImGuiCol_SliderGrab, StyleBase::Accent, 0.92f},
    {ImGuiCol_SliderGrabActive, StyleBase::Grey, 1.0f},
    {ImGuiCol_Button, StyleBase::Grey, 0.14f},
    {ImGuiCol_ButtonHovered, StyleBase::Accent, 0.86f},
    {ImGuiCol_ButtonActive, StyleBase::Accent, 1.0f},
    {ImGuiCol_Header, StyleBase::Accent, 0.76f},
    {ImGuiCol_HeaderHovered, StyleBase::Accent, 0.86f},
    {ImGuiCol_HeaderActive, StyleBase::Accent, 1.0f},
    {ImGuiCol_ResizeGrip, StyleBase::Grey, 0.04f},
    {ImGuiCol_ResizeGripHovered, StyleBase::Accent, 0.78f},
    {ImGuiCol_ResizeGripActive, StyleBase::Accent, 1.0f},
    {ImGuiCol_PlotLines, StyleBase::Light, 0.63f},
    {ImGuiCol_PlotLinesHovered, StyleBase::Accent, 1.0f},
    {ImGuiCol_PlotHistogram, StyleBase::Light, 0.63f},
    {ImGuiCol_PlotHistogramHovered, StyleBase::Accent, 1.0f},
    {ImGuiCol_TextSelectedBg, StyleBase::Accent, 0.43f},
    {ImGuiCol_ModalWindowDimBg, StyleBase::Slate, 0.73f},
};

// One theme preset: the colours of the picture, the curve's width and the marks it shows.
struct ThemePreset {
  int wavePreset, panel, lowerPanel, cutMarker, barLine, beatLine, background;  // 0xRRGGBB
  int lineWidth;
  bool sessionAccentIsBeatLine;  // else the interface accent
  bool xOpen, xClose;
  bool colorVelocity, xAvg;
  float closedAlpha;
  bool closedIsLowerPanel;  // else the closed colour is left as it is
  bool closedFollowsWave;
};

// "Default", "OG 1.2" and "PCB", numbered as themePreset.
constexpr ThemePreset kThemePresets[] = {
    {0xFCFEFF, 0x0466C8, 0x002855, 0xC6CAD2, 0x002855, 0x0353A4, 0x5C677D, 5, false, false, false, false, false,
     0.1f, false, true},
    {0xFF0000, 0x424242, 0x424242, 0xBFBFBF, 0xBFBFBF, 0x7F7F7F, 0x303030, 3, true, false, true, true, false,
     0.34f, false, true},
    {0xC9901B, 0x1C7537, 0x2E833A, 0xC9901B, 0x535353, 0x2E833A, 0x5C677D, 4, true, true, true, false, false,
     1.0f, true, false},
};

}  // namespace

ImVec4 ofApp::styleColour(const ofColor& colour, float alpha) {
  constexpr float kByte = 1.0f / 255.0f;
  return ImVec4(colour.r * kByte, colour.g * kByte, colour.b * kByte, alpha);
}

void ofApp::setUITheme() {
  ImGuiStyle& style = ImGui::GetStyle();
  style.Alpha = 1.0f;
  style.WindowRounding = 5.0f;
  style.WindowMinSize = ImVec2(160, 65);
  style.FramePadding = ImVec2(8, 2);
  style.FrameRounding = 5.0f;
  style.ItemSpacing = ImVec2(10, 4);
  style.ItemInnerSpacing = ImVec2(6, 4);
  style.IndentSpacing = 6.0f;
  style.ColumnsMinSpacing = 50.0f;
  style.ScrollbarSize = 12.0f;
  style.ScrollbarRounding = 0.0f;
  style.GrabMinSize = 14.0f;
  style.GrabRounding = 0.0f;

  const ofColor bases[] = {kLight, kDark, kSlate, kGrey, accentColor};
  for (const StyleColourRow& row : kStyleColours) {
    style.Colors[row.slot] = styleColour(bases[static_cast<int>(row.base)], row.alpha);
  }
}

void ofApp::setCGtheme() {
  if (themePreset >= 0 && themePreset < static_cast<int>(std::size(kThemePresets))) {
    const ThemePreset& preset = kThemePresets[themePreset];
    wavePresetColor = ofColor::fromHex(preset.wavePreset);
    panelColor = ofColor::fromHex(preset.panel);
    lowerPanelColor = ofColor::fromHex(preset.lowerPanel);
    cutMarkerColor = ofColor::fromHex(preset.cutMarker);
    barLineColor = ofColor::fromHex(preset.barLine);
    beatLineColor = ofColor::fromHex(preset.beatLine);
    backgroundColor = ofColor::fromHex(preset.background);
    lineWidth = preset.lineWidth;
    sessionAccentColor = preset.sessionAccentIsBeatLine ? beatLineColor : accentColor;
    xOpen = preset.xOpen;
    xClose = preset.xClose;
    colorVelocity = preset.colorVelocity;
    xAvg = preset.xAvg;
    invertClosed = false;
    closedAlpha = preset.closedAlpha;
    if (preset.closedIsLowerPanel) closedColor = lowerPanelColor;
    closedFollowsWave = preset.closedFollowsWave;

    ImVec4* colours = ImGui::GetStyle().Colors;
    colours[ImGuiCol_CheckMark] = styleColour(beatLineColor, 0.92f);
    colours[ImGuiCol_SliderGrab] = styleColour(beatLineColor, 0.92f);
    colours[ImGuiCol_SliderGrabActive] = styleColour(cutMarkerColor, 1.0f);
  }
  // A preset number outside the table (only an edited settings file gives one) changes nothing but the
  // wave colour.
  waveColorBytes = wavePresetColor;
  const ofFloatColor wave(waveColorBytes);
  waveColor[0] = wave.r;
  waveColor[1] = wave.g;
  waveColor[2] = wave.b;
  waveColor[3] = wave.a;
  baseHue = waveColorBytes.getHue();
}

void ofApp::disableButton(bool disabled, float hue, float saturation, float value, float alpha) {
  if (!disabled) {
    ImVec4 colour(0, 0, 0, 1);
    ImGui::ColorConvertHSVtoRGB(hue, saturation, value, colour.x, colour.y, colour.z);
    ImGui::PushStyleColor(ImGuiCol_Button, colour);
  }
  const ImVec4 button = ImGui::GetStyleColorVec4(ImGuiCol_Button);
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, button);
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, button);
  ImGui::PushStyleVar(ImGuiStyleVar_Alpha, alpha * ImGui::GetStyle().Alpha);
}
