#pragma once
// The session controls bar's buttons by label: a glyph of the icon font merged into the interface
// font, as UTF-8, and after "##" a name that gives the button its own id whatever glyph it shows.

namespace sessionBarItems {

constexpr const char* kPause = "\uF04C##pause";
constexpr const char* kPlay = "\uF04B##play";
constexpr const char* kStop = "\uF04D##stop";
constexpr const char* kStepBack = "\uF048##stepBack";
constexpr const char* kStepForward = "\uF051##stepForward";
constexpr const char* kRecord = "\uF51F##record";
constexpr const char* kClear = "\uF2D3##clear";
constexpr const char* kBeatMode = "\uF0C7##beatMode";
constexpr const char* kCueMode = "\uF03C##cueMode";

// The bar's window keeps this id whatever session name its title carries.
constexpr const char* kWindowId = "###session";

}  // namespace sessionBarItems
