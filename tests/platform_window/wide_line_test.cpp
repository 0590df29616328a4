// Wide line strips become an even band of triangles: the same width at every slope, mitred joins, a
// soft edge, and nothing undefined for repeated points.
#include <gtest/gtest.h>

#include <cmath>

#include "ofWideLine.h"

namespace {

// Four vertices across the strip at one point. Going by the tests, rails 1 and 2 bound the
// full-colour band, and rails 0 and 3 are the outer soft edge with alpha 0.
struct Rails {
  float x[4], y[4], alpha[4];
};

// Vertices are stored rail by rail: the vertex for rail r at point p is r × points + p. Positions
// hold two floats per vertex and colours four, alpha last. With 3 points, rail 2 at point 1 is
// vertex 7: positions[14..15] and colours[31].
Rails railsAt(const ofWideStripMesh& mesh, size_t points, size_t point) {
  Rails rails{};
  for (size_t rail = 0; rail < 4; ++rail) {
    const size_t vertex = rail * points + point;
    rails.x[rail] = mesh.positions[vertex * 2];
    rails.y[rail] = mesh.positions[vertex * 2 + 1];
    rails.alpha[rail] = mesh.colours[vertex * 4 + 3];
  }
  return rails;
}

// Straight-line distance between two rails at the same point.
float distance(const Rails& rails, int a, int b) { return std::hypot(rails.x[a] - rails.x[b], rails.y[a] - rails.y[b]); }

constexpr float kPi = 3.14159265f;

}  // namespace

// With width 5 the inner band is 4 wide (width less one) and the outer edge 6 wide (width plus
// one), at every direction up to 200 degrees. A zero dot product of the rail 0 to rail 3 vector
// with the direction proves the rails lie across the line.
TEST(WideLineStrip, AStraightStripHasTheSameWidthAtEverySlope) {
  const ofFloatColor colour(1.0f, 0.5f, 0.25f, 0.4f);
  for (float degrees : {0.0f, 5.7f, 30.0f, 45.0f, 60.0f, 90.0f, 135.0f, 200.0f}) {
    SCOPED_TRACE(degrees);
    const float dx = std::cos(degrees * kPi / 180), dy = std::sin(degrees * kPi / 180);
    const std::vector<ofColouredPoint> points = {{10, 10, colour}, {10 + 3 * dx, 10 + 3 * dy, colour},
                                                 {10 + 9 * dx, 10 + 9 * dy, colour}};
    ofWideStripMesh mesh;
    ofBuildWideLineStrip(points, 5.0f, mesh);
    // 4 rails × 3 points × 2 coordinates = 24 floats.
    ASSERT_EQ(mesh.positions.size(), 4u * 3u * 2u);
    for (size_t point = 0; point < 3; ++point) {
      const Rails rails = railsAt(mesh, 3, point);
      EXPECT_NEAR(distance(rails, 1, 2), 4.0f, 1e-4f) << "the full-colour band";
      EXPECT_NEAR(distance(rails, 0, 3), 6.0f, 1e-4f) << "with the soft edge";
      // Across the line, not along it.
      EXPECT_NEAR((rails.x[0] - rails.x[3]) * dx + (rails.y[0] - rails.y[3]) * dy, 0.0f, 1e-4f);
      EXPECT_FLOAT_EQ(rails.alpha[1], 0.4f);
      EXPECT_FLOAT_EQ(rails.alpha[2], 0.4f);
      EXPECT_FLOAT_EQ(rails.alpha[0], 0.0f);
      EXPECT_FLOAT_EQ(rails.alpha[3], 0.0f);
    }
  }
}

// Rail 1 at the middle point (10, 0) lies 2 (half the 4-wide inner band) times a mitre factor from
// it. The factor is √2 at a right angle and 1 straight on. It is capped at 4 when the strip nearly
// reverses, and an exact reversal behaves like straight on.
TEST(WideLineStrip, JoinsAreMitredAndSharpTurnsStayBounded) {
  const ofFloatColor white;
  struct Case {
    const char* what;
    std::vector<ofColouredPoint> points;
    float joinHalfWidths;  // distance of the middle point's inner rail from the point, in half widths
  };
  const Case cases[] = {
      {"right angle", {{0, 0, white}, {10, 0, white}, {10, 10, white}}, std::sqrt(2.0f)},
      {"straight on", {{0, 0, white}, {10, 0, white}, {20, 0, white}}, 1.0f},
      {"nearly back on itself", {{0, 0, white}, {10, 0, white}, {0, 0.1f, white}}, 4.0f},
      {"back on itself", {{0, 0, white}, {10, 0, white}, {0, 0, white}}, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ofWideStripMesh mesh;
    ofBuildWideLineStrip(c.points, 5.0f, mesh);
    const Rails rails = railsAt(mesh, 3, 1);
    EXPECT_NEAR(std::hypot(rails.x[1] - 10, rails.y[1] - 0), 2.0f * c.joinHalfWidths, 1e-3f);
  }
}

// One point, or points that never move, give no direction, so the mesh stays empty.
TEST(WideLineStrip, RepeatedPointsAndShortStripsDrawNothingUndefined) {
  const ofFloatColor white;
  ofWideStripMesh mesh;
  ofBuildWideLineStrip({{1, 1, white}}, 5.0f, mesh);
  EXPECT_TRUE(mesh.positions.empty());
  ofBuildWideLineStrip({{1, 1, white}, {1, 1, white}, {1, 1, white}}, 5.0f, mesh);
  EXPECT_TRUE(mesh.positions.empty()) << "no direction anywhere";

  // Repeated points at the start, inside and at the end take a neighbouring segment's direction.
  const std::vector<ofColouredPoint> points = {{0, 0, white}, {0, 0, white}, {5, 0, white},
                                               {5, 0, white}, {9, 0, white}, {9, 0, white}};
  // At width 3 the outer edge is 4 wide, so for a strip along x, rail 0 sits at y = +2 and rail 3
  // at y = −2 at every point, repeats included.
  ofBuildWideLineStrip(points, 3.0f, mesh);
  // 4 rails × 6 points × 2 coordinates.
  ASSERT_EQ(mesh.positions.size(), 4u * points.size() * 2u);
  for (float value : mesh.positions) EXPECT_TRUE(std::isfinite(value));
  for (size_t point = 0; point < points.size(); ++point) {
    const Rails rails = railsAt(mesh, points.size(), point);
    EXPECT_NEAR(rails.y[0], 2.0f, 1e-5f);
    EXPECT_NEAR(rails.y[3], -2.0f, 1e-5f);
  }
  // Each strip's index list holds two indices per point, and all of them stay below the 4 × points
  // vertex count.
  for (const auto& strip : mesh.strips) {
    ASSERT_EQ(strip.size(), 2 * points.size());
    for (unsigned int index : strip) EXPECT_LT(index, 4 * points.size());
  }
}
