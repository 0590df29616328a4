#pragma once
// The About screen's text and its mark-up, as plain records and pure functions.
//
// Mark-up within a line: "^c" ends a coloured run and starts the next; a run that begins with "^r" is
// highlighted. So text between "^c^r" and the next "^c" is drawn in the highlight colour. A line with
// mark-up is centred on its width less 12 pixels per "^"; a line without "^c" is centred as it stands.

#include <functional>
#include <string>
#include <vector>

// The width in pixels the font gives a text.
using TextWidth = std::function<float(const std::string&)>;

struct AboutPiece {
  std::string text;
  float x = 0.0f;      // start of the baseline, window pixels
  float width = 0.0f;  // as the font measures it
  bool highlighted = false;
};

struct AboutLine {
  float baseline = 0.0f;  // window pixels
  std::vector<AboutPiece> pieces;
};

// A rectangle of the About screen that opens a page, bounds inclusive, window pixels.
struct AboutLink {
  float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
  const char* url = nullptr;
};

// The About text, its lines each ended by "\n", showing this build's version.
std::string aboutText(const std::string& version);

// The pieces of one line in drawing order, placed in a window `windowWidth` pixels wide.
std::vector<AboutPiece> layOutMarkupLine(const std::string& line, int windowWidth, const TextWidth& width);

// Every line of `text`, empty ones included, with the first baseline at `firstBaseline` and one
// `lineHeight` between baselines.
std::vector<AboutLine> layOutAboutText(const std::string& text, int windowWidth, float firstBaseline,
                                       float lineHeight, const TextWidth& width);

// The links over what layOutAboutText placed, in the order a click tests them: each spans its text
// from a quarter of the line height below the baseline to three quarters above it.
std::vector<AboutLink> aboutLinks(const std::vector<AboutLine>& lines, float lineHeight);

// The first link containing (x, y); null when none does.
const AboutLink* aboutLinkAt(const std::vector<AboutLink>& links, float x, float y);
