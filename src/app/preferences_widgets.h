#pragma once
// The widgets every Preferences tab is made of. Sliders keep a value typed into them (Ctrl+click turns
// a slider into a text field) within their range, as dragging does, so no member a tab binds ever
// holds a value its readers are not ready for. Main thread, inside a frame of the interface.

#include <string>
#include <vector>

#include "settings_keys.h"

namespace preferences {

// A section's caption, followed on its line by " NO DEVICE SELECTED!" while `noDevice`.
void deviceCaption(const char* caption, bool noDevice);
bool sliderInt(const char* label, int* value, int lowest, int highest);
bool sliderFloat(const char* label, float* value, float lowest, float highest, const char* format = "%.2f");
// A slider of a member the settings file holds, between the ends of its key's range.
bool sliderInt(const char* label, int* value, const SettingRange& range);
bool sliderFloat(const char* label, float* value, const SettingRange& range, const char* format = "%.2f");
// The tooltip of the item just drawn, while it is hovered. The text is shown as it stands.
void tooltip(const char* text);
// A list showing its first `count` names (never more than it has), all rows high. Whether a row was
// clicked, also the row already chosen.
bool nameList(const char* label, int* current, const std::vector<std::string>& names, int count);
// While `pending`, the first of the first `count` names equal to `chosen` becomes the current row and
// ends the search; without one the search runs again at the next frame.
void preselectRow(bool& pending, int& current, const std::vector<std::string>& names, int count,
                  const std::string& chosen);

}  // namespace preferences
