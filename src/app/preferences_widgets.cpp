/*
 * Implements the Preferences widgets on top of ImGui: the integer slider clamps through
 * ImGuiSliderFlags_AlwaysClamp, the float slider hands off to sliderFloatInRange, and the range
 * overloads narrow a SettingRange's ends before calling the plain sliders. The device list and its
 * preselection both count rows through shownNames, so they look at the same names.
 */
#include "preferences_widgets.h"

#include <imgui.h>

#include <algorithm>

#include "clamped_slider.h"

namespace preferences {

namespace {

// For example, a count of 5 with 3 names gives 3 rows, and a negative count gives none.
int shownNames(const std::vector<std::string>& names, int count) {
  return std::clamp(count, 0, static_cast<int>(names.size()));
}

bool nameOfRow(void* data, int row, const char** text) {
  *text = (*static_cast<const std::vector<std::string>*>(data))[static_cast<size_t>(row)].c_str();
  return true;
}

}  // namespace

void deviceCaption(const char* caption, bool noDevice) {
  ImGui::TextUnformatted(caption);
  if (!noDevice) return;
  ImGui::SameLine();
  ImGui::TextUnformatted(" NO DEVICE SELECTED!");
}

bool sliderInt(const char* label, int* value, int lowest, int highest) {
  return ImGui::SliderInt(label, value, lowest, highest, "%d", ImGuiSliderFlags_AlwaysClamp);
}

bool sliderFloat(const char* label, float* value, float lowest, float highest, const char* format) {
  return sliderFloatInRange(label, value, lowest, highest, format);
}

bool sliderInt(const char* label, int* value, const SettingRange& range) {
  // The casts truncate toward zero, so a range of 0.5 to 9.9 becomes 0 to 9.
  return sliderInt(label, value, static_cast<int>(range.lowest), static_cast<int>(range.highest));
}

bool sliderFloat(const char* label, float* value, const SettingRange& range, const char* format) {
  return sliderFloat(label, value, static_cast<float>(range.lowest), static_cast<float>(range.highest), format);
}

void tooltip(const char* text) {
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", text);
}

bool nameList(const char* label, int* current, const std::vector<std::string>& names, int count) {
  const int rows = shownNames(names, count);
  // The const_cast only fits the vector into ImGui's void* user data; nameOfRow reads it without
  // changing it.
  void* data = const_cast<std::vector<std::string>*>(&names);
  // Passing rows as the height shows the whole list at once, so it never scrolls.
  return ImGui::ListBox(label, current, &nameOfRow, data, rows, rows);
}

void preselectRow(bool& pending, int& current, const std::vector<std::string>& names, int count,
                  const std::string& chosen) {
  if (!pending) return;
  const int rows = shownNames(names, count);
  const auto found = std::find(names.begin(), names.begin() + rows, chosen);
  if (found == names.begin() + rows) return;
  current = static_cast<int>(found - names.begin());
  pending = false;
}

}  // namespace preferences
