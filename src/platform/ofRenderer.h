#pragma once
// The one seam every drawing call passes through. The window draws with the OpenGL renderer, which
// keeps no state of its own: colour, line width, blending and the matrix live in OpenGL, so code that
// talks to OpenGL directly and code that uses the drawing functions see the same state. A test installs
// an ofDrawRecorder instead and needs no OpenGL context.
//
// begin/vertex/end is immediate mode: each vertex takes the colour current when it is emitted, and
// setColor may be called between vertices (the movement curve colours every point this way). The
// OpenGL renderer draws a line strip wider than one pixel as an even band of triangles with a soft edge
// (ofWideLine.h), since OpenGL's own wide lines change thickness with the slope and break up.

#include <string>
#include <vector>

#include "ofColor.h"

class ofTexture;

enum class ofPrimitive { Lines, LineStrip, LineLoop, TriangleFan };

// One rectangle of a texture placed on the screen: corners (x0, y0)-(x1, y1) in drawing coordinates
// and the matching texture coordinates from 0 to 1.
struct ofTexturedQuad {
  float x0, y0, x1, y1;
  float u0, v0, u1, v1;
};

class ofRenderer {
 public:
  virtual ~ofRenderer() = default;

  virtual void setColor(const ofFloatColor& color) = 0;
  virtual ofFloatColor getColor() = 0;
  virtual void setLineWidth(float width) = 0;
  virtual float getLineWidth() = 0;
  // Alpha blending: source alpha over one minus source alpha.
  virtual void setBlending(bool on) = 0;
  virtual bool getBlending() = 0;

  virtual void pushMatrix() = 0;
  virtual void popMatrix() = 0;
  virtual void translate(float x, float y, float z) = 0;

  // Fills the whole window with color.
  virtual void clear(const ofFloatColor& color) = 0;

  virtual void begin(ofPrimitive primitive) = 0;
  virtual void vertex(float x, float y) = 0;
  virtual void end() = 0;

  // Both are tinted by the current colour.
  virtual void drawImage(ofTexture& texture, float x, float y, float width, float height) = 0;
  // text is what the glyphs spell, for recorders; x and y are the start of its baseline.
  virtual void drawText(const std::string& text, float x, float y, ofTexture& atlas,
                        const std::vector<ofTexturedQuad>& glyphs) = 0;
};

// The renderer drawing calls go to: the OpenGL renderer unless another one has been set.
ofRenderer& ofGetCurrentRenderer();
// nullptr restores the OpenGL renderer. Main thread only, like all drawing.
void ofSetCurrentRenderer(ofRenderer* renderer);
