/*
 * Turns drawing calls into point lists sent to the current renderer as one primitive each, with
 * the fill flag choosing between a filled fan and an outline. Colour, line width, blending and
 * matrices live in the renderer, while fill, winding mode and background live here. ofPushStyle
 * and ofPopStyle save and restore both parts together. Free-form shapes gather their vertices in
 * one shared list between ofBeginShape and ofEndShape.
 */
#include "ofGraphics.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ofRenderer.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kCircleSegments = 48;
constexpr int kCornerSegments = 8;

struct Style {
  ofFloatColor color;
  float lineWidth;
  bool fill;
  ofPolyWindingMode polyMode;
  bool blending;
};

// The part of the style OpenGL does not hold. Main thread only, like all drawing.
bool fill = true;
ofPolyWindingMode polyMode = OF_POLY_WINDING_ODD;
// Kept as bytes so that ofGetBackgroundColor returns what was last set; starts as grey 60.
ofColor background(60, 60, 60);
std::vector<Style> styles;

struct Point {
  float x, y;
};
// A single list for all shapes, so shapes cannot nest: a second ofBeginShape discards the first
// one's vertices.
std::vector<Point> shape;  // the vertices since ofBeginShape

void drawPoints(ofPrimitive primitive, const std::vector<Point>& points) {
  ofRenderer& renderer = ofGetCurrentRenderer();
  renderer.begin(primitive);
  for (const Point& p : points) renderer.vertex(p.x, p.y);
  renderer.end();
}

// A closed outline: filled as a fan or drawn as a loop.
void drawOutline(const std::vector<Point>& points) {
  // The fan pivots on the first point, which covers convex outlines such as rectangles, circles
  // and rounded rectangles.
  drawPoints(fill ? ofPrimitive::TriangleFan : ofPrimitive::LineLoop, points);
}

// Appends segments + 1 points along a quarter turn from fromAngle; with 8 segments each step is
// 11.25 degrees. The end of one corner and the start of the next are joined by a straight side.
void arc(std::vector<Point>& points, float cx, float cy, float radius, float fromAngle, int segments) {
  for (int i = 0; i <= segments; ++i) {
    const float angle = fromAngle + kPi / 2 * float(i) / float(segments);
    points.push_back({cx + radius * std::cos(angle), cy + radius * std::sin(angle)});
  }
}

}  // namespace

// Channels are clamped to 0..255 and rounded to bytes first, so ofSetColor(300, 0, 0) gives full
// red.
void ofSetColor(float r, float g, float b, float a) { ofSetColor(ofColor(r, g, b, a)); }
void ofSetColor(float gray) { ofSetColor(ofColor(gray)); }
// The renderer gets floats on a 0..1 scale: 255 becomes 1.0 and 128 about 0.502.
void ofSetColor(const ofColor& color) { ofGetCurrentRenderer().setColor(ofFloatColor(color)); }
void ofSetColor(const ofColor& color, float alpha) { ofSetColor(ofColor(color, alpha)); }
void ofSetHexColor(int hex) { ofSetColor(ofColor::fromHex(hex)); }

void ofBackground(const ofColor& color) {
  background = color;
  // Clears at once with the new colour as well as storing it.
  ofGetCurrentRenderer().clear(ofFloatColor(color));
}
void ofBackground(float gray) { ofBackground(ofColor(gray)); }
void ofBackground(float r, float g, float b, float a) { ofBackground(ofColor(r, g, b, a)); }
ofColor ofGetBackgroundColor() { return background; }

void ofFill() { fill = true; }
void ofNoFill() { fill = false; }
void ofSetLineWidth(float width) { ofGetCurrentRenderer().setLineWidth(width); }
void ofSetPolyMode(ofPolyWindingMode mode) { polyMode = mode; }

void ofDrawLine(float x1, float y1, float x2, float y2) {
  drawPoints(ofPrimitive::Lines, {{x1, y1}, {x2, y2}});
}

void ofDrawRectangle(float x, float y, float width, float height) {
  drawOutline({{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}});
}

void ofDrawRectRounded(float x, float y, float width, float height, float radius) {
  // Negative sizes grow to the left or upwards, as with ofDrawRectangle.
  if (width < 0) {
    x += width;
    width = -width;
  }
  if (height < 0) {
    y += height;
    height = -height;
  }
  // The radius is at most half the shorter side: a 40 by 20 rectangle with radius 15 is drawn with
  // radius 10, so its short ends are full semicircles. A radius of 0 or less falls back to a plain
  // rectangle.
  radius = std::clamp(radius, 0.0f, std::min(width, height) / 2);
  if (radius == 0) {
    ofDrawRectangle(x, y, width, height);
    return;
  }
  std::vector<Point> points;
  const float right = x + width - radius, bottom = y + height - radius;
  // In y-down window coordinates -pi/2 points up, so the four corners run clockwise on screen from
  // the top right.
  arc(points, right, y + radius, radius, -kPi / 2, kCornerSegments);  // top right
  arc(points, right, bottom, radius, 0, kCornerSegments);             // bottom right
  arc(points, x + radius, bottom, radius, kPi / 2, kCornerSegments);  // bottom left
  arc(points, x + radius, y + radius, radius, kPi, kCornerSegments);  // top left
  drawOutline(points);
}

void ofDrawCircle(float x, float y, float radius) {
  std::vector<Point> points;
  // The last point stops one step short of a full turn; the loop or fan closes back to the first
  // point.
  for (int i = 0; i < kCircleSegments; ++i) {
    const float angle = 2 * kPi * float(i) / kCircleSegments;
    points.push_back({x + radius * std::cos(angle), y + radius * std::sin(angle)});
  }
  drawOutline(points);
}

void ofBeginShape() { shape.clear(); }
void ofVertex(float x, float y) { shape.push_back({x, y}); }
void ofEndShape(bool close) {
  std::vector<Point> points;
  // Swapping empties the shared list before drawing, so the next shape starts clean even without
  // ofBeginShape.
  points.swap(shape);
  // A filled shape ignores close, since the fan covers the whole area back to its first point.
  if (fill) {
    drawPoints(ofPrimitive::TriangleFan, points);
  } else {
    drawPoints(close ? ofPrimitive::LineLoop : ofPrimitive::LineStrip, points);
  }
}

void ofPushStyle() {
  ofRenderer& renderer = ofGetCurrentRenderer();
  // Saves the renderer's colour, width and blending together with this file's fill and winding
  // mode; matrices are not part of the style.
  styles.push_back({renderer.getColor(), renderer.getLineWidth(), fill, polyMode, renderer.getBlending()});
}

void ofPopStyle() {
  if (styles.empty()) return;  // an unmatched pop leaves the style as it is
  const Style style = styles.back();
  styles.pop_back();
  // The saved style goes to whichever renderer is current at pop time, which need not be the one
  // read at push.
  ofRenderer& renderer = ofGetCurrentRenderer();
  renderer.setColor(style.color);
  renderer.setLineWidth(style.lineWidth);
  renderer.setBlending(style.blending);
  fill = style.fill;
  polyMode = style.polyMode;
}

void ofPushMatrix() { ofGetCurrentRenderer().pushMatrix(); }
void ofPopMatrix() { ofGetCurrentRenderer().popMatrix(); }
void ofTranslate(float x, float y, float z) { ofGetCurrentRenderer().translate(x, y, z); }

void ofEnableAlphaBlending() { ofGetCurrentRenderer().setBlending(true); }
void ofDisableAlphaBlending() { ofGetCurrentRenderer().setBlending(false); }
