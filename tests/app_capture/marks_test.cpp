// The crossfader marks: open rings, close dots, the average dot between a close and the next open,
// the crossfader lane of layout 1 and the play marker.

#include <cmath>

#include "capture_fixture.h"

namespace {

// A history of 1084 entries, so that with one entry per pixel the view is history 100 to 1083. All
// positions are 0 (the curve lies at half the baseline) unless a test moves one out of the band.
class Marks : public CaptureFixture {
 protected:
  static constexpr int kFirstVisible = 100;

  void SetUp() override {
    CaptureFixture::SetUp();
    useOnePixelPerEntry();
    app->paused = false;
    app->xOpen = app->xClose = app->xAvg = true;
  }

  // The crossfader closes at each `closes` index and opens at each `opens` index.
  void setCuts(const std::vector<int>& closes, const std::vector<int>& opens,
               const std::vector<int>& outsideBand = {}) {
    std::vector<int> crossfader(1084, 127);
    for (size_t c = 0; c < closes.size(); ++c) {
      for (int j = closes[c]; j < opens[c]; ++j) crossfader[static_cast<size_t>(j)] = 0;
    }
    std::vector<float> positions(1084, 0.0f);
    for (int j : outsideBand) positions[static_cast<size_t>(j)] = 100000.0f;
    positions[1082] = 100000.0f;  // keep the range centred on 0
    positions[1083] = -100000.0f;
    setHistory(positions, crossfader);
  }

  std::vector<DrawnCircle> drawCircles() {
    ofDrawRecorder recorder;
    drawScreen(recorder);
    return circlesIn(recorder);
  }

  static float xOf(int index) { return kLeft + static_cast<float>(index - kFirstVisible) - 1; }
  static constexpr float kCurveY = kTop + 358;  // trunc(717.25 / 2)
};

}  // namespace

TEST_F(Marks, OpenRingsCloseDotsAndTheAverageDotBetweenThem) {
  app->vertScalingAuto = false;
  struct Case {
    int close, open, average;
  };
  const Case cases[] = {{300, 360, 330}, {300, 301, 301}, {300, 303, 302}};
  for (const Case& c : cases) {
    setCuts({c.close}, {c.open});
    const std::vector<DrawnCircle> circles = drawCircles();
    ASSERT_EQ(circles.size(), 3u) << c.close << "-" << c.open;
    EXPECT_TRUE(circles[0].filled);  // the close
    EXPECT_NEAR(circles[0].x, xOf(c.close), 1e-3);
    EXPECT_NEAR(circles[0].y, kCurveY, 1e-3);
    EXPECT_NEAR(circles[0].radius, 5, 1e-3);
    EXPECT_FALSE(circles[1].filled);  // the open
    EXPECT_NEAR(circles[1].x, xOf(c.open), 1e-3);
    EXPECT_TRUE(circles[2].filled);  // the average
    EXPECT_NEAR(circles[2].x, xOf(c.average), 1e-3);
    EXPECT_NEAR(circles[2].radius, 7, 1e-3);
  }
}

TEST_F(Marks, AnOpenOutsideTheBandLeavesTheCloseBeforeItPending) {
  app->vertScalingAuto = false;
  setCuts({300, 380}, {340, 400}, {340});
  const std::vector<DrawnCircle> circles = drawCircles();
  // Close 300, close 380, open 400, and the average from 300: (400 + 300) / 2.
  const std::vector<float> expected{xOf(300), xOf(380), xOf(400), xOf(350)};
  ASSERT_EQ(circles.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(circles[i].x, expected[i], 1e-3) << i;
}

TEST_F(Marks, TheOptionsChooseWhichMarksAppear) {
  struct Case {
    bool open, close, average;
    size_t circles;
  };
  const Case cases[] = {{false, false, false, 0}, {true, false, false, 1}, {false, true, false, 1},
                        {false, false, true, 1},  {true, true, true, 3}};
  setCuts({300}, {360});
  for (const Case& c : cases) {
    app->xOpen = c.open;
    app->xClose = c.close;
    app->xAvg = c.average;
    EXPECT_EQ(drawCircles().size(), c.circles) << c.open << c.close << c.average;
  }
}

TEST_F(Marks, ACutAtTheFirstVisibleIndexComparesWithTheEntryBeforeIt) {
  setCuts({kFirstVisible}, {500});
  const std::vector<DrawnCircle> circles = drawCircles();
  ASSERT_FALSE(circles.empty());
  EXPECT_NEAR(circles[0].x, xOf(kFirstVisible), 1e-3);
}

TEST_F(Marks, TheLaneOfLayoutOneFollowsTheCrossfader) {
  setCuts({300}, {360});
  app->layout = 1;
  ofDrawRecorder recorder;
  drawScreen(recorder);
  const ofRecordedDraw* lane = nullptr;
  for (const ofRecordedDraw& shape : recorder.draws) {
    if (shape.kind == ofRecordedDraw::Kind::Shape && shape.primitive == ofPrimitive::LineStrip &&
        shape.vertices.size() == 984 && shape.lineWidth == 1) {
      lane = &shape;
    }
  }
  ASSERT_NE(lane, nullptr);
  const float closedY = kTop + 0.95f * (768 - 13);
  EXPECT_NEAR(lane->vertices[250].y, closedY, 1e-3);  // history 350: closed
  EXPECT_NEAR(lane->vertices[100].y, closedY - std::trunc(768 * 0.055f), 1e-3);

  app->layout = 2;
  ofDrawRecorder another;
  drawScreen(another);
  EXPECT_EQ(curveStripIn(another)->lineWidth, app->lineWidth) << "no lane outside layout 1";
}

TEST_F(Marks, ThePlayMarkerShowsWhilePausedOrReplaying) {
  setCuts({300}, {360});
  app->playIndex = 600;
  struct Case {
    bool paused, replaying;
    size_t lines;
  };
  const Case cases[] = {{false, false, 0}, {true, false, 3}, {false, true, 3}};
  for (const Case& c : cases) {
    app->paused = c.paused;
    app->audioPlaying = c.replaying;
    ofDrawRecorder recorder;
    drawScreen(recorder);
    const std::vector<DrawnLine> lines = linesIn(recorder);
    ASSERT_EQ(lines.size(), c.lines) << c.paused << c.replaying;
    if (!lines.empty()) {
      EXPECT_EQ(lines[0].x1, kLeft + 500);
      EXPECT_EQ(lines[0].y2, kTop + std::trunc(kBaseline));
    }
  }
}
