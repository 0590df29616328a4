#pragma once
// The interface library's fonts: the text font with the icon font's glyphs merged into it.

// Adds both fonts to the interface library's atlas at sizes scaled by uiScale. A font file that is
// missing is logged and left out; the library then falls back to its own font.
void addInterfaceFonts(int uiScale);
