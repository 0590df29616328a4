#pragma once
// Wide line strips as triangles, for the OpenGL renderer.
//
// OpenGL draws an aliased wide line segment by segment, each as a run of pixels stretched along the
// segment's minor axis. A strip of many short segments (the movement curve has one per history entry)
// then changes thickness with its slope (5 pixels when flat, 3.5 at 45 degrees), leaves steps and gaps
// where the major axis flips, and darkens wherever translucent neighbours overlap. Without
// multisampling, which a virtual display does not offer, this looks speckled and broken.
//
// Here the strip becomes one band of even width with mitred joins: two inner rails at the line's
// colour and two outer rails one pixel further out at alpha 0, which soften the edge also without
// multisampling. Widths are in drawing units, pixels as long as no scaling is applied.

#include <vector>

#include "ofColor.h"

struct ofColouredPoint {
  float x, y;
  ofFloatColor color;
};

struct ofWideStripMesh {
  // Four rails of one vertex per point, rail after rail: outer edge, inner edge, inner edge, outer edge.
  std::vector<float> positions;  // x, y per vertex
  std::vector<float> colours;    // r, g, b, a per vertex
  // Indices of the three triangle strips between neighbouring rails.
  std::vector<unsigned int> strips[3];

  void clear();
};

// Builds the band of the strip through points, width wide, into mesh (which keeps its memory, so a
// mesh reused frame after frame stops allocating). Fewer than two points give no triangles.
void ofBuildWideLineStrip(const std::vector<ofColouredPoint>& points, float width, ofWideStripMesh& mesh);
