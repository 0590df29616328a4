// Drawing calls as the renderer receives them, recorded without a window.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "ofDrawRecorder.h"
#include "ofGraphics.h"
#include "ofMath.h"

namespace {

// Byte colours turn into fractions of 255 that float cannot hold exactly, so each channel is
// compared within 1e-6.
void expectColor(const ofFloatColor& color, float r, float g, float b, float a) {
  EXPECT_NEAR(color.r, r, 1e-6);
  EXPECT_NEAR(color.g, g, 1e-6);
  EXPECT_NEAR(color.b, b, 1e-6);
  EXPECT_NEAR(color.a, a, 1e-6);
}

TEST(MapTest, MapsClampsAndFallsBackOnCoincidentInputBounds) {
  struct Case {
    float value, inMin, inMax, outMin, outMax;
    bool clamp;
    float expected;
  };
  // The result is outMin + (value - inMin) / (inMax - inMin) * (outMax - outMin): 5 in 0..10 maps
  // to 50 in 0..100. In the reversed range it maps to 100 + 0.5 * -100 = 50. Clamping keeps the
  // result inside the output range, whichever way round that range runs.
  const Case cases[] = {
      {5, 0, 10, 0, 100, false, 50},
      {15, 0, 10, 0, 100, false, 150},    // unclamped extrapolates
      {15, 0, 10, 0, 100, true, 100},
      {5, 0, 10, 100, 0, false, 50},      // reversed output
      {-5, 0, 10, 100, 0, true, 100},     // clamped into a reversed output range
      {15, 0, 10, 100, 0, true, 0},
      {13, 12, 12, 8192, 0, true, 8192},  // coincident input bounds give the first output bound
      {3, 0.5f, 0.5f + FLT_EPSILON / 2, 7, 9, false, 7},  // distinct, but closer than FLT_EPSILON
      {0.25f, 0.25f, 0.95f, 0.1625f, 0.65f, false, 0.1625f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(ofMap(c.value, c.inMin, c.inMax, c.outMin, c.outMax, c.clamp), c.expected)
        << c.value << " from " << c.inMin << ".." << c.inMax;
  }
  // Bounds one epsilon apart are far enough to map.
  EXPECT_FLOAT_EQ(ofMap(1.0f + FLT_EPSILON, 1.0f, 1.0f + 2 * FLT_EPSILON, 0, 10), 5);
}

TEST(MapTest, ClampKeepsValuesInsideTheBounds) {
  // Bounds are inclusive, and a value between them is returned unchanged.
  EXPECT_EQ(ofClamp(-7, -5, 5), -5);
  EXPECT_EQ(ofClamp(7, -5, 5), 5);
  EXPECT_EQ(ofClamp(2.5f, -5, 5), 2.5f);
}

TEST(DrawingTest, SetColorFormsReachTheRenderer) {
  // While it lives, the recorder is the current renderer, so calls through ofGetCurrentRenderer
  // reach it.
  ofDrawRecorder recorder;
  ofRenderer& renderer = ofGetCurrentRenderer();
  // Byte channels reach the renderer as fractions: 51 / 255 = 0.2 and 102 / 255 = 0.4.
  ofSetColor(255, 0, 51);
  expectColor(renderer.getColor(), 1, 0, 0.2f, 1);
  ofSetColor(102);
  expectColor(renderer.getColor(), 0.4f, 0.4f, 0.4f, 1);
  ofSetColor(ofColor(0, 255, 0, 51));
  expectColor(renderer.getColor(), 0, 1, 0, 0.2f);
  // The second argument replaces the colour's alpha, here with 0.
  ofSetColor(ofColor(0, 0, 255), 0);
  expectColor(renderer.getColor(), 0, 0, 1, 0);
  // 0x3366FF splits into 51, 102 and 255, which become 0.2, 0.4 and 1 with full alpha.
  ofSetHexColor(0x3366FF);
  expectColor(renderer.getColor(), 0.2f, 0.4f, 1, 1);
}

TEST(DrawingTest, PopStyleRestoresWhatTheRendererHeldAtThePush) {
  ofDrawRecorder recorder;
  ofRenderer& renderer = ofGetCurrentRenderer();
  ofFill();
  ofSetColor(255, 0, 0);
  // The curve sets colours on the renderer directly; the style must see that colour, not the last one
  // ofSetColor was given.
  renderer.setColor(ofFloatColor(0, 0.5f, 0, 0.25f));
  ofSetLineWidth(3);
  // The push must record what the renderer holds now: the half green at quarter alpha, width 3,
  // fill on and blending on.
  ofPushStyle();
  ofSetColor(0, 0, 255);
  ofSetLineWidth(7);
  ofNoFill();
  ofDisableAlphaBlending();
  // With fill off a rectangle is recorded as a line loop; with fill on, as a triangle fan.
  ofDrawRectangle(0, 0, 10, 10);
  // The pop must restore colour, line width, fill and blending together.
  ofPopStyle();
  ofDrawRectangle(0, 0, 10, 10);

  const auto shapes = recorder.shapes();
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_EQ(shapes[0].primitive, ofPrimitive::LineLoop);
  EXPECT_EQ(shapes[0].lineWidth, 7);
  EXPECT_FALSE(shapes[0].blending);
  expectColor(shapes[0].vertices[0].color, 0, 0, 1, 1);

  EXPECT_EQ(shapes[1].primitive, ofPrimitive::TriangleFan);
  EXPECT_EQ(shapes[1].lineWidth, 3);
  EXPECT_TRUE(shapes[1].blending);
  expectColor(shapes[1].vertices[0].color, 0, 0.5f, 0, 0.25f);
}

TEST(DrawingTest, NestedStylesUnwindInOrderAndAnExtraPopChangesNothing) {
  ofDrawRecorder recorder;
  ofRenderer& renderer = ofGetCurrentRenderer();
  ofSetLineWidth(1);
  ofPushStyle();
  ofSetLineWidth(2);
  ofPushStyle();
  ofSetLineWidth(3);
  ofPopStyle();
  EXPECT_EQ(renderer.getLineWidth(), 2);
  ofPopStyle();
  EXPECT_EQ(renderer.getLineWidth(), 1);
  ofSetLineWidth(5);
  // This pop has no matching push, so the width of 5 set just before it must stay.
  ofPopStyle();
  EXPECT_EQ(renderer.getLineWidth(), 5);
}

TEST(DrawingTest, ShapesFollowTranslationsAndFill) {
  ofDrawRecorder recorder;
  ofNoFill();
  ofPushMatrix();
  // Translations add up: 20,30 and then 0,-10 move the first shape by 20,20, so (1,2) is recorded
  // at (21,22).
  ofTranslate(20, 30);
  ofPushMatrix();
  ofTranslate(0, -10);
  ofBeginShape();
  ofVertex(1, 2);
  ofVertex(3, 4);
  ofVertex(5, 0);
  // false leaves the shape open as a line strip, and true below closes it as a line loop.
  ofEndShape(false);
  // After the inner pop only 20,30 applies, so (1,2) is recorded at (21,32).
  ofPopMatrix();
  ofBeginShape();
  ofVertex(1, 2);
  ofVertex(3, 4);
  ofEndShape(true);
  ofPopMatrix();
  ofFill();
  ofBeginShape();
  ofVertex(0, 0);
  ofVertex(4, 0);
  ofVertex(2, 3);
  // After the outer pop the vertices are untranslated, and with fill on they form a triangle fan.
  ofEndShape();

  const auto shapes = recorder.shapes();
  ASSERT_EQ(shapes.size(), 3u);
  EXPECT_EQ(shapes[0].primitive, ofPrimitive::LineStrip);
  ASSERT_EQ(shapes[0].vertices.size(), 3u);
  const float expected[3][2] = {{21, 22}, {23, 24}, {25, 20}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(shapes[0].vertices[i].x, expected[i][0]);
    EXPECT_EQ(shapes[0].vertices[i].y, expected[i][1]);
  }
  EXPECT_EQ(shapes[1].primitive, ofPrimitive::LineLoop);
  EXPECT_EQ(shapes[1].vertices[0].x, 21);
  EXPECT_EQ(shapes[1].vertices[0].y, 32);
  EXPECT_EQ(shapes[2].primitive, ofPrimitive::TriangleFan);
  EXPECT_EQ(shapes[2].vertices[2].x, 2);
  EXPECT_EQ(shapes[2].vertices[2].y, 3);
}

TEST(DrawingTest, ImmediateVerticesCarryTheColourCurrentWhenEmitted) {
  ofDrawRecorder recorder;
  ofRenderer& renderer = ofGetCurrentRenderer();
  ofSetLineWidth(4);
  // Calling the renderer directly shows that each vertex takes the colour current at its own
  // vertex call, not the colour at begin or end.
  renderer.begin(ofPrimitive::LineStrip);
  renderer.setColor(ofFloatColor(1, 0, 0, 1));
  renderer.vertex(0, 0);
  renderer.vertex(1, 1);  // keeps red
  renderer.setColor(ofFloatColor(0, 0, 0, 0));
  renderer.vertex(2, 2);
  renderer.end();

  const auto shapes = recorder.shapes();
  ASSERT_EQ(shapes.size(), 1u);
  // The line width set before begin is recorded with the shape.
  EXPECT_EQ(shapes[0].lineWidth, 4);
  ASSERT_EQ(shapes[0].vertices.size(), 3u);
  expectColor(shapes[0].vertices[0].color, 1, 0, 0, 1);
  expectColor(shapes[0].vertices[1].color, 1, 0, 0, 1);
  expectColor(shapes[0].vertices[2].color, 0, 0, 0, 0);
}

TEST(DrawingTest, RoundedRectanglesStayInsideTheirBounds) {
  struct Case {
    float x, y, w, h, radius;
    float left, top, right, bottom;
  };
  // The vertex bounds must match the rectangle whatever the radius. The third case starts at
  // 110,70 with size -100,-50, which is the same rectangle as the first.
  const Case cases[] = {
      {10, 20, 100, 50, 10, 10, 20, 110, 70},
      {10, 20, 100, 50, 400, 10, 20, 110, 70},  // radius larger than half the height
      {110, 70, -100, -50, 10, 10, 20, 110, 70},  // negative sizes
      {0, 0, 8, 6, 0, 0, 0, 8, 6},
  };
  ofFill();
  for (const Case& c : cases) {
    ofDrawRecorder recorder;
    ofDrawRectRounded(c.x, c.y, c.w, c.h, c.radius);
    const auto shapes = recorder.shapes();
    ASSERT_EQ(shapes.size(), 1u);
    const auto& vertices = shapes[0].vertices;
    // The starting extremes lie far outside any case's coordinates, so the first vertex sets all
    // four.
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    for (const auto& v : vertices) {
      left = std::min(left, v.x);
      top = std::min(top, v.y);
      right = std::max(right, v.x);
      bottom = std::max(bottom, v.y);
    }
    EXPECT_NEAR(left, c.left, 1e-3) << c.radius;
    EXPECT_NEAR(top, c.top, 1e-3) << c.radius;
    EXPECT_NEAR(right, c.right, 1e-3) << c.radius;
    EXPECT_NEAR(bottom, c.bottom, 1e-3) << c.radius;
  }
}

TEST(DrawingTest, CirclesAndLines) {
  ofDrawRecorder recorder;
  ofNoFill();
  ofDrawCircle(50, 60, 5);
  ofFill();
  ofDrawCircle(50, 60, 7);
  ofDrawLine(1, 2, 3, 4);

  const auto shapes = recorder.shapes();
  ASSERT_EQ(shapes.size(), 3u);
  EXPECT_EQ(shapes[0].primitive, ofPrimitive::LineLoop);
  EXPECT_EQ(shapes[1].primitive, ofPrimitive::TriangleFan);
  // Each vertex must lie on the radius around 50,60, and at least 16 are required, so a circle
  // cannot be reduced to a few points.
  for (int i = 0; i < 2; ++i) {
    const float radius = i == 0 ? 5 : 7;
    EXPECT_GE(shapes[i].vertices.size(), 16u);
    for (const auto& v : shapes[i].vertices) EXPECT_NEAR(std::hypot(v.x - 50, v.y - 60), radius, 1e-3);
  }
  EXPECT_EQ(shapes[2].primitive, ofPrimitive::Lines);
  ASSERT_EQ(shapes[2].vertices.size(), 2u);
  EXPECT_EQ(shapes[2].vertices[1].x, 3);
  EXPECT_EQ(shapes[2].vertices[1].y, 4);
}

TEST(DrawingTest, BackgroundClearsAndIsRemembered) {
  ofDrawRecorder recorder;
  ofBackground(ofColor::fromHex(0x5C677D));
  // ofBackground records exactly one clear and no shape.
  ASSERT_EQ(recorder.draws.size(), 1u);
  EXPECT_EQ(recorder.draws[0].kind, ofRecordedDraw::Kind::Clear);
  expectColor(recorder.draws[0].color, 0x5C / 255.0f, 0x67 / 255.0f, 0x7D / 255.0f, 1);
  // The colour is also kept, and ofGetBackgroundColor returns it.
  EXPECT_EQ(ofGetBackgroundColor().getHex(), 0x5C677D);
}

// Recorders nest like a stack. Each one becomes current when it is made, and on destruction it
// puts back the renderer that was current before it.
TEST(DrawingTest, RecorderHandsTheSeamBackWhenItGoes) {
  ofRenderer* before = &ofGetCurrentRenderer();
  {
    ofDrawRecorder outer;
    {
      ofDrawRecorder inner;
      EXPECT_EQ(&ofGetCurrentRenderer(), &inner);
    }
    EXPECT_EQ(&ofGetCurrentRenderer(), &outer);
  }
  EXPECT_EQ(&ofGetCurrentRenderer(), before);
}

}  // namespace
