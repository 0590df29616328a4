#pragma once
// The interface library's fonts: the text font with the icon font's glyphs merged into it.

#include <string>
#include <vector>

// The two font files, and for each whether it can be used: a file that is missing or does not read as
// a font would make the library abort. Any thread (FreeType loads every glyph the atlas will ask for,
// which start-up does while the window opens).
struct InterfaceFontFiles {
  std::string textFont, iconFont;
  // Empty when the font can be used, else the message for the user. The icon font is merged into the
  // text font, so without a usable text font it is not checked and left out as well.
  std::string textProblem, iconProblem;
};
InterfaceFontFiles checkInterfaceFonts(const std::string& textFont);

// Adds both fonts to the interface library's atlas at sizes scaled by uiScale. A font the check
// refused is left out, and the library then falls back to its own font; what was left out is returned
// as messages for the user.
std::vector<std::string> addInterfaceFonts(int uiScale, const InterfaceFontFiles& fonts);
