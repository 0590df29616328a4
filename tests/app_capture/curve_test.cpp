// The movement curve as drawn through the recording renderer: vertex positions in both scalings,
// colours by crossfader and speed, the band fade, the beat grid and the empty cases.

#include <algorithm>
#include <cmath>
#include <limits>

#include "capture_fixture.h"

namespace {

class Curve : public CaptureFixture {
 protected:
  void SetUp() override {
    CaptureFixture::SetUp();
    useOnePixelPerEntry();
    app->paused = false;  // no play marker
  }

  // A history of n entries whose newest 984 (the view) hold these positions.
  void setView(const std::vector<float>& view, int crossfader = 127) {
    std::vector<float> positions(1000, 0.0f);
    positions.insert(positions.end(), view.begin(), view.end());
    setHistory(positions, std::vector<int>(positions.size(), crossfader));
  }

  float yOf(const ofRecordedDraw& strip, size_t k) const { return strip.vertices[k].y - kTop; }
};

bool sameColour(const ofFloatColor& a, const ofFloatColor& b) {
  return std::fabs(a.r - b.r) < 1e-3f && std::fabs(a.g - b.g) < 1e-3f && std::fabs(a.b - b.b) < 1e-3f &&
         std::fabs(a.a - b.a) < 1e-3f;
}

}  // namespace

TEST_F(Curve, AnAllZeroHistoryIsAFlatLineAtHalfTheBaselineInBothScalings) {
  for (bool autoScale : {true, false}) {
    app->vertScalingAuto = autoScale;
    ofDrawRecorder recorder;
    drawScreen(recorder);
    const ofRecordedDraw* strip = curveStripIn(recorder);
    ASSERT_NE(strip, nullptr);
    ASSERT_EQ(strip->vertices.size(), 984u);
    for (size_t k = 0; k < strip->vertices.size(); ++k) {
      ASSERT_EQ(strip->vertices[k].x, kLeft + static_cast<float>(k)) << "one entry per pixel";
      ASSERT_EQ(yOf(*strip, k), std::trunc(kBaseline * 0.5f));
    }
    EXPECT_EQ(app->rangeMinInt, -1);
    EXPECT_EQ(app->rangeMaxInt, 1);
  }
}

TEST_F(Curve, AutomaticScalingFitsTheRangeWithItsPadding) {
  // Values 0 to 100 across the view: compression 0 fills the height, 3 the middle quarter.
  std::vector<float> view(984);
  for (size_t k = 0; k < view.size(); ++k) view[k] = static_cast<float>(k * 100 / 983);
  setView(view);
  struct Case {
    float compress;
    float yOfZero, yOfHundred;
  };
  const Case cases[] = {
      {0.0f, std::trunc(kBaseline), 0.0f},
      {3.0f, std::trunc(kBaseline * 250 / 400), std::trunc(kBaseline * 150 / 400)},
  };
  for (const Case& c : cases) {
    app->vertCompress = c.compress;
    ofDrawRecorder recorder;
    drawScreen(recorder);
    const ofRecordedDraw* strip = curveStripIn(recorder);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(yOf(*strip, 0), c.yOfZero) << "compression " << c.compress;
    EXPECT_EQ(yOf(*strip, 983), c.yOfHundred) << "compression " << c.compress;
  }
}

TEST_F(Curve, FixedScalingCentresTheRangeAtHalfTheBaseline) {
  app->vertScalingAuto = false;
  std::vector<float> view(984, 56.0f);
  view[0] = 0.0f;
  view[1] = 112.0f;
  setView(view);
  ofDrawRecorder recorder;
  drawScreen(recorder);
  const ofRecordedDraw* strip = curveStripIn(recorder);
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(yOf(*strip, 0), std::trunc(kBaseline * 0.5f + 56.0f / 5.6f));
  EXPECT_EQ(yOf(*strip, 1), std::trunc(kBaseline * 0.5f - 56.0f / 5.6f));
  EXPECT_EQ(yOf(*strip, 500), std::trunc(kBaseline * 0.5f));
}

