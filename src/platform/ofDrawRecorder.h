#pragma once
// A renderer that writes down what is drawn instead of drawing it, for tests. While an ofDrawRecorder
// lives it is the current renderer; its destructor puts the previous one back. Positions are recorded
// in window coordinates (the recorder applies its own translations).

#include <string>
#include <vector>

#include "ofRenderer.h"

struct ofRecordedVertex {
  float x, y;
  ofFloatColor color;  // the colour current when the vertex was emitted
};

struct ofRecordedDraw {
  enum class Kind { Clear, Shape, Image, Text };
  Kind kind = Kind::Shape;
  ofPrimitive primitive = ofPrimitive::LineStrip;  // Shape
  std::vector<ofRecordedVertex> vertices;          // Shape
  ofFloatColor color;   // Clear: the clear colour; Image and Text: the tint
  float lineWidth = 1;  // at the end of a Shape
  bool blending = true;
  float x = 0, y = 0;               // Image: top left; Text: start of the baseline
  float width = 0, height = 0;      // Image
  std::string text;                 // Text
};

class ofDrawRecorder : public ofRenderer {
 public:
  ofDrawRecorder();
  ~ofDrawRecorder() override;
  ofDrawRecorder(const ofDrawRecorder&) = delete;
  ofDrawRecorder& operator=(const ofDrawRecorder&) = delete;

  std::vector<ofRecordedDraw> draws;

  // The draws of one kind, in order.
  std::vector<ofRecordedDraw> shapes() const { return select(ofRecordedDraw::Kind::Shape); }
  std::vector<ofRecordedDraw> texts() const { return select(ofRecordedDraw::Kind::Text); }
  std::vector<ofRecordedDraw> images() const { return select(ofRecordedDraw::Kind::Image); }

  void setColor(const ofFloatColor& color) override { color_ = color; }
  ofFloatColor getColor() override { return color_; }
  void setLineWidth(float width) override { lineWidth_ = width; }
  float getLineWidth() override { return lineWidth_; }
  void setBlending(bool on) override { blending_ = on; }
  bool getBlending() override { return blending_; }
  void pushMatrix() override;
  void popMatrix() override;
  void translate(float x, float y, float z) override;
  void clear(const ofFloatColor& color) override;
  void begin(ofPrimitive primitive) override;
  void vertex(float x, float y) override;
  void end() override;
  void drawImage(ofTexture& texture, float x, float y, float width, float height) override;
  void drawText(const std::string& text, float x, float y, ofTexture& atlas,
                const std::vector<ofTexturedQuad>& glyphs) override;

 private:
  struct Offset {
    float x = 0, y = 0;
  };
  std::vector<ofRecordedDraw> select(ofRecordedDraw::Kind kind) const;
  ofRecordedDraw started(ofRecordedDraw::Kind kind) const;

  ofRenderer* previous_;
  ofFloatColor color_{1, 1, 1, 1};
  float lineWidth_ = 1;
  bool blending_ = true;
  std::vector<Offset> matrices_{Offset{}};
  ofRecordedDraw open_;
  bool inShape_ = false;
};
