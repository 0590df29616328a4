#include "ofTrueTypeFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <memory>

#include "ofDataPath.h"
#include "ofLog.h"
#include "ofRenderer.h"
#include "regularFile.h"

namespace {

constexpr int kAtlasWidth = 1024;
constexpr int kGlyphPadding = 1;  // keeps linear filtering from bleeding between glyphs
// Text glyphs are a few dozen pixels; a damaged font can claim a glyph wider than the atlas, or so many
// tall ones that the atlas would take gigabytes. A glyph beyond this side is drawn as empty space.
constexpr int kMaxGlyphSide = kAtlasWidth / 4;
// The check's bound for the same: a text or icon glyph is within an em or so. The interface library
// aborts on a glyph that does not fit its atlas.
constexpr int kMaxGlyphEms = 2;

// Code points of text; a malformed sequence becomes U+FFFD, which no loaded set holds.
std::vector<char32_t> decodeUtf8(const std::string& text) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    const int extra = lead < 0x80            ? 0
                      : (lead >> 5) == 0x06  ? 1
                      : (lead >> 4) == 0x0E  ? 2
                      : (lead >> 3) == 0x1E  ? 3
                                             : -1;  // continuation byte or invalid lead
    if (extra < 0 || i + size_t(extra) >= text.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    bool valid = true;
    for (int k = 1; k <= extra; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + size_t(k)]);
      if ((next & 0xC0) != 0x80) valid = false;
      cp = (cp << 6) | (next & 0x3F);
    }
    out.push_back(valid ? cp : 0xFFFD);
    i += valid ? size_t(extra) + 1 : 1;
  }
  return out;
}

// One glyph's coverage, a byte per pixel.
struct Coverage {
  std::vector<unsigned char> alpha;
  int width = 0, height = 0;
};

Coverage coverageOf(const FT_Bitmap& bitmap) {
  Coverage c;
  c.width = int(bitmap.width);
  c.height = int(bitmap.rows);
  c.alpha.resize(size_t(c.width) * size_t(c.height));
  for (int row = 0; row < c.height; ++row) {
    const unsigned char* line = bitmap.buffer + row * bitmap.pitch;
    for (int col = 0; col < c.width; ++col) {
      const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
      c.alpha[size_t(row) * size_t(c.width) + size_t(col)] =
          mono ? ((line[col / 8] >> (7 - col % 8)) & 1 ? 255 : 0) : line[col];
    }
  }
  return c;
}

struct FreeTypeDeleter {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};

using FreeTypeLibrary = std::unique_ptr<FT_LibraryRec_, FreeTypeDeleter>;
using FreeTypeFace = std::unique_ptr<FT_FaceRec_, FreeTypeDeleter>;

// `name` is a table's four-letter tag.
bool hasTable(FT_Face face, const char* name) {
  FT_ULong length = 0;
  const FT_ULong tag = FT_MAKE_TAG(name[0], name[1], name[2], name[3]);
  return FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) == 0 && length > 0;
}

std::string missingTable(FT_Face face) {
  for (const char* name : {"cmap", "head", "hhea", "hmtx", "maxp"}) {
    if (!hasTable(face, name)) return name;
  }
  const bool outlines = (hasTable(face, "loca") && hasTable(face, "glyf")) || hasTable(face, "CFF ");
  return outlines ? "" : "glyf";
}

}  // namespace