TEST_F(Curve, PointsTakeTheWaveOrClosedColourByTheCrossfader) {
  app->waveColorBytes = ofColor(255, 0, 0);
  app->closedFollowsWave = false;
  app->closedColor = ofColor(0, 0, 255);
  app->closedAlpha = 0.25f;
  std::vector<int> crossfader(1984, 127);
  for (size_t i = 1500; i < 1600; ++i) crossfader[i] = 0;
  setHistory(std::vector<float>(1984, 0.0f), crossfader);
  const ofFloatColor wave(1, 0, 0, 1), closed(0, 0, 1, 0.25f);

  struct Case {
    bool cutsActive, invert;
    ofFloatColor atOpen, atClosed;
  };
  const Case cases[] = {
      {false, false, wave, wave},
      {true, false, wave, closed},
      {true, true, closed, wave},
  };
  for (const Case& c : cases) {
    app->xfaderCutsActive = c.cutsActive;
    app->invertCuts = c.invert;
    ofDrawRecorder recorder;
    drawScreen(recorder);
    const ofRecordedDraw* strip = curveStripIn(recorder);
    ASSERT_NE(strip, nullptr);
    // History index 1500 is the view's point 500.
    EXPECT_TRUE(sameColour(strip->vertices[400].color, c.atOpen)) << c.cutsActive << c.invert;
    EXPECT_TRUE(sameColour(strip->vertices[550].color, c.atClosed)) << c.cutsActive << c.invert;
  }
}

TEST_F(Curve, VelocityShiftsTheHueWithoutChangingTheStoredColours) {
  app->colorVelocity = true;
  app->baseHue = 240.0f;
  app->waveColorBytes = ofColor::fromHsb(240, 200, 255);
  app->closedFollowsWave = false;
  app->closedColor = ofColor::fromHsb(10, 200, 255);
  app->invertClosed = false;
  const ofColor storedWave = app->waveColorBytes;
  const ofColor storedClosed = app->closedColor;
  setView(std::vector<float>(984, 0.0f));
  {
    const size_t n = app->velocityData.size();
    for (size_t i = 0; i < n; ++i) app->velocityData.set(i, 0.0f);
    app->velocityData.set(n - 3, 2.5f);
    app->velocityData.set(n - 2, -7.0f);
  }
  ofDrawRecorder recorder;
  drawScreen(recorder);
  const ofRecordedDraw* strip = curveStripIn(recorder);
  ASSERT_NE(strip, nullptr);

  auto expected = [&](int hue) {
    ofColor c = storedWave;
    c.setHue(static_cast<float>(hue));
    return ofFloatColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f);
  };
  EXPECT_TRUE(sameColour(strip->vertices[981].color, expected(240 + 21)));
  EXPECT_TRUE(sameColour(strip->vertices[982].color, expected((240 + 42) % 255))) << "hue 27";
  EXPECT_TRUE(sameColour(strip->vertices[983].color, expected(240)));
  EXPECT_EQ(app->waveColorBytes, storedWave);
  EXPECT_EQ(app->closedColor, storedClosed);
}

TEST_F(Curve, PointsOutsideTheBandFadeTheStripOutAndBackIn) {
  app->vertScalingAuto = false;
  app->waveColorBytes = ofColor(0, 255, 0);
  std::vector<float> view(984, 0.0f);
  view[100] = -100000.0f;  // a single point far below
  view[200] = view[201] = view[202] = 100000.0f;  // a run far above
  setView(view);
  ofDrawRecorder recorder;
  drawScreen(recorder);
  const ofRecordedDraw* strip = curveStripIn(recorder);
  ASSERT_NE(strip, nullptr);
  const ofFloatColor wave(0, 1, 0, 1), clear(0, 0, 0, 0);
  struct Case {
    size_t point;
    ofFloatColor colour;
  };
  const Case cases[] = {
      {100, wave}, {101, wave},                // a lone point keeps the colour before it
      {200, wave}, {201, clear}, {202, clear},  // a run fades after its first point
      {203, wave},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(sameColour(strip->vertices[c.point].color, c.colour)) << "point " << c.point;
  }
}

