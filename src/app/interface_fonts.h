#pragma once
// The interface library's fonts: the text font with the icon font's glyphs merged into it.

#include <string>
#include <vector>

// Adds both fonts to the interface library's atlas at sizes scaled by uiScale. A font file that is
// missing or does not read as a font is left out (the library would abort on it), and the library then
// falls back to its own font; what was left out is returned as messages for the user.
std::vector<std::string> addInterfaceFonts(int uiScale);
