#pragma once
// Sliders whose value stays inside their range also when the user types one (Ctrl+click turns a slider
// into a text field). The library clamps typed numbers itself with ImGuiSliderFlags_AlwaysClamp, but
// lets a typed "nan" through; such a value keeps the slider's previous one.

#include <imgui.h>

#include <algorithm>
#include <cmath>

// The slider's range, whichever way round it is drawn (a vertical slider may run from 1.5 down to 0.5).
inline bool keepInRange(float& value, float previous, float end1, float end2) {
  const float low = std::min(end1, end2), high = std::max(end1, end2);
  value = std::isnan(value) ? previous : std::clamp(value, low, high);
  return value != previous;
}

inline bool sliderFloatInRange(const char* label, float* value, float min, float max, const char* format) {
  const float previous = *value;
  ImGui::SliderFloat(label, value, min, max, format, ImGuiSliderFlags_AlwaysClamp);
  return keepInRange(*value, previous, min, max);
}

inline bool vSliderFloatInRange(const char* label, const ImVec2& size, float* value, float min, float max,
                                const char* format) {
  const float previous = *value;
  ImGui::VSliderFloat(label, size, value, min, max, format, ImGuiSliderFlags_AlwaysClamp);
  return keepInRange(*value, previous, min, max);
}
