// Fonts and images loaded from files and drawn into a recorder.
#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ofDrawRecorder.h"
#include "ofImage.h"
#include "ofTrueTypeFont.h"
#include "systemTextFont.h"
#include "temporary_folder.h"

namespace {

namespace fs = std::filesystem;

// Writes a 6 by 4 RGB PNG of one uniform value with an upper-case extension, using a row stride of
// 6 × 3 = 18 bytes. It also writes a text file under a .png name.
TEST(ImageTest, LoadsDrawsAndReportsMissingOrBrokenFiles) {
  const TemporaryFolder dir;
  const std::string png = dir.file("picture.PNG");
  std::vector<unsigned char> rgb(6 * 4 * 3, 200);
  ASSERT_NE(stbi_write_png(png.c_str(), 6, 4, 3, rgb.data(), 6 * 3), 0);
  std::ofstream(dir.file("broken.png")) << "not a picture";

  ofImage image;
  EXPECT_FALSE(image.isAllocated());
  ASSERT_TRUE(image.load(png));
  EXPECT_TRUE(image.isAllocated());
  EXPECT_EQ(image.getWidth(), 6);
  EXPECT_EQ(image.getHeight(), 4);

  // The recorder captures draws made while it exists. The first draw uses the image's own 6 by 4
  // size; the second uses the explicit 60 by 40.
  ofDrawRecorder recorder;
  image.draw(10, 20);
  image.draw(1, 2, 60, 40);
  const auto images = recorder.images();
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0].x, 10);
  EXPECT_EQ(images[0].y, 20);
  EXPECT_EQ(images[0].width, 6);
  EXPECT_EQ(images[0].height, 4);
  EXPECT_EQ(images[1].width, 60);
  EXPECT_EQ(images[1].height, 40);

  // A FIFO under an image's name would block the reader for ever.
  ASSERT_EQ(mkfifo(dir.file("fifo.png").c_str(), 0600), 0);
  // Each failed load must also drop the 6 by 4 picture loaded earlier: the image is no longer
  // allocated and its width is 0.
  for (const std::string& bad : {dir.file("missing.png"), dir.file("broken.png"),
                                 dir.file("fifo.png")}) {
    EXPECT_FALSE(image.load(bad)) << bad;
    EXPECT_FALSE(image.isAllocated()) << bad;
    EXPECT_EQ(image.getWidth(), 0) << bad;
  }
  image.draw(0, 0);
  EXPECT_EQ(recorder.images().size(), 2u);  // an empty image draws nothing
}

// Passes only where a Liberation Sans file is installed.
TEST(SystemTextFontTest, FindsLiberationSansOrFallsBack) {
  const std::string found = systemTextFontPath();
  EXPECT_TRUE(fs::is_regular_file(found)) << found;
  EXPECT_NE(found.find("LiberationSans"), std::string::npos) << found;

  // Without fc-match on the PATH the fixed path is the answer.
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  // A PATH that cannot hold fc-match forces the fallback. The old PATH is restored before
  // checking, so later code sees it unchanged.
  setenv("PATH", "/nonexistent", 1);
  const std::string fallback = systemTextFontPath();
  setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(fallback, "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf");
}

// Loads a size-10 font before each test. Its fourth argument is true, unlike the ascii font below,
// which passes false and so loses the full character set.
class FontTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(font.load(systemTextFontPath(), 10, true, true, false, 0.3f, 0)); }
  ofTrueTypeFont font;
};

TEST_F(FontTest, WidthsAddUpAndGrowWithTheSize) {
  EXPECT_TRUE(font.isLoaded());
  EXPECT_EQ(font.stringWidth(""), 0);
  EXPECT_GT(font.stringWidth("a"), 0);
  // The width of a string must equal, to float precision, the sum of the widths of its two pieces.
  EXPECT_FLOAT_EQ(font.stringWidth("MIDI channel: 5"), font.stringWidth("MIDI channel: ") + font.stringWidth("5"));
  EXPECT_GT(font.getLineHeight(), font.stringWidth("a"));

  ofTrueTypeFont large;
  ASSERT_TRUE(large.load(systemTextFontPath(), 20));
  // Size 20 against size 10 must roughly double both string width and line height, within 0.15 of
  // a ratio of 2.
  EXPECT_NEAR(large.stringWidth("Practice visualize analyze") / font.stringWidth("Practice visualize analyze"), 2,
              0.15);
  EXPECT_NEAR(large.getLineHeight() / font.getLineHeight(), 2, 0.15);
}

