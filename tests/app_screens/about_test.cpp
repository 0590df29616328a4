// The About screen: its mark-up placed and coloured as drawn, and its links where the text is drawn at
// every interface scale.

#include "about_text.h"
#include "ofAppRunner.h"
#include "cutgraph_version.h"
#include "screens_fixture.h"
#include "stand_in_browser.h"
#include "systemTextFont.h"

using ::testing::HasSubstr;

namespace {

// Ten pixels per byte: easy sums.
float tenPerByte(const std::string& text) { return 10.0f * static_cast<float>(text.size()); }

struct Piece {
  std::string text;
  float x;
  bool highlighted;
  bool operator==(const AboutPiece& p) const { return text == p.text && x == p.x && highlighted == p.highlighted; }
};

void expectPieces(const std::string& line, const std::vector<Piece>& expected) {
  const std::vector<AboutPiece> pieces = layOutMarkupLine(line, 1024, tenPerByte);
  ASSERT_EQ(pieces.size(), expected.size()) << line;
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(expected[i] == pieces[i]) << line << " piece " << i;
}

bool isRed(const ofFloatColor& c) { return c.r == 1.0f && c.g == 0.0f && c.b == 0.0f; }

}  // namespace

TEST(AboutMarkup, LinesAreCentredOnTheirTextAndHighlightedRunsFollowCaretCCaretR) {
  // No mark-up: centred on its own width.
  expectPieces("abcd", {{"abcd", 492.0f, false}});
  expectPieces("", {{"", 512.0f, false}});
  // 22 bytes, 3 carets: centred on 220 - 36 pixels.
  expectPieces("in ^c^rPractice ^cyour",
               {{"in ", 420.0f, false}, {"", 450.0f, true}, {"Practice ", 450.0f, true}, {"your", 540.0f, false}});
  // "^r" without "^c" is not mark-up; empty parts are kept and take no room.
  expectPieces("a^rb", {{"a^rb", 492.0f, false}});
  expectPieces("^c^c", {{"", 504.0f, false}, {"", 504.0f, false}, {"", 504.0f, false}});
  // An odd window width is halved towards zero.
  EXPECT_EQ(layOutMarkupLine("ab", 1331, tenPerByte).front().x, 655.0f);
}

TEST(AboutMarkup, TheTextHasTheVersionAndTheHighlightedWords) {
  const std::string text = aboutText("9.8.7");
  const std::vector<AboutLine> lines = layOutAboutText(text, 1024, 100.0f, 15.0f, tenPerByte);
  ASSERT_EQ(lines.size(), 21u);  // 20 lines, each ended by a line break
  EXPECT_EQ(lines[4].pieces.front().text, "Version 9.8.7");
  EXPECT_EQ(lines[2].pieces.front().text, "Cutgraph");
  EXPECT_FLOAT_EQ(lines[0].baseline, 100.0f);
  EXPECT_FLOAT_EQ(lines[19].baseline, 100.0f + 19 * 15.0f);
  std::vector<std::string> highlighted;
  for (const AboutLine& line : lines) {
    for (const AboutPiece& piece : line.pieces) {
      if (piece.highlighted && !piece.text.empty()) highlighted.push_back(piece.text);
    }
  }
  EXPECT_EQ(highlighted, (std::vector<std::string>{"Practice ", "visualize ", "analyze ", "D"}));
}

class AboutScreen : public ScreensFixture {
 protected:
  void TearDown() override {
    ofSetWindowShape(1024, 768);
    ScreensFixture::TearDown();
  }

  // The interface unit, font and window size of a screen of this scale.
  void useScale(int uiScale) {
    app->uiScale = uiScale;
    ASSERT_TRUE(app->font.load(systemTextFontPath(), uiScale, true, true, false, 0.3f, 0));
    ofSetWindowShape(uiScale * 1024 / 10, uiScale * 768 / 10);
  }

  // The About screen drawn once; what it drew.
  std::vector<ofRecordedDraw> drawAboutScreen() {
    recorder.emplace();
    app->drawAbout();
    return recorder->draws;
  }
};

