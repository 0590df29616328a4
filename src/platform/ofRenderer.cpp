#include "ofRenderer.h"

#include <GL/gl.h>

#include "ofTexture.h"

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
class GLRenderer : public ofRenderer {
 public:
  void setColor(const ofFloatColor& c) override { glColor4f(c.r, c.g, c.b, c.a); }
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
  void begin(ofPrimitive primitive) override { glBegin(glPrimitive(primitive)); }
  void vertex(float x, float y) override { glVertex2f(x, y); }
  void end() override { glEnd(); }
  void drawImage(ofTexture& texture, float x, float y, float width, float height) override {
    drawQuads(texture, {ofTexturedQuad{x, y, x + width, y + height, 0, 0, 1, 1}});
  }
  void drawText(const std::string&, float, float, ofTexture& atlas,
                const std::vector<ofTexturedQuad>& glyphs) override {
    drawQuads(atlas, glyphs);
  }

 private:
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
};

GLRenderer glRenderer;
ofRenderer* current = &glRenderer;

}  // namespace

ofRenderer& ofGetCurrentRenderer() { return *current; }

void ofSetCurrentRenderer(ofRenderer* renderer) { current = renderer ? renderer : &glRenderer; }
