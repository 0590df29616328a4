#include "ofRenderer.h"

#include <GL/gl.h>

#include "ofTexture.h"
#include "ofWideLine.h"

namespace {

GLenum glPrimitive(ofPrimitive primitive) {
  switch (primitive) {
    case ofPrimitive::Lines: return GL_LINES;
    case ofPrimitive::LineStrip: return GL_LINE_STRIP;
    case ofPrimitive::LineLoop: return GL_LINE_LOOP;
    case ofPrimitive::TriangleFan: return GL_TRIANGLE_FAN;
  }
  return GL_LINE_STRIP;
}

void texturedQuad(const ofTexturedQuad& q) {
  glTexCoord2f(q.u0, q.v0);
  glVertex2f(q.x0, q.y0);
  glTexCoord2f(q.u1, q.v0);
  glVertex2f(q.x1, q.y0);
  glTexCoord2f(q.u1, q.v1);
  glVertex2f(q.x1, q.y1);
  glTexCoord2f(q.u0, q.v1);
  glVertex2f(q.x0, q.y1);
}

// Reads every value back from OpenGL rather than keeping a copy: the curve sets colours with OpenGL
// directly and the interface renderer changes state too, so a copy here would go stale.
//
// Wide line strips are gathered between begin and end and drawn as an even band of triangles (see
// ofWideLine.h); everything else goes to OpenGL as it comes.
class GLRenderer : public ofRenderer {
 public:
  void setColor(const ofFloatColor& c) override {
    glColor4f(c.r, c.g, c.b, c.a);
    stripColour_ = c;
  }
  ofFloatColor getColor() override {
    GLfloat c[4] = {1, 1, 1, 1};
    glGetFloatv(GL_CURRENT_COLOR, c);
    return ofFloatColor(c[0], c[1], c[2], c[3]);
  }
  void setLineWidth(float width) override { glLineWidth(width); }
  float getLineWidth() override {
    GLfloat width = 1;
    glGetFloatv(GL_LINE_WIDTH, &width);
    return width;
  }
  void setBlending(bool on) override {
    if (on) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
      glDisable(GL_BLEND);
    }
  }
  bool getBlending() override { return glIsEnabled(GL_BLEND) == GL_TRUE; }
  void pushMatrix() override { glPushMatrix(); }
  void popMatrix() override { glPopMatrix(); }
  void translate(float x, float y, float z) override { glTranslatef(x, y, z); }
  void clear(const ofFloatColor& c) override {
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  void begin(ofPrimitive primitive) override {
    gatheringStrip_ = primitive == ofPrimitive::LineStrip && getLineWidth() > 1.0f;
    if (!gatheringStrip_) {
      glBegin(glPrimitive(primitive));
      return;
    }
    stripColour_ = getColor();
    strip_.clear();
  }
  void vertex(float x, float y) override {
    if (gatheringStrip_) {
      strip_.push_back({x, y, stripColour_});
    } else {
      glVertex2f(x, y);
    }
  }
  void end() override {
    if (!gatheringStrip_) {
      glEnd();
      return;
    }
    gatheringStrip_ = false;
    drawWideStrip();
  }
  void drawImage(ofTexture& texture, float x, float y, float width, float height) override {
    drawQuads(texture, {ofTexturedQuad{x, y, x + width, y + height, 0, 0, 1, 1}});
  }
  void drawText(const std::string&, float, float, ofTexture& atlas,
                const std::vector<ofTexturedQuad>& glyphs) override {
    drawQuads(atlas, glyphs);
  }

 private:
  void drawWideStrip() {
    ofBuildWideLineStrip(strip_, getLineWidth(), mesh_);
    if (mesh_.positions.empty()) return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, mesh_.positions.data());
    glColorPointer(4, GL_FLOAT, 0, mesh_.colours.data());
    for (const auto& indices : mesh_.strips) {
      glDrawElements(GL_TRIANGLE_STRIP, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, indices.data());
    }
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    // A colour array leaves the current colour undefined; immediate mode would have left the last one.
    glColor4f(stripColour_.r, stripColour_.g, stripColour_.b, stripColour_.a);
  }

  static void drawQuads(ofTexture& texture, const std::vector<ofTexturedQuad>& quads) {
    if (!texture.isAllocated() || quads.empty()) return;
    glEnable(GL_TEXTURE_2D);
    texture.bind();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBegin(GL_QUADS);
    for (const auto& quad : quads) texturedQuad(quad);
    glEnd();
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
  }

  bool gatheringStrip_ = false;
  ofFloatColor stripColour_;  // the colour the next gathered vertex takes
  std::vector<ofColouredPoint> strip_;
  ofWideStripMesh mesh_;
};

GLRenderer glRenderer;
ofRenderer* current = &glRenderer;

}  // namespace

ofRenderer& ofGetCurrentRenderer() { return *current; }

void ofSetCurrentRenderer(ofRenderer* renderer) { current = renderer ? renderer : &glRenderer; }
