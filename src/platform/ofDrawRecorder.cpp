/*
 * Each drawing call becomes an ofRecordedDraw appended to draws, stamped with the colour, line
 * width and blending current at that moment. Translations are kept as a stack of x and y offsets
 * added to every recorded position; rotation, scale and z are not tracked. A shape's vertices are
 * collected between begin and end, and the shape is appended only at end.
 */
#include "ofDrawRecorder.h"

// Nested recorders must be destroyed in reverse order of creation for each to put back the
// renderer that was current before it.
ofDrawRecorder::ofDrawRecorder() : previous_(&ofGetCurrentRenderer()) { ofSetCurrentRenderer(this); }

ofDrawRecorder::~ofDrawRecorder() { ofSetCurrentRenderer(previous_); }

std::vector<ofRecordedDraw> ofDrawRecorder::select(ofRecordedDraw::Kind kind) const {
  std::vector<ofRecordedDraw> out;
  for (const auto& draw : draws) {
    if (draw.kind == kind) out.push_back(draw);
  }
  return out;
}

ofRecordedDraw ofDrawRecorder::started(ofRecordedDraw::Kind kind) const {
  ofRecordedDraw draw;
  draw.kind = kind;
  draw.color = color_;
  draw.lineWidth = lineWidth_;
  draw.blending = blending_;
  return draw;
}

void ofDrawRecorder::pushMatrix() { matrices_.push_back(matrices_.back()); }

void ofDrawRecorder::popMatrix() {
  // The base offset is never popped, so translate always has an entry to change.
  if (matrices_.size() > 1) matrices_.pop_back();
}

// The z offset is ignored.
void ofDrawRecorder::translate(float x, float y, float) {
  matrices_.back().x += x;
  matrices_.back().y += y;
}

void ofDrawRecorder::clear(const ofFloatColor& color) {
  ofRecordedDraw draw = started(ofRecordedDraw::Kind::Clear);
  // The clear colour replaces the drawing colour stamped by started.
  draw.color = color;
  draws.push_back(draw);
}

void ofDrawRecorder::begin(ofPrimitive primitive) {
  open_ = started(ofRecordedDraw::Kind::Shape);
  open_.primitive = primitive;
  inShape_ = true;
}

void ofDrawRecorder::vertex(float x, float y) {
  if (!inShape_) return;
  // Each vertex takes the translation and colour current when it is emitted; vertices given
  // outside begin and end are dropped.
  open_.vertices.push_back({x + matrices_.back().x, y + matrices_.back().y, color_});
}

void ofDrawRecorder::end() {
  if (!inShape_) return;
  inShape_ = false;
  // Width and blending are read again here, replacing those stamped at begin, so changes made
  // during the shape apply to all of it.
  open_.lineWidth = lineWidth_;
  open_.blending = blending_;
  draws.push_back(std::move(open_));
  // Reset after the move so the next shape starts with no vertices, whatever the moved-from vector
  // holds.
  open_ = {};
}

void ofDrawRecorder::drawImage(ofTexture&, float x, float y, float width, float height) {
  ofRecordedDraw draw = started(ofRecordedDraw::Kind::Image);
  draw.x = x + matrices_.back().x;
  draw.y = y + matrices_.back().y;
  draw.width = width;
  draw.height = height;
  draws.push_back(draw);
}

void ofDrawRecorder::drawText(const std::string& text, float x, float y, ofTexture&,
                              const std::vector<ofTexturedQuad>&) {
  ofRecordedDraw draw = started(ofRecordedDraw::Kind::Text);
  draw.x = x + matrices_.back().x;
  draw.y = y + matrices_.back().y;
  draw.text = text;
  draws.push_back(draw);
}