TEST_F(AboutScreen, DrawsThePanelTheLogoAtHalfSizeBelowTheMenuBarAndTheTextInItsColours) {
  const std::vector<ofRecordedDraw> draws = drawAboutScreen();
  const std::vector<ofRecordedDraw> images = recorder->images();
  ASSERT_EQ(images.size(), 1u);
  const float logoHeight = app->logoImage.getHeight();
  EXPECT_FLOAT_EQ(images[0].width, app->logoImage.getWidth() / 2);
  EXPECT_FLOAT_EQ(images[0].height, logoHeight / 2);
  // The menu bar is drawn over the picture: the logo starts below it.
  const ImGuiWindow* menuBar = ImGuiDriver::window("##MainMenuBar");
  ASSERT_NE(menuBar, nullptr);
  EXPECT_GT(menuBar->Rect().Max.y, 10.0f);
  EXPECT_GE(images[0].y, menuBar->Rect().Max.y);

  const std::vector<ofRecordedDraw> texts = recorder->texts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front().text, "Presents:");
  EXPECT_FLOAT_EQ(texts.front().y, images[0].y + logoHeight / 2 + 20.0f);
  EXPECT_LT(texts.back().y, static_cast<float>(ofGetHeight()) - 1.3f * app->uiScale - 10.0f) << "inside the panel";
  int red = 0;
  bool versionShown = false;
  for (const ofRecordedDraw& text : texts) {
    if (isRed(text.color)) ++red;
    if (text.text == std::string("Version ") + cutgraphVersion()) versionShown = true;
    if (text.text == "Practice " || text.text == "visualize " || text.text == "analyze ") {
      EXPECT_TRUE(isRed(text.color)) << text.text;
    }
    if (text.text == "Cutgraph") {
      EXPECT_FLOAT_EQ(text.color.r, 0x40 / 255.0f);
    }
  }
  EXPECT_TRUE(versionShown);
  EXPECT_EQ(red, 4 + 4);  // the three words and the maker's letter, each after an empty highlighted piece
}

TEST_F(AboutScreen, LinksLieOverTheirTextAtEveryScaleAndOpenTheirPages) {
  StandInBrowser browser;
  for (int scale : {10, 13, 27}) {
    SCOPED_TRACE(scale);
    useScale(scale);
    const std::vector<AboutLink> links = aboutLinks(app->layOutAboutPage(), app->font.getLineHeight());
    ASSERT_EQ(links.size(), 5u);
    const std::vector<ofRecordedDraw> draws = drawAboutScreen();
    // Just above the maker's links, and far outside them: back to the main screen, no page.
    for (const auto& [x, y] : {std::pair<float, float>{links[4].left + 1, links[4].top - 2}, {5.0f, 5.0f}}) {
      app->appState = ofApp::kAboutScreen;
      app->aboutClicked(static_cast<int>(x), static_cast<int>(y));
      EXPECT_EQ(app->appState, ofApp::kMainScreen);
    }
    EXPECT_EQ(browser.takeAddresses(), std::vector<std::string>{}) << "a click beside the links opened a page";

    for (const AboutLink& link : links) {
      SCOPED_TRACE(link.url);
      // The link starts where a piece of text is drawn on a baseline inside it.
      bool overText = false;
      for (const ofRecordedDraw& text : recorder->texts()) {
        if (!text.text.empty() && text.x == link.left && text.y > link.top && text.y < link.bottom) overText = true;
      }
      EXPECT_TRUE(overText);
      EXPECT_LE(link.right, static_cast<float>(ofGetWidth()));

      app->appState = ofApp::kAboutScreen;
      app->aboutClicked(static_cast<int>((link.left + link.right) / 2), static_cast<int>((link.top + link.bottom) / 2));
      EXPECT_EQ(browser.takeAddresses(), std::vector<std::string>{link.url});
      EXPECT_EQ(app->appState, ofApp::kAboutScreen);
    }
  }
}