TEST_F(Curve, TheBeatGridDrawsBarLinesWithSerifsAndPlainBeatLines) {
  app->barLineColor = ofColor(255, 0, 0);
  app->beatLineColor = ofColor(0, 0, 255);
  // 1984 entries, the grid in step with the others.
  std::vector<float> grid(1984, 4.0f);
  for (size_t g = 1384; g < grid.size(); ++g) grid[g] = 1.0f;   // 4 -> 1
  for (size_t g = 1484; g < grid.size(); ++g) grid[g] = 2.0f;   // 1 -> 2
  for (size_t g = 1584; g < grid.size(); ++g) grid[g] = 0.0f;   // 2 -> 0
  setHistory(std::vector<float>(1984, 0.0f), std::vector<int>(1984, 127), grid);
  ofDrawRecorder recorder;
  drawScreen(recorder);

  const std::vector<DrawnLine> lines = linesIn(recorder);
  ASSERT_EQ(lines.size(), 4u) << "a bar line with two serifs and one beat line";
  const float bar = kLeft + 384, beat = kLeft + 484, bottom = kTop + std::trunc(kBaseline);
  EXPECT_EQ(lines[0].x1, bar);
  EXPECT_EQ(lines[0].y1, kTop);
  EXPECT_EQ(lines[0].y2, bottom);
  EXPECT_TRUE(sameColour(lines[0].color, ofFloatColor(1, 0, 0, 1)));
  EXPECT_EQ(lines[1].x1, bar - 2);
  EXPECT_EQ(lines[1].x2, bar + 2);
  EXPECT_EQ(lines[1].y1, kTop);
  EXPECT_EQ(lines[2].y1, bottom);
  EXPECT_EQ(lines[3].x1, beat);
  EXPECT_TRUE(sameColour(lines[3].color, ofFloatColor(0, 0, 1, 1)));
}

TEST_F(Curve, NothingIsDrawnInTheCurveAreaWhenTheViewHasNoEntries) {
  struct Case {
    const char* what;
    int layout, scroll;
    size_t draws;  // the clear, then the panels
  };
  const Case cases[] = {
      {"a layout that does not exist", 0, 0, 1},
      {"another one", 4, 0, 1},
      {"scrolled back past the oldest entry", 2, 9000, 2},
  };
  for (const Case& c : cases) {
    app->layout = c.layout;
    app->scrollOffset = c.scroll;
    ofDrawRecorder recorder;
    drawScreen(recorder);
    EXPECT_EQ(recorder.draws.size(), c.draws) << c.what;
    EXPECT_EQ(app->rangeMinInt, -1) << c.what;
    EXPECT_EQ(app->drawWidth, 984) << c.what << ": the session bar still takes the width";
  }
  app->scrollOffset = 30;
  ofDrawRecorder recorder;
  drawScreen(recorder);
  EXPECT_NE(curveStripIn(recorder), nullptr) << "scrolling forward brings the curve back";
}

TEST(CurveWindowRange, AViewReachingBeforeTheOldestEntryDrawsTheEntriesInsideIt) {
  struct Case {
    int historySize, visible, scroll;
    int drawnBegin, drawnEnd;
  };
  const Case cases[] = {
      {1984, 984, 0, 1000, 1984},     // the newest entries
      {1984, 984, 1000, 0, 984},      // the view's left edge on the oldest entry
      {1984, 984, 1001, 0, 983},      // one step past it: all but the one entry gone out on the right
      {1984, 984, 1030, 0, 954},      // a whole scroll step past it
      {1984, 984, 1983, 0, 1},        // only the oldest entry left
      {1984, 984, 1984, 0, 0},        // nothing left inside the view
      {1984, 984, 9000, 0, 0},
      {500, 984, 0, 0, 500},          // a history shorter than the view
  };
  for (const Case& c : cases) {
    CurveWindow window;
    window.historySize = c.historySize;
    window.visibleSamples = c.visible;
    window.scroll = c.scroll;
    EXPECT_EQ(window.drawnBegin(), c.drawnBegin) << c.scroll;
    EXPECT_EQ(window.drawnEnd(), c.drawnEnd) << c.scroll;
    EXPECT_EQ(window.viewIsEmpty(), c.drawnBegin == c.drawnEnd) << c.scroll;
  }
}

