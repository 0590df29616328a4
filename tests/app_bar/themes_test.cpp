// The theme presets, the interface style and the closed colour: what each preset sets, what start-up
// applies, the closed-colour step of update, and the main screen drawn in the preset's colours without
// a stored colour changing.

#include <imgui_internal.h>


#include "bar_fixture.h"

namespace {

// Converts through ofColor, so each float channel becomes a byte before the hex is formed.
// Comparing hex values therefore tolerates float rounding within a byte.
int hexOf(const ofFloatColor& colour) { return ofColor(colour).getHex(); }

// The alpha is dropped; the tests check .w on its own.
int hexOf(const ImVec4& colour) { return ofColor(ofFloatColor(colour.x, colour.y, colour.z)).getHex(); }

// One row per preset, in the order of the preset numbers 0 to 2.
struct PresetColours {
  const char* name;
  // Colours are 0xRRGGBB, as getHex returns them.
  int wave, panel, lowerPanel, cutMarker, barLine, beatLine, background;
  int lineWidth;
  int sessionAccent;
  bool xOpen, xClose, colorVelocity;
  float closedAlpha;
  // When false, closed stretches take the lower panel's colour instead of the wave's.
  bool closedFollowsWave;
};

const PresetColours kPresets[] = {
    {"Default", 0xFCFEFF, 0x0466C8, 0x002855, 0xC6CAD2, 0x002855, 0x0353A4, 0x5C677D, 5, 0x0353A4, false, false,
     false, 0.1f, true},
    {"OG 1.2", 0xFF0000, 0x424242, 0x424242, 0xBFBFBF, 0xBFBFBF, 0x7F7F7F, 0x303030, 3, 0x7F7F7F, false, true, true,
     0.34f, true},
    {"PCB", 0xC9901B, 0x1C7537, 0x2E833A, 0xC9901B, 0x535353, 0x2E833A, 0x5C677D, 4, 0x2E833A, true, true, false,
     1.0f, false},
};

// A moving history with a cut every 150 entries and a beat every 60.
void fillPattern(ofApp& app) {
  for (size_t i = 0; i < app.positionData.size(); ++i) {
    // Positions repeat every 500 entries. Entries 0 to 149 are closed (0), 150 to 299 open (127),
    // and so on. Beat values cycle through 1, 2, 3 and 4, changing every 60 entries.
    app.positionData.set(i, static_cast<float>(i % 500));
    app.velocityData.set(i, 0.0f);
    app.xfaderData.set(i, (i / 150) % 2 ? 127 : 0);
  }
  for (size_t i = 0; i < app.beatGridData.size(); ++i) app.beatGridData.set(i, static_cast<float>((i / 60) % 4 + 1));
}

}  // namespace

class Themes : public BarFixture {};

TEST_F(Themes, EachPresetSetsItsColoursWidthMarksAndStyleColours) {
  // Both flags are set before the loop, so every preset is seen to clear them.
  app->xAvg = true;
  app->invertClosed = true;
  for (int preset = 0; preset < 3; ++preset) {
    const PresetColours& expected = kPresets[preset];
    SCOPED_TRACE(expected.name);
    app->themePreset = preset;
    app->setCGtheme();
    EXPECT_EQ(app->wavePresetColor.getHex(), expected.wave);
    EXPECT_EQ(app->waveColorBytes.getHex(), expected.wave);
    EXPECT_EQ(app->panelColor.getHex(), expected.panel);
    EXPECT_EQ(app->lowerPanelColor.getHex(), expected.lowerPanel);
    EXPECT_EQ(app->cutMarkerColor.getHex(), expected.cutMarker);
    EXPECT_EQ(app->barLineColor.getHex(), expected.barLine);
    EXPECT_EQ(app->beatLineColor.getHex(), expected.beatLine);
    EXPECT_EQ(app->backgroundColor.getHex(), expected.background);
    EXPECT_EQ(app->sessionAccentColor.getHex(), expected.sessionAccent);
    EXPECT_EQ(app->lineWidth, expected.lineWidth);
    EXPECT_EQ(app->xOpen, expected.xOpen);
    EXPECT_EQ(app->xClose, expected.xClose);
    EXPECT_EQ(app->colorVelocity, expected.colorVelocity);
    EXPECT_FALSE(app->xAvg);
    EXPECT_FALSE(app->invertClosed);
    EXPECT_FLOAT_EQ(app->closedAlpha, expected.closedAlpha);
    EXPECT_EQ(app->closedFollowsWave, expected.closedFollowsWave);
    // waveColor holds the wave bytes as floats from 0 to 1, with alpha 1.
    EXPECT_FLOAT_EQ(app->waveColor[0], app->waveColorBytes.r / 255.0f);
    EXPECT_FLOAT_EQ(app->waveColor[3], 1.0f);
    EXPECT_FLOAT_EQ(app->baseHue, app->waveColorBytes.getHue());
    const ImVec4* style = ImGui::GetStyle().Colors;
    // CheckMark and SliderGrab take the beat line colour and SliderGrabActive the cut marker
    // colour, so the interface follows the preset.
    EXPECT_EQ(hexOf(style[ImGuiCol_CheckMark]), expected.beatLine);
    EXPECT_FLOAT_EQ(style[ImGuiCol_CheckMark].w, 0.92f);
    EXPECT_EQ(hexOf(style[ImGuiCol_SliderGrab]), expected.beatLine);
    EXPECT_EQ(hexOf(style[ImGuiCol_SliderGrabActive]), expected.cutMarker);
  }
}

