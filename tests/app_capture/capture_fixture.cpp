/*
 * Gives each test a new application whose PUBLIC folder is an empty temporary folder, whose
 * history is zero-filled and whose timecode decoder expects 44100 Hz input in 256-frame blocks.
 * The helpers drive it as the audio and main threads would: feedBuffers sends silent buffers
 * through audioIn, runFrames calls update, and setHistory writes entries straight into every
 * queue. The free functions sort what a draw recorder saw into two-point lines, 48-vertex circles
 * and the longest line strip.
 */
#include "capture_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

void CaptureFixture::SetUp() {
  // Set before the application is built, so anything its constructor reads from PUBLIC sees the
  // empty temporary folder.
  setenv("PUBLIC", publicFolder.c_str(), 1);
  app = std::make_unique<ofApp>();
  app->fillHistoryWithZeros();
  app->decoderSetupFrames = kBlock;
  app->timecodeReader.setup(44100, kBlock, "serato_2a");
}

void CaptureFixture::TearDown() {
  app.reset();
}

void CaptureFixture::feedBuffers(int count, int frames, int channels) {
  // With zero frames the vector is empty and audioIn gets zero frames, which the zero-frame cut
  // test relies on.
  std::vector<float> buffer(static_cast<size_t>(frames * channels), 0.0f);
  for (int i = 0; i < count; ++i) app->audioIn(buffer.data(), frames, channels);
}

void CaptureFixture::runFrames(int count) {
  for (int i = 0; i < count; ++i) app->update();
}

std::vector<size_t> CaptureFixture::queueLengths() {
  return {app->positionData.size(),      app->pitchData.size(),           app->velocityData.size(),
          app->xfaderData.size(),        app->beatSamplePosData.size(),   app->scratchSamplePosData.size(),
          app->beatGridData.size()};
}

void CaptureFixture::setHistory(const std::vector<float>& positions, const std::vector<int>& crossfader,
                                const std::vector<float>& beatGrid) {
  // The view covers the newest positions.size() entries, index 0 oldest; crossfader must hold at
  // least as many values as positions.
  const HistoryRing::View view = app->history.keepNewest(positions.size());
  for (size_t i = 0; i < view.size(); ++i) {
    const uint64_t entry = view.entry(i);
    app->positionData.write(entry, positions[i]);
    app->xfaderData.write(entry, crossfader[i]);
    app->pitchData.write(entry, 0.0f);
    app->velocityData.write(entry, 0.0f);
    app->beatSamplePosData.write(entry, 0.0f);
    app->scratchSamplePosData.write(entry, 0.0f);
    // A beat grid shorter than positions leaves the remaining entries at 0.
    app->beatGridData.write(entry, i < beatGrid.size() ? beatGrid[i] : 0.0f);
  }
}

void CaptureFixture::useOnePixelPerEntry(int layout) {
  app->layout = layout;
  app->zoomFactor = 1;
  app->uiScale = 10;
  // The update applies the new zoom; zoom 1 shows 984 entries, one per pixel of the curve frame.
  app->update();
}

void CaptureFixture::drawScreen(ofDrawRecorder& recorder) {
  app->refreshCurveColours();
  app->drawMain();
}

std::vector<DrawnLine> linesIn(const ofDrawRecorder& recorder) {
  std::vector<DrawnLine> lines;
  for (const ofRecordedDraw& shape : recorder.shapes()) {
    // Only two-vertex line primitives count, and each takes the colour of its first vertex.
    if (shape.primitive != ofPrimitive::Lines || shape.vertices.size() != 2) continue;
    const auto& a = shape.vertices[0];
    const auto& b = shape.vertices[1];
    lines.push_back({a.x, a.y, b.x, b.y, a.color});
  }
  return lines;
}

std::vector<DrawnCircle> circlesIn(const ofDrawRecorder& recorder) {
  std::vector<DrawnCircle> circles;
  for (const ofRecordedDraw& shape : recorder.shapes()) {
    const bool filled = shape.primitive == ofPrimitive::TriangleFan;
    // Circles are told apart by their 48 vertices: a triangle fan is a filled circle and a line
    // loop an outline.
    if ((!filled && shape.primitive != ofPrimitive::LineLoop) || shape.vertices.size() != 48) continue;
    float x = 0, y = 0;
    for (const auto& v : shape.vertices) {
      x += v.x;
      y += v.y;
    }
    x /= 48;
    y /= 48;
    // The centre is the mean of the vertices; for vertices around (100, 200) at distance 5 the
    // mean is (100, 200) and the radius is 5.
    const float radius = std::hypot(shape.vertices[0].x - x, shape.vertices[0].y - y);
    circles.push_back({x, y, radius, filled, shape.vertices[0].color});
  }
  return circles;
}

const ofRecordedDraw* curveStripIn(const ofDrawRecorder& recorder) {
  const ofRecordedDraw* longest = nullptr;
  for (const ofRecordedDraw& draw : recorder.draws) {
    if (draw.kind != ofRecordedDraw::Kind::Shape || draw.primitive != ofPrimitive::LineStrip) continue;
    // The strict comparison keeps the first of several equally long strips.
    if (!longest || draw.vertices.size() > longest->vertices.size()) longest = &draw;
  }
  return longest;
}