TEST_F(Curve, ScrolledPastTheOldestEntryTheCurveGridAndLaneStayWhereTheyLie) {
  // 1984 entries, a bar line at history 1100 and a cut from 1200 to 1300; the view (984 wide) scrolled
  // back 1030 entries starts 30 before the oldest entry, so history j lands at pixel j + 30.
  std::vector<float> positions(1984);
  for (size_t j = 0; j < positions.size(); ++j) positions[j] = static_cast<float>(j % 200);
  std::vector<int> crossfader(1984, 127);
  std::fill(crossfader.begin() + 200, crossfader.begin() + 300, 0);
  std::vector<float> grid(1984, 4.0f);
  std::fill(grid.begin() + 100, grid.end(), 1.0f);
  setHistory(positions, crossfader, grid);
  useOnePixelPerEntry(1);
  app->paused = false;
  app->scrollOffset = 1030;

  ofDrawRecorder recorder;
  drawScreen(recorder);
  const ofRecordedDraw* strip = curveStripIn(recorder);
  ASSERT_NE(strip, nullptr) << "the curve is drawn";
  ASSERT_EQ(strip->vertices.size(), 954u);
  EXPECT_EQ(strip->vertices.front().x, kLeft + 30.0f);
  EXPECT_EQ(strip->vertices.back().x, kLeft + 983.0f);
  EXPECT_EQ(app->rangeMaxInt, 199);

  const std::vector<DrawnLine> lines = linesIn(recorder);
  ASSERT_FALSE(lines.empty()) << "the bar line is drawn";
  EXPECT_EQ(lines.front().x1, kLeft + 130.0f);

  const ofRecordedDraw* lane = nullptr;
  for (const ofRecordedDraw& shape : recorder.draws) {
    if (shape.kind == ofRecordedDraw::Kind::Shape && shape.primitive == ofPrimitive::LineStrip &&
        shape.lineWidth == 1 && shape.vertices.size() == 954u) {
      lane = &shape;
    }
  }
  ASSERT_NE(lane, nullptr) << "the crossfader lane is drawn";
  EXPECT_EQ(lane->vertices.front().x, kLeft + 30.0f);
  EXPECT_GT(lane->vertices[250].y, lane->vertices[100].y) << "closed at history 250, open at 100";
  EXPECT_FALSE(circlesIn(recorder).empty()) << "the cut's marks are drawn";
}

TEST_F(Curve, PositionsItCannotPlaceLeaveTheRestOfTheWindowDrawn) {
  // A ramp from 0 to 983 with a NaN, infinities and values beyond int's range among it (a damaged
  // session file): the range and the points come from the ramp alone, in both scalings, and a cut on a
  // point that cannot be placed gets no mark.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<size_t> bad = {0, 100, 200, 300, 400, 983};
  const float badValues[] = {nan, inf, -inf, 1e30f, -3e9f, nan};
  std::vector<float> view(984);
  for (size_t k = 0; k < view.size(); ++k) view[k] = static_cast<float>(k);
  for (size_t i = 0; i < bad.size(); ++i) view[bad[i]] = badValues[i];
  std::vector<float> positions(1000, 0.0f);
  positions.insert(positions.end(), view.begin(), view.end());
  std::vector<int> crossfader(positions.size(), 127);
  // Closed from the infinite point at 100 to 149.
  std::fill(crossfader.begin() + 1100, crossfader.begin() + 1150, 0);
  setHistory(positions, crossfader);
  app->xOpen = app->xClose = app->xAvg = true;

  for (bool autoScale : {true, false}) {
    SCOPED_TRACE(autoScale);
    app->vertScalingAuto = autoScale;
    ofDrawRecorder recorder;
    drawScreen(recorder);
    EXPECT_EQ(app->rangeMinInt, 1);
    EXPECT_EQ(app->rangeMaxInt, 982);
    const ofRecordedDraw* strip = curveStripIn(recorder);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->vertices.size(), 984u - bad.size());
    for (const ofRecordedVertex& vertex : strip->vertices) {
      ASSERT_TRUE(std::isfinite(vertex.y));
      ASSERT_GE(vertex.y - kTop, -1.0f);
      ASSERT_LE(vertex.y - kTop, kBaseline + 1.0f);
    }
    // The open at 150 is marked, the close at 100 is not; the average dot measured from it is not drawn.
    const std::vector<DrawnCircle> circles = circlesIn(recorder);
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_EQ(circles[0].x, kLeft + 150.0f - 1.0f);
  }
}