TEST_F(Themes, APresetNumberOutsideTheTableOnlyTakesTheWaveColour) {
  app->themePreset = 2;
  app->setCGtheme();
  // A wave colour unlike any preset's shows whether preset 3 writes it.
  app->waveColorBytes = ofColor(1, 2, 3);
  app->themePreset = 3;
  // Preset 3 has no row. The wave colour returns to the preset wave colour, while the panel, width
  // and closed alpha stay as preset 2 left them.
  app->setCGtheme();
  EXPECT_EQ(app->waveColorBytes.getHex(), 0xC9901B) << "from the preset wave colour";
  EXPECT_EQ(app->panelColor.getHex(), 0x1C7537);
  EXPECT_EQ(app->lineWidth, 4);
  EXPECT_FLOAT_EQ(app->closedAlpha, 1.0f);
}

TEST_F(Themes, TheClosedColourFollowsTheWaveUnlessPcbOrInverted) {
  app->themePreset = 2;
  app->setCGtheme();
  app->waveColorBytes = ofColor(10, 200, 30);
  // Under PCB, update keeps the closed colour at the lower panel's 0x2E833A, whatever the wave
  // colour is.
  app->update();
  EXPECT_EQ(app->closedColor.getHex(), 0x2E833A) << "PCB keeps the lower panel's colour";
  EXPECT_FLOAT_EQ(app->closedColorRgb[0], 0x2E / 255.0f);

  app->themePreset = 0;
  app->setCGtheme();
  app->waveColorBytes = ofColor(10, 200, 30);
  app->update();
  EXPECT_EQ(app->closedColor, app->waveColorBytes) << "from the next frame on";
  EXPECT_FLOAT_EQ(app->waveColorRgb[1], 200 / 255.0f);
  EXPECT_FLOAT_EQ(app->closedAlphaCache, 0.1f);

  // The hue turns by half the circle of 255 steps, from the hue truncated to a whole step.
  app->invertClosed = true;
  // Each pair is a wave hue and the expected closed hue. The hue is truncated, 128 is added and
  // the sum is taken modulo 255. So 200 gives 73, 127 gives 0 and 10.6 gives 138.
  for (auto [waveHue, closedHue] : {std::pair{200.0f, 73.0f}, std::pair{127.0f, 0.0f}, std::pair{10.6f, 138.0f}}) {
    SCOPED_TRACE(waveHue);
    app->waveColorBytes.setHsb(waveHue, 255, 255, 255);
    app->update();
    // Saturation and brightness come from the wave colour; only the hue is expected to differ.
    ofColor expected = app->waveColorBytes;
    expected.setHue(closedHue);
    EXPECT_EQ(app->closedColor, expected);
  }
}

TEST_F(Themes, TheInterfaceStyleIsWrittenFromTheAccent) {
  // No preset uses this accent, so ButtonHovered reading 0x102030 shows that it comes from the
  // accent.
  app->accentColor = ofColor::fromHex(0x102030);
  app->setUITheme();
  const ImGuiStyle& style = ImGui::GetStyle();
  EXPECT_EQ(style.WindowRounding, 5.0f);
  EXPECT_EQ(style.WindowMinSize.x, 160.0f);
  EXPECT_EQ(style.ItemSpacing.x, 10.0f);
  EXPECT_EQ(style.ColumnsMinSpacing, 50.0f);
  EXPECT_EQ(style.GrabRounding, 0.0f);
  struct Row {
    ImGuiCol slot;
    int hex;
    float alpha;
  };
  // Each row is a style slot, its colour and its alpha. Text and the active slider grab are
  // opaque, while the window, frame and dimming backgrounds are partly transparent.
  for (const Row& row : {Row{ImGuiCol_Text, 0xF2F5F7, 1.0f}, Row{ImGuiCol_WindowBg, 0x202020, 0.9f},
                         Row{ImGuiCol_FrameBg, 0x5C677D, 0.43f}, Row{ImGuiCol_ButtonHovered, 0x102030, 0.86f},
                         Row{ImGuiCol_SliderGrabActive, 0xC6CAD2, 1.0f}, Row{ImGuiCol_ModalWindowDimBg, 0x5C677D, 0.73f}}) {
    EXPECT_EQ(hexOf(style.Colors[row.slot]), row.hex) << row.slot;
    EXPECT_FLOAT_EQ(style.Colors[row.slot].w, row.alpha) << row.slot;
  }
}

