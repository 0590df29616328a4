#pragma once
// The part of the session history one frame draws, copied in one go from one view of the history so
// that the curve, the grid and the marks see the same entries while the audio thread keeps appending.

#include <algorithm>
#include <cmath>
#include <vector>

struct CurveWindow {
  int historySize = 0;     // entries of the position queue at the copy
  int visibleSamples = 0;  // the view width in entries at the copy
  int scroll = 0;          // entries the view lies back from the newest, at the copy
  int first = 0;           // history index of the first copied entry (the one left of the view, if any)
  std::vector<float> positions;
  std::vector<int> xfader;
  std::vector<float> velocities;
  // In step with the others; a value that is not a number (a damaged session file) draws no line.
  std::vector<float> beatGrid;

  // The history indices the view spans, [begin, end); a view scrolled back far enough reaches before
  // the oldest entry, so begin may be negative.
  int viewBegin() const { return historySize - visibleSamples - scroll; }
  int viewEnd() const { return historySize - scroll; }
  // The entries that lie inside the view, [begin, end): what is drawn. The part of the view before the
  // oldest entry stays blank, and the rest is drawn where it stands in the view.
  int drawnBegin() const { return std::clamp(viewBegin(), 0, historySize); }
  int drawnEnd() const { return std::clamp(viewEnd(), 0, historySize); }
  bool viewIsEmpty() const { return drawnBegin() >= drawnEnd(); }

  float position(int index) const { return positions[offset(index)]; }
  int crossfader(int index) const { return xfader[offset(index)]; }
  float velocity(int index) const { return velocities[offset(index)]; }
  float beat(int index) const { return beatGrid[offset(index)]; }
  bool hasBeat(int index) const { return index >= first && !std::isnan(beat(index)); }

 private:
  size_t offset(int index) const { return static_cast<size_t>(index - first); }
};

// Where a history entry lands in the curve frame for one frame's drawing: x from the history index,
// y from the position value, and the band outside which points fade out and get no marks.
struct CurveFrame {
  int firstVisible = 0;
  int scroll = 0;
  float xScale = 1.0f;  // history entries per pixel
  float baseline = 0.0f;
  float rangeMin = -1.0f, rangeMax = 1.0f;
  int padding = 0;
  float divisor = 5.6f;  // position units per pixel in fixed scaling
  bool autoScale = true;
  float bandMargin = 0.0f;

  float x(int index) const { return static_cast<float>(index - firstVisible + scroll) / xScale; }
  // For a drawable value.
  int y(float value) const;
  bool insideBand(int y) const { return !(y < -bandMargin || y > baseline + bandMargin); }

  // Whether a position can take part in the drawing: finite and within int's range, in which the
  // vertical range is kept. Anything else (a NaN or infinity from a damaged session file, say) neither
  // stretches the range nor gets a point or a mark, so the rest of the window still shows.
  static bool drawable(float value) { return std::isfinite(value) && std::fabs(value) < kIntRangeEnd; }
  static constexpr float kIntRangeEnd = 2147483648.0f;  // 2^31
};

// A float as an int without undefined behaviour: NaN gives 0, values beyond int's range its nearest end.
inline int saturatedInt(float value) {
  if (std::isnan(value)) return 0;
  if (value >= CurveFrame::kIntRangeEnd) return 2147483647;
  if (value <= -CurveFrame::kIntRangeEnd) return -2147483647 - 1;
  return static_cast<int>(value);
}
