#pragma once
// A fresh application object with an empty data folder and the history filled as start-up fills it,
// the decoder set up for 256-frame blocks, and helpers that feed buffers and write history entries.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ofApp.h"
#include "ofDrawRecorder.h"
#include "temporary_folder.h"

// What the recorder saw, sorted into the kinds the main screen draws. Positions are window pixels.
struct DrawnLine {
  float x1, y1, x2, y2;
  ofFloatColor color;
};
struct DrawnCircle {
  float x, y, radius;
  bool filled;
  ofFloatColor color;
};
std::vector<DrawnLine> linesIn(const ofDrawRecorder& recorder);
std::vector<DrawnCircle> circlesIn(const ofDrawRecorder& recorder);
// The movement curve: the longest line strip drawn. Null when none was.
const ofRecordedDraw* curveStripIn(const ofDrawRecorder& recorder);

class CaptureFixture : public ::testing::Test {
 protected:
  static constexpr int kBlock = 256;

  void SetUp() override;
  void TearDown() override;

  // One buffer of silence with the given frames and channels through audioIn.
  void feedBuffers(int count, int frames = kBlock, int channels = 2);
  void runFrames(int count);
  // Every queue's length, in the order position, pitch, velocity, crossfader, beat position, scratch
  // position, beat grid.
  std::vector<size_t> queueLengths();
  // Replaces the history by these entries (the beat grid too, when given), newest last.
  void setHistory(const std::vector<float>& positions, const std::vector<int>& crossfader,
                  const std::vector<float>& beatGrid = {});

  // The main screen at 1024 x 768 (no window), uiScale 10, zoom 1: one history entry per pixel, the
  // curve frame's origin at window (20, 33), the curve's baseline 717.25 pixels below it in layout 2.
  void useOnePixelPerEntry(int layout = 2);
  void drawScreen(ofDrawRecorder& recorder);

  static constexpr float kLeft = 20.0f;
  static constexpr float kTop = 33.0f;
  static constexpr float kBaseline = 0.95f * 755.0f;

  TemporaryFolder publicRoot_;
  std::string publicFolder = publicRoot_.path();
  std::unique_ptr<ofApp> app;
};
