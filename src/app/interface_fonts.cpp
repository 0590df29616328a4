#include "interface_fonts.h"

#include <imgui.h>
#include <sys/stat.h>

#include "ofDataPath.h"
#include "ofLog.h"
#include "systemTextFont.h"

namespace {

// Pairs of first and last code point of the icon font's glyphs, ended by 0: the cue pads' glyphs
// U+0081 to U+0088 and the icons of the private use area.
const ImWchar kIconRanges[] = {0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0xE005, 0xF8FF, 0};

bool isReadableFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

void addInterfaceFonts(int uiScale) {
  ImGuiIO& io = ImGui::GetIO();
  // The library would abort on a font file it cannot read, and merging needs a font to merge into.
  const std::string textFont = systemTextFontPath();
  if (!isReadableFile(textFont)) {
    ofLogNotice() << "Interface font not found: " << textFont;
  } else {
    io.Fonts->AddFontFromFileTTF(textFont.c_str(), static_cast<float>(uiScale * 1.3));

    const std::string iconFont = ofFilePath::getAbsolutePath("fonts/fa-solid-900QD.ttf");
    if (!isReadableFile(iconFont)) {
      ofLogNotice() << "Icon font not found: " << iconFont;
    } else {
      ImFontConfig config;
      config.MergeMode = true;
      config.PixelSnapH = true;
      config.GlyphOffset = ImVec2(0.0f, static_cast<float>(uiScale / 2));
      io.Fonts->AddFontFromFileTTF(iconFont.c_str(), static_cast<float>(uiScale * 2.6), &config, kIconRanges);
    }
  }
  io.IniFilename = nullptr;  // no layout file is read or written
}
