// A font file as the program takes it from its data folder: the interface's fonts are added as at
// start-up, with the input as the icon font, and the interface library bakes them into its atlas; a
// file the font check lets through must bake (the library trusts it and aborts or reads past the end on
// a broken one). Then the program's own text renderer loads the input as it loads the text font.
#include <imgui.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "input_file.h"
#include "interface_fonts.h"
#include "ofDataPath.h"
#include "ofTrueTypeFont.h"
#include "systemTextFont.h"

namespace {

std::filesystem::path iconFont;
std::string textFont;  // asked for once: fontconfig is a program started for the question
// A small interface scale keeps the atlas small; the program's smallest is about this.
constexpr int kUiScale = 12;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char pattern[] = "/tmp/cutgraph-fuzz-font-XXXXXX";
  const std::filesystem::path dataFolder = mkdtemp(pattern);
  std::filesystem::create_directories(dataFolder / "fonts");
  ofSetDataPathRoot(dataFolder.string());
  iconFont = dataFolder / "fonts" / "fa-solid-900QD.ttf";
  textFont = systemTextFontPath();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  writeInput(iconFont.string(), data, size);
  ImGui::CreateContext();
  const bool refused = !addInterfaceFonts(kUiScale, checkInterfaceFonts(textFont)).empty();
  const bool baked = ImGui::GetIO().Fonts->Build();
  ImGui::DestroyContext();
  if (!refused && !baked) std::abort();

  ofTrueTypeFont font;
  if (font.load(iconFont.string(), kUiScale, true, true, false, 0.3f, 0)) {
    (void)font.stringWidth("Cutgraph \xc3\xa9\x81");
  }
  return 0;
}