bool ofFontFileIsUsable(const std::string& path, const std::vector<std::pair<unsigned, unsigned>>& ranges,
                        std::string& why) {
  why = regularFileProblem(path);
  if (!why.empty()) return false;
  FT_Library rawLibrary = nullptr;
  if (FT_Init_FreeType(&rawLibrary) != 0) {
    why = "FreeType could not start";
    return false;
  }
  FreeTypeLibrary library(rawLibrary);
  FT_Face rawFace = nullptr;
  if (FT_New_Face(library.get(), path.c_str(), 0, &rawFace) != 0) {
    why = "not a font";
    return false;
  }
  FreeTypeFace face(rawFace);
  if (!FT_IS_SFNT(face.get()) || face->num_glyphs <= 0) {
    why = "not a TrueType or OpenType font";
    return false;
  }
  const std::string missing = missingTable(face.get());
  if (!missing.empty()) {
    why = "its " + missing + " table is missing or cut off";
    return false;
  }
  // Characters are looked up by Unicode code point; without such a map a rasteriser has nothing to show.
  if (FT_Select_Charmap(face.get(), FT_ENCODING_UNICODE) != 0) {
    why = "it has no Unicode character map";
    return false;
  }
  const FT_Pos largestGlyph = FT_Pos{kMaxGlyphEms} * std::max<FT_Pos>(face->units_per_EM, 1);
  for (const auto& [first, last] : ranges) {
    for (unsigned codePoint = first; codePoint <= last; ++codePoint) {
      const FT_UInt glyph = FT_Get_Char_Index(face.get(), codePoint);
      if (glyph == 0) continue;
      if (FT_Load_Glyph(face.get(), glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) {
        why = "the glyph of U+" + std::to_string(codePoint) + " cannot be read";
        return false;
      }
      // Unscaled, the metrics are in font units.
      const FT_Glyph_Metrics& metrics = face->glyph->metrics;
      if (metrics.width > largestGlyph || metrics.height > largestGlyph) {
        why = "the glyph of U+" + std::to_string(codePoint) + " is far larger than text";
        return false;
      }
    }
  }
  return true;
}

bool ofTrueTypeFont::load(const std::string& path, int size, bool antialiased, bool fullCharacterSet,
                          bool /*makeContours*/, float /*simplifyAmt*/, int dpi) {
  loaded_ = false;
  glyphs_.clear();
  atlas_.clear();
  if (dpi <= 0) dpi = 96;

  FT_Library rawLibrary = nullptr;
  if (FT_Init_FreeType(&rawLibrary) != 0) {
    ofLogError("ofTrueTypeFont") << "FreeType could not start";
    return false;
  }
  FreeTypeLibrary library(rawLibrary);
  FT_Face rawFace = nullptr;
  // Relative names are found in the data folder, as every data file of the program is.
  const std::string file = ofToDataPath(path);
  if (!isRegularFile(file) || FT_New_Face(library.get(), file.c_str(), 0, &rawFace) != 0) {
    ofLogError("ofTrueTypeFont") << "couldn't load font \"" << path << "\"";
    return false;
  }
  FreeTypeFace face(rawFace);
  if (size <= 0 || FT_Set_Char_Size(face.get(), size * 64, size * 64, FT_UInt(dpi), FT_UInt(dpi)) != 0) {
    ofLogError("ofTrueTypeFont") << "\"" << path << "\" has no glyphs at size " << size;
    return false;
  }
  lineHeight_ = float(face->size->metrics.height) / 64.0f;

  const char32_t last = fullCharacterSet ? 0xFF : 0x7E;
  glyphs_.resize(last + 1);
  std::vector<Coverage> coverages(last + 1);
  const FT_Int32 flags = FT_LOAD_RENDER | (antialiased ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO);
  for (char32_t cp = 0x20; cp <= last; ++cp) {
    if (cp >= 0x7F && cp <= 0x9F) continue;  // control characters
    const FT_UInt index = FT_Get_Char_Index(face.get(), cp);
    if (index == 0 || FT_Load_Glyph(face.get(), index, flags) != 0) continue;
    const FT_GlyphSlot slot = face->glyph;
    Glyph& glyph = glyphs_[cp];
    glyph.present = true;
    glyph.advance = float(slot->advance.x) / 64.0f;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    if (slot->bitmap.width <= kMaxGlyphSide && slot->bitmap.rows <= kMaxGlyphSide) {
      coverages[cp] = coverageOf(slot->bitmap);
    }
    glyph.width = coverages[cp].width;
    glyph.height = coverages[cp].height;
  }

  // Shelf packing: glyphs left to right, a new row when the width is used up.
  struct Place {
    int x, y;
  };
  std::vector<Place> places(last + 1, Place{0, 0});
  int x = kGlyphPadding, y = kGlyphPadding, rowHeight = 0;
  for (char32_t cp = 0; cp <= last; ++cp) {
    const Glyph& glyph = glyphs_[cp];
    if (glyph.width == 0 || glyph.height == 0) continue;
    if (x + glyph.width + kGlyphPadding > kAtlasWidth) {
      x = kGlyphPadding;
      y += rowHeight + kGlyphPadding;
      rowHeight = 0;
    }
    places[cp] = {x, y};
    x += glyph.width + kGlyphPadding;
    rowHeight = std::max(rowHeight, glyph.height);
  }
  const int atlasHeight = y + rowHeight + kGlyphPadding;

  std::vector<unsigned char> rgba(size_t(kAtlasWidth) * size_t(atlasHeight) * 4, 255);
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 0;
  for (char32_t cp = 0; cp <= last; ++cp) {
    Glyph& glyph = glyphs_[cp];
    if (glyph.width == 0 || glyph.height == 0) continue;
    const Place at = places[cp];
    for (int row = 0; row < glyph.height; ++row) {
      for (int col = 0; col < glyph.width; ++col) {
        const size_t pixel = (size_t(at.y + row) * kAtlasWidth + size_t(at.x + col)) * 4;
        rgba[pixel + 3] = coverages[cp].alpha[size_t(row) * size_t(glyph.width) + size_t(col)];
      }
    }
    glyph.u0 = float(at.x) / kAtlasWidth;
    glyph.v0 = float(at.y) / float(atlasHeight);
    glyph.u1 = float(at.x + glyph.width) / kAtlasWidth;
    glyph.v1 = float(at.y + glyph.height) / float(atlasHeight);
  }
  atlas_.setPixels(std::move(rgba), kAtlasWidth, atlasHeight);
  loaded_ = true;
  return true;
}

const ofTrueTypeFont::Glyph* ofTrueTypeFont::glyphFor(char32_t codePoint) const {
  if (codePoint >= glyphs_.size() || !glyphs_[codePoint].present) return nullptr;
  return &glyphs_[codePoint];
}

void ofTrueTypeFont::drawString(const std::string& text, float x, float y) {
  if (!loaded_) return;
  std::vector<ofTexturedQuad> quads;
  float pen = x;
  for (char32_t cp : decodeUtf8(text)) {
    const Glyph* glyph = glyphFor(cp);
    if (glyph == nullptr) continue;
    if (glyph->width > 0 && glyph->height > 0) {
      // Whole pixels keep the glyphs as sharp as they were rendered.
      const float left = std::round(pen + float(glyph->left));
      const float top = std::round(y - float(glyph->top));
      quads.push_back({left, top, left + float(glyph->width), top + float(glyph->height), glyph->u0, glyph->v0,
                       glyph->u1, glyph->v1});
    }
    pen += glyph->advance;
  }
  // The glyphs are coverage in the texture's alpha: text is always drawn blended, as the framework's
  // font does, and the blending in force is put back.
  ofRenderer& renderer = ofGetCurrentRenderer();
  const bool blending = renderer.getBlending();
  renderer.setBlending(true);
  renderer.drawText(text, x, y, atlas_, quads);
  renderer.setBlending(blending);
}

float ofTrueTypeFont::stringWidth(const std::string& text) const {
  float width = 0;
  for (char32_t cp : decodeUtf8(text)) {
    if (const Glyph* glyph = glyphFor(cp)) width += glyph->advance;
  }
  return width;
}
