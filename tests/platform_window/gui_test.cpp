// The interface context without a window.
#include <gtest/gtest.h>
#include <imgui.h>
#include <unistd.h>

#include <filesystem>

#include "ofAppRunner.h"
#include "ofxImGui.h"
#include "systemTextFont.h"
#include "temporary_folder.h"

namespace {

namespace fs = std::filesystem;

// Makes a fresh temporary folder the working directory, so a layout file written relative to it
// would show up. After the Gui is destroyed and the old directory is restored, the folder must
// still be empty.
TEST(GuiTest, FontsCanBeAddedBeforeSetupAndNoLayoutFileIsWritten) {
  const fs::path before = fs::current_path();
  const TemporaryFolder dir;
  fs::current_path(dir.path());
  {
    ofxImGui::Gui gui;
    ImGuiIO& io = ImGui::GetIO();
    EXPECT_EQ(io.IniFilename, nullptr);
    // A font added to the atlas before setup must be accepted.
    ASSERT_NE(io.Fonts->AddFontFromFileTTF(systemTextFontPath().c_str(), 13.0f), nullptr);

    gui.setup(nullptr, true);
    bool pressed = true;
    for (int frame = 0; frame < 3; ++frame) {
      gui.begin();
      ImGui::SetNextWindowPos(ImVec2(10, 10));
      ImGui::Begin("Preferences");
      pressed = ImGui::Button("Close");
      ImGui::End();
      gui.end();
    }
    // No input is given, so Close stays unpressed through all three frames.
    EXPECT_FALSE(pressed);
    EXPECT_EQ(ImGui::GetIO().DisplaySize.x, ofGetWidth());
    EXPECT_GT(ImGui::GetDrawData()->TotalVtxCount, 0);
  }
  fs::current_path(before);
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

}  // namespace
