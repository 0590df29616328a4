#pragma once
// Text drawn from a TrueType font file (FreeType). load renders the glyphs of the character set into
// one texture; drawString places them on a baseline, tinted by the current colour.

#include <string>
#include <utility>
#include <vector>

#include "ofTexture.h"

// Whether a font file can be handed to a rasteriser that trusts it (the interface library's aborts or
// reads past the end on a broken file): a regular file that FreeType opens as a TrueType or OpenType
// font, with the tables every rasteriser needs and a Unicode character map, and whose glyphs for every
// code point of `ranges` (pairs of first and last code point) that the font maps all load and are no
// larger than two ems. When not, `why` says what is wrong.
bool ofFontFileIsUsable(const std::string& path, const std::vector<std::pair<unsigned, unsigned>>& ranges,
                        std::string& why);

class ofTrueTypeFont {
 public:
  // size is in points at dpi dots per inch (0 means 96). The full character set is Latin-1 (U+0020 to
  // U+00FF), otherwise printable ASCII. Contours and simplification are not used: text is drawn from
  // the glyph texture only. False (and a logged reason) when the file cannot be read.
  bool load(const std::string& path, int size, bool antialiased = true, bool fullCharacterSet = true,
            bool makeContours = false, float simplifyAmt = 0.3f, int dpi = 0);
  bool isLoaded() const { return loaded_; }

  // text is UTF-8; characters outside the loaded set are skipped. (x, y) is the start of the baseline.
  void drawString(const std::string& text, float x, float y);
  // The distance the pen advances over text, in pixels.
  float stringWidth(const std::string& text) const;
  // Baseline to baseline.
  float getLineHeight() const { return lineHeight_; }

 private:
  struct Glyph {
    bool present = false;
    float advance = 0;
    int left = 0, top = 0, width = 0, height = 0;  // bitmap offset from the pen and size, pixels
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  };
  const Glyph* glyphFor(char32_t codePoint) const;

  bool loaded_ = false;
  float lineHeight_ = 0;
  std::vector<Glyph> glyphs_;  // indexed by code point
  ofTexture atlas_;
};
