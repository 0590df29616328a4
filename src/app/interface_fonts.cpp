#include "interface_fonts.h"

#include <imgui.h>
#include <imgui_freetype.h>

#include <utility>

#include "ofDataPath.h"
#include "ofTrueTypeFont.h"

namespace {

// Pairs of first and last code point of the icon font's glyphs, ended by 0: the cue pads' glyphs
// U+0081 to U+0088 and the icons of the private use area.
const ImWchar kIconRanges[] = {0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0xE005, 0xF8FF, 0};

// The code points the library bakes from the text font: its default ranges.
const std::vector<std::pair<unsigned, unsigned>> kTextRanges = {{0x20, 0xFF}};

std::vector<std::pair<unsigned, unsigned>> iconRanges() {
  std::vector<std::pair<unsigned, unsigned>> ranges;
  for (const ImWchar* range = kIconRanges; range[0] != 0; range += 2) ranges.emplace_back(range[0], range[1]);
  return ranges;
}

// Empty when the font can be used, else the message for the user.
std::string fontProblem(const char* what, const std::string& path,
                        const std::vector<std::pair<unsigned, unsigned>>& ranges) {
  std::string why;
  if (ofFontFileIsUsable(path, ranges, why)) return "";
  return std::string("The ") + what + " " + path + " cannot be used (" + why + "); the built-in font is shown instead.";
}

}  // namespace

InterfaceFontFiles checkInterfaceFonts(const std::string& textFont) {
  InterfaceFontFiles fonts;
  fonts.textFont = textFont;
  fonts.iconFont = ofFilePath::getAbsolutePath("fonts/fa-solid-900QD.ttf");
  fonts.textProblem = fontProblem("interface font", fonts.textFont, kTextRanges);
  if (fonts.textProblem.empty()) fonts.iconProblem = fontProblem("icon font", fonts.iconFont, iconRanges());
  return fonts;
}

std::vector<std::string> addInterfaceFonts(int uiScale, const InterfaceFontFiles& fonts) {
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no layout file is read or written
  // The atlas is baked by FreeType, which also checked the files: the library's own rasteriser trusts
  // a font's offsets and reads past its end on a damaged file that FreeType opens safely. Glyphs load
  // unhinted, as the check loads them (a font's hinting program is not run) and as the library's own
  // rasteriser drew them.
  io.Fonts->FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
  io.Fonts->FontBuilderFlags = ImGuiFreeTypeBuilderFlags_NoHinting;
  if (!fonts.textProblem.empty()) return {fonts.textProblem};
  io.Fonts->AddFontFromFileTTF(fonts.textFont.c_str(), static_cast<float>(uiScale * 1.3));

  if (!fonts.iconProblem.empty()) return {fonts.iconProblem};
  ImFontConfig config;
  config.MergeMode = true;
  config.PixelSnapH = true;
  config.GlyphOffset = ImVec2(0.0f, static_cast<float>(uiScale / 2));
  io.Fonts->AddFontFromFileTTF(fonts.iconFont.c_str(), static_cast<float>(uiScale * 2.6), &config, kIconRanges);
  return {};
}