TEST_F(Themes, TheMainScreenDrawsInThePresetsColoursAndLeavesStoredColoursAlone) {
  fillPattern(*app);
  app->zoomFactor = 1;
  for (int preset = 0; preset < 3; ++preset) {
    const PresetColours& expected = kPresets[preset];
    SCOPED_TRACE(expected.name);
    app->themePreset = preset;
    app->setCGtheme();
    app->xAvg = false;
    // Kept so that, after the frame, the stored wave colour can be checked as unchanged by
    // drawing.
    const ofColor wave = app->waveColorBytes;
    driver->frame();

    std::vector<int> clears, fans, lines, circles;
    const ofRecordedDraw* curve = nullptr;
    // Draws are sorted by shape: a 36-vertex triangle fan counts as a panel, 48 vertices as a
    // cut-marker circle, and the longest line strip as the wave curve.
    for (const ofRecordedDraw& draw : recorder.draws) {
      if (draw.kind == ofRecordedDraw::Kind::Clear) clears.push_back(hexOf(draw.color));
      if (draw.kind != ofRecordedDraw::Kind::Shape || draw.vertices.empty()) continue;
      const int hex = hexOf(draw.vertices[0].color);
      if (draw.primitive == ofPrimitive::TriangleFan && draw.vertices.size() == 36) fans.push_back(hex);
      if (draw.primitive == ofPrimitive::Lines) lines.push_back(hex);
      if (draw.vertices.size() == 48) circles.push_back(hex);
      if (draw.primitive == ofPrimitive::LineStrip && (!curve || draw.vertices.size() > curve->vertices.size())) {
        curve = &draw;
      }
    }
    EXPECT_THAT(clears, testing::Contains(expected.background));
    // Exactly two fans are expected, the main panel first and then the lower panel.
    EXPECT_THAT(fans, testing::ElementsAre(expected.panel, expected.lowerPanel));
    EXPECT_THAT(lines, testing::Contains(expected.barLine));
    EXPECT_THAT(lines, testing::Contains(expected.beatLine));
    // Cut markers appear only when the preset marks opens or closes: PCB and OG 1.2 do, Default
    // does not.
    if (expected.xOpen || expected.xClose) {
      ASSERT_FALSE(circles.empty());
      EXPECT_THAT(circles, testing::Each(expected.cutMarker));
    } else {
      EXPECT_TRUE(circles.empty());
    }
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->lineWidth, static_cast<float>(expected.lineWidth));
    bool open = false, closed = false;
    for (const ofRecordedVertex& vertex : curve->vertices) {
      // A vertex counts as open when it has full alpha and the wave colour. It counts as closed
      // when it has the preset's closed alpha and the closed colour, which is the wave or the
      // lower panel as the row says.
      if (vertex.color.a == 1.0f && hexOf(vertex.color) == expected.wave) open = true;
      const int closedHex = expected.closedFollowsWave ? expected.wave : expected.lowerPanel;
      if (vertex.color.a == expected.closedAlpha && hexOf(vertex.color) == closedHex) closed = true;
    }
    EXPECT_TRUE(open) << "open stretches in the wave colour";
    EXPECT_TRUE(closed) << "closed stretches in the closed colour at the closed alpha";
    EXPECT_EQ(app->waveColorBytes, wave) << "drawing changed the stored wave colour";
  }
}

// Without BarFixture the application is set up inside the test, after the settings file is
// written.
class ThemesAtStartup : public AppFixture {};

TEST_F(ThemesAtStartup, TheStoredPresetReplacesStoredMarksAndTheStyleKeepsTheAccentUntilChosen) {
  installDataFiles();
  // The stored marks, wave colour and closed alpha all differ from preset 1, so each value read
  // back shows whether the preset replaced it.
  writeSettings(
      "<GRAPHICS><CGTHEME>1</CGTHEME><XOPEN>1</XOPEN><XCLOSE>0</XCLOSE><COLORVELOCITY>0</COLORVELOCITY>"
      "<WAVECOLOR_R>0</WAVECOLOR_R><WAVECOLOR_G>255</WAVECOLOR_G><WAVECOLOR_B>0</WAVECOLOR_B>"
      "<CLOSEDALPHA>0.9</CLOSEDALPHA></GRAPHICS>\n");
  testing::internal::CaptureStdout();
  app->setup();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(app->themePreset, 1);
  // Green was stored but red is read: the preset's wave colour replaces the stored one.
  EXPECT_EQ(app->waveColorBytes.getHex(), 0xFF0000);
  EXPECT_FALSE(app->xOpen);
  EXPECT_TRUE(app->xClose);
  EXPECT_TRUE(app->colorVelocity);
  EXPECT_FLOAT_EQ(app->closedAlpha, 0.34f);
  EXPECT_EQ(app->panelColor.getHex(), 0x424242);
  const ImVec4* style = ImGui::GetStyle().Colors;
  EXPECT_EQ(hexOf(style[ImGuiCol_CheckMark]), 0x0353A4) << "the interface style is written after the preset";
  EXPECT_EQ(hexOf(style[ImGuiCol_SliderGrabActive]), 0xC6CAD2);

  app->setCGtheme();  // as the Graphics tab does when the preset is chosen
  EXPECT_EQ(hexOf(style[ImGuiCol_CheckMark]), 0x7F7F7F);
  EXPECT_EQ(hexOf(style[ImGuiCol_SliderGrabActive]), 0xBFBFBF);
  app->exit();
}
