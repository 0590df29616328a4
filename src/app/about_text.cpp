/*
 * Builds the About text, lays it out into pieces placed in window pixels, and finds the clickable
 * rectangles from that layout. layOutAboutText splits the text on newlines and passes each line to
 * layOutMarkupLine, which centres it and cuts it at the mark-up. aboutLinks then finds each spot
 * of kLinkSpots by line index and piece text, and aboutLinkAt tests a point against the result.
 * The spots depend on the exact line order of aboutText and on exact piece strings, so editing the
 * text means checking them.
 */
#include "about_text.h"

#include <algorithm>
#include <cmath>

#include "ofStringUtils.h"
#include "web_pages.h"

namespace {

// What a "^" is taken to add to a line's width when the line is centred.
constexpr float kMarkupPixelsPerCaret = 12.0f;

// Shared with aboutText so the drawn line and the link spot that matches it always hold the same
// string.
const char* const kNotationLine = "and Raymond Pirtle, to write down scratch patterns: dorvane.com/cutgraph/ttm";
const char* const kDrawingsAddress = "dorvane.com/cutgraph/drawings";

// Where the links stand in the text: the line, and the piece of it (null: the whole line).
struct LinkSpot {
  size_t line;
  // Compared for equality with a whole piece's text, so it must match a run exactly as the mark-up
  // cuts it, spaces included.
  const char* piece;
  const char* url;
};

// In the order a click tests them.
const LinkSpot kLinkSpots[] = {
    {13, nullptr, web_pages::kNotationMethod},
    {16, kDrawingsAddress, web_pages::kTurntablismDrawings},
    {19, "Facebook", web_pages::kMakerFacebook},
    {19, "Instagram", web_pages::kMakerInstagram},
    {19, "dorvane.com", web_pages::kMakerSite},
};

}  // namespace

std::string aboutText(const std::string& version) {
  return std::string("Presents:\n") +
         "\n"
         "Cutgraph\n"
         "\n"
         "Version " + version + "\n"
         "\n"
         "This software allows you to visualize your 'turntablist' movements (typically vinyl and x-fader) \n"
         "in real-time. ^c^rPractice ^cyour cuts > ^c^rvisualize ^cthem > ^c^ranalyze ^cand understand where to "
         "improve!\n"
         "\n"
         "By using this software you agree to its terms of use:\n"
         "it is for your own practice and teaching, not to be sold or built into other products.\n"
         "\n"
         "We recommend TTM, the Turntablist Transcription Methodology by John Carluccio, Ethan Imboden\n" +
         kNotationLine + "\n"
         "\n"
         "Other visualization initiatives are well worth a look too, such as these turntablism drawings:\n" +
         kDrawingsAddress + "\n"
         "\n"
         "\n"
         "Made by ^c^rD^corvane, 2020-2026.   ^cdorvane.com^c   ^cFacebook^c   ^cInstagram\n";
}

std::vector<AboutPiece> layOutMarkupLine(const std::string& line, int windowWidth, const TextWidth& width) {
  // Integer halving first: a 801-pixel window centres on 400.
  const float centre = static_cast<float>(windowWidth / 2);
  const float lineWidth = width(line);
  if (!ofIsStringInString(line, "^c")) return {{line, centre - lineWidth * 0.5f, lineWidth, false}};

  // Example: "x ^c^rY^cz" has three carets, so 36 pixels are taken off the measured width before
  // centring.
  const float markupWidth = kMarkupPixelsPerCaret * static_cast<float>(std::count(line.begin(), line.end(), '^'));
  const float start = centre - (lineWidth - markupWidth) * 0.5f;
  std::vector<AboutPiece> pieces;
  int markupX = 0;
  // Pieces follow one another left to right; each advance is truncated to whole pixels, so a long
  // line drifts slightly left of its measured end.
  const auto place = [&](const std::string& text, bool highlighted) {
    const float pieceWidth = width(text);
    pieces.push_back({text, start + static_cast<float>(markupX), pieceWidth, highlighted});
    markupX += static_cast<int>(pieceWidth);
  };
  for (const std::string& part : ofSplitString(line, "^c")) {
    if (!ofIsStringInString(part, "^r")) {
      place(part, false);
      continue;
    }
    // A run "^rY" splits into an empty piece and "Y", both highlighted; the empty one measures
    // zero and moves nothing.
    for (const std::string& piece : ofSplitString(part, "^r")) place(piece, true);
  }
  return pieces;
}

std::vector<AboutLine> layOutAboutText(const std::string& text, int windowWidth, float firstBaseline,
                                       float lineHeight, const TextWidth& width) {
  std::vector<AboutLine> lines;
  float baseline = firstBaseline;
  // The text ends in "\n", so the last line is empty and still takes a baseline.
  for (const std::string& line : ofSplitString(text, "\n")) {
    lines.push_back({baseline, layOutMarkupLine(line, windowWidth, width)});
    baseline += lineHeight;
  }
  return lines;
}

std::vector<AboutLink> aboutLinks(const std::vector<AboutLine>& lines, float lineHeight) {
  std::vector<AboutLink> links;
  for (const LinkSpot& spot : kLinkSpots) {
    if (spot.line >= lines.size()) continue;
    const AboutLine& line = lines[spot.line];
    // Start inverted, so a spot whose piece is not on its line leaves left above right and adds no
    // link.
    float left = INFINITY, right = -INFINITY;
    for (const AboutPiece& piece : line.pieces) {
      if (spot.piece != nullptr && piece.text != spot.piece) continue;
      left = std::min(left, piece.x);
      right = std::max(right, piece.x + piece.width);
    }
    if (left > right) continue;
    links.push_back({left, line.baseline - 0.75f * lineHeight, right, line.baseline + 0.25f * lineHeight, spot.url});
  }
  return links;
}

// The pointer refers into `links` and is only valid while that vector lives and is unchanged.
const AboutLink* aboutLinkAt(const std::vector<AboutLink>& links, float x, float y) {
  for (const AboutLink& link : links) {
    if (x >= link.left && x <= link.right && y >= link.top && y <= link.bottom) return &link;
  }
  return nullptr;
}
