// The About screen's mark-up ("^c", "^r") laid out from any text: every line, empty parts and stray
// carets included, gives pieces whose widths are the font's and whose positions are finite, and the link
// table never reaches past the lines there are.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "about_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // A font of fixed advance per byte, wider for the caret as a real font's glyph would be.
  const TextWidth width = [](const std::string& s) {
    float w = 0.0f;
    for (char c : s) w += c == '^' ? 9.0f : 7.0f;
    return w;
  };
  const int windowWidth = 1024 + static_cast<int>(size % 1741);
  const std::vector<AboutLine> lines = layOutAboutText(text, windowWidth, 60.0f, 14.6f, width);
  for (const AboutLine& line : lines) {
    for (const AboutPiece& piece : line.pieces) {
      if (!std::isfinite(piece.x) || piece.width != width(piece.text)) std::abort();
      if (piece.text.find("^c") != std::string::npos) std::abort();  // every "^c" is mark-up
    }
  }
  for (const AboutLink& link : aboutLinks(lines, 14.6f)) {
    if (!(link.left <= link.right && link.top < link.bottom)) std::abort();
    aboutLinkAt({link}, (link.left + link.right) / 2, (link.top + link.bottom) / 2);
  }
  return 0;
}
