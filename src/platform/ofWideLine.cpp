#include "ofWideLine.h"

#include <algorithm>
#include <cmath>

namespace {

// A join lies at most this many half widths from its point; sharper turns are cut short.
constexpr float kMiterLimit = 4.0f;
// The soft edge outside the band, in pixels, half on each side of the line's nominal edge.
constexpr float kSoftEdge = 1.0f;

struct Offset {
  float x, y;
};

// The unit normal of the segment from a to b; false for a segment too short to have one.
bool segmentNormal(const ofColouredPoint& a, const ofColouredPoint& b, Offset& normal) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float length = std::sqrt(dx * dx + dy * dy);
  if (!(length > 1e-6f)) return false;
  normal = {-dy / length, dx / length};
  return true;
}

// The offset of a join between segments with the normals before and after, for a half width of 1.
Offset miter(const Offset& before, const Offset& after) {
  const float x = before.x + after.x, y = before.y + after.y;
  const float length = std::sqrt(x * x + y * y);
  // The strip turns back on itself: no direction between the two, the band folds at the point.
  if (length < 1e-3f) return after;
  const float cosine = (x * after.x + y * after.y) / length;
  const float scale = std::min(1.0f / cosine, kMiterLimit) / length;
  return {x * scale, y * scale};
}

}  // namespace

void ofWideStripMesh::clear() {
  positions.clear();
  colours.clear();
  for (auto& strip : strips) strip.clear();
}

void ofBuildWideLineStrip(const std::vector<ofColouredPoint>& points, float width, ofWideStripMesh& mesh) {
  mesh.clear();
  const size_t n = points.size();
  if (n < 2 || !(width > 0)) return;
  // Segments of no length (repeated points) take the normal of the nearest segment before them, or the
  // first one after them at the start.
  Offset before{0, 0};
  bool found = false;
  for (size_t i = 0; i + 1 < n && !found; ++i) found = segmentNormal(points[i], points[i + 1], before);
  if (!found) return;

  constexpr int kRails = 4;
  const float inner = std::max(width * 0.5f - kSoftEdge * 0.5f, 0.0f);
  const float outer = width * 0.5f + kSoftEdge * 0.5f;
  const float railDistance[kRails] = {outer, inner, -inner, -outer};
  mesh.positions.resize(kRails * n * 2);
  mesh.colours.resize(kRails * n * 4);
  for (size_t i = 0; i < n; ++i) {
    Offset after = before;
    if (i + 1 < n) segmentNormal(points[i], points[i + 1], after);
    const Offset join = miter(before, after);
    before = after;
    const ofColouredPoint& point = points[i];
    for (int rail = 0; rail < kRails; ++rail) {
      const size_t vertex = static_cast<size_t>(rail) * n + i;
      mesh.positions[vertex * 2] = point.x + join.x * railDistance[rail];
      mesh.positions[vertex * 2 + 1] = point.y + join.y * railDistance[rail];
      float* colour = &mesh.colours[vertex * 4];
      colour[0] = point.color.r;
      colour[1] = point.color.g;
      colour[2] = point.color.b;
      colour[3] = rail == 0 || rail == kRails - 1 ? 0.0f : point.color.a;
    }
  }
  for (int strip = 0; strip < kRails - 1; ++strip) {
    std::vector<unsigned int>& indices = mesh.strips[strip];
    indices.resize(2 * n);
    for (size_t i = 0; i < n; ++i) {
      indices[2 * i] = static_cast<unsigned int>(static_cast<size_t>(strip) * n + i);
      indices[2 * i + 1] = static_cast<unsigned int>(static_cast<size_t>(strip + 1) * n + i);
    }
  }
}