TEST_F(FontTest, CharacterSetDecidesWhatIsDrawn) {
  EXPECT_GT(font.stringWidth("\xC3\xA9"), 0);  // U+00E9 is in the full set
  ofTrueTypeFont ascii;
  ASSERT_TRUE(ascii.load(systemTextFontPath(), 10, true, false));
  // With the full character set off, the two-byte UTF-8 sequence draws with zero width.
  EXPECT_EQ(ascii.stringWidth("\xC3\xA9"), 0);
  EXPECT_EQ(ascii.stringWidth("a\xC3"), ascii.stringWidth("a"));  // a broken sequence is skipped
}

TEST_F(FontTest, DrawStringRecordsTextOnItsBaseline) {
  ofDrawRecorder recorder;
  // Recorded at exactly (12, 34), the point passed as the baseline.
  font.drawString("Cutgraph", 12, 34);
  const auto texts = recorder.texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "Cutgraph");
  EXPECT_EQ(texts[0].x, 12);
  EXPECT_EQ(texts[0].y, 34);

  // The glyphs' edges are alpha: text is blended also where blending is off, which stays off.
  recorder.setBlending(false);
  font.drawString("blended", 0, 0);
  EXPECT_TRUE(recorder.texts().back().blending);
  EXPECT_FALSE(recorder.getBlending());
}

// A failed load must leave the font inert: drawString records no draw, and every width is 0.
TEST(FontLoadTest, AMissingFileLeavesTheFontUnloaded) {
  ofTrueTypeFont font;
  EXPECT_FALSE(font.load("/nonexistent/arial.ttf", 10));
  EXPECT_FALSE(font.isLoaded());
  ofDrawRecorder recorder;
  font.drawString("nothing", 0, 0);
  EXPECT_TRUE(recorder.draws.empty());
  EXPECT_EQ(font.stringWidth("nothing"), 0);
}

// The interface library aborts, or reads past the end, on a font file it cannot parse: only fonts that
// pass this check reach it.
TEST(FontFileCheck, OnlyWholeFontsPass) {
  // Reads the whole system font, then builds five broken variants: empty, the first 3000 bytes,
  // the first half, every seventh byte flipped by XOR, and plain text.
  const TemporaryFolder dir;
  std::ifstream in(systemTextFontPath(), std::ios::binary);
  const std::string font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The font must exceed 10000 bytes, so that the 3000-byte cut and the half cut are really
  // partial files.
  ASSERT_GT(font.size(), 10000u);
  std::string scrambled = font;
  for (size_t i = 0; i < scrambled.size(); i += 7) scrambled[i] = static_cast<char>(scrambled[i] ^ 0x5A);
  const struct {
    const char* name;
    std::string contents;
  } broken[] = {
      {"empty.ttf", ""},
      {"header-only.ttf", font.substr(0, 3000)},
      {"half.ttf", font.substr(0, font.size() / 2)},
      {"scrambled.ttf", scrambled},
      {"text.ttf", "not a font at all"},
  };
  // The check is asked about the glyph range 0x20 to 0xFF.
  const std::vector<std::pair<unsigned, unsigned>> ranges = {{0x20, 0xFF}};
  std::string why;
  EXPECT_TRUE(ofFontFileIsUsable(systemTextFontPath(), ranges, why)) << why;
  for (const auto& b : broken) {
    std::ofstream(dir.file(b.name), std::ios::binary) << b.contents;
    // Cleared on each pass, so every failure has to give its own reason.
    why.clear();
    EXPECT_FALSE(ofFontFileIsUsable(dir.file(b.name), ranges, why)) << b.name;
    EXPECT_FALSE(why.empty()) << b.name;
  }
  // A FIFO and a missing file each get a specific reason. Loading from the FIFO must also fail
  // rather than block.
  ASSERT_EQ(mkfifo(dir.file("fifo.ttf").c_str(), 0600), 0);
  EXPECT_FALSE(ofFontFileIsUsable(dir.file("fifo.ttf"), ranges, why));
  EXPECT_EQ(why, "not a regular file");
  EXPECT_FALSE(ofFontFileIsUsable(dir.file("missing.ttf"), ranges, why));
  EXPECT_EQ(why, "the file is missing");
  ofTrueTypeFont loaded;
  EXPECT_FALSE(loaded.load(dir.file("fifo.ttf"), 10));
}

}  // namespace
