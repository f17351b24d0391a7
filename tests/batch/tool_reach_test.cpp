// Where the tool's center can stand, on hand-worked shapes: a bare corner the tool cannot reach,
// the arc relief whose circle is the tool's own, one a hair too small, and a round pocket exactly
// the tool's size, whose one center lies off every direction and distance a sampler would try.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "batch/piece_distance.h"
#include "batch/tool_reach.h"

namespace {

using batch::Piece;
using batch::PieceKind;
using batch::Vec;

constexpr double kPi = 3.14159265358979323846;
constexpr double r = 3;  // D = 6
const batch::ToolClearance kTool{r, 1e-7};

Piece Line(Vec a, Vec b) {
  Piece p;
  p.start = a;
  p.end = b;
  return p;
}

Piece Arc(Vec center, double radius, double from, double to, bool ccw) {
  Piece p;
  p.kind = PieceKind::Arc;
  p.center = center;
  p.radius = radius;
  p.start = {center.x + radius * std::cos(from), center.y + radius * std::sin(from)};
  p.end = {center.x + radius * std::cos(to), center.y + radius * std::sin(to)};
  p.ccw = ccw;
  return p;
}

bool InQuadrant(Vec p) { return p.x >= 0 && p.y >= 0; }

TEST(ToolReach, ABareSquareCornerIsOutOfReach) {
  // Free: x, y > 0. A center clear of both sides by r lies at (r, r) or beyond, r√2 from V.
  const std::vector<Piece> sides{Line({20, 0}, {0, 0}), Line({0, 0}, {0, 20})};
  EXPECT_FALSE(batch::ReachingCenter({0, 0}, kTool, sides, InQuadrant));
}

TEST(ToolReach, AnArcReliefOfTheToolsRadiusIsReachedAtItsCenterAndOneSmallerIsNot) {
  // The bottom side cut back to (2r, 0), a half circle below it from (2r, 0) to V = (0, 0): its
  // center (r, 0) is r from the arc, from the left side and from the rest of the bottom side.
  for (const double radius : {r, 0.99 * r}) {
    const Piece relief = Arc({radius, 0}, radius, 0, -kPi, false);
    const std::vector<Piece> pieces{relief, Line({20, 0}, {2 * radius, 0}), Line({0, 0}, {0, 20})};
    const std::vector<Piece> removed{relief, Line({0, 0}, {2 * radius, 0})};
    auto free = [&](Vec p) { return InQuadrant(p) || batch::InsideLoop(removed, p); };
    const auto center = batch::ReachingCenter({0, 0}, kTool, pieces, free);
    if (radius == r) {
      ASSERT_TRUE(center.has_value());
      EXPECT_NEAR(center->x, r, 1e-6);
      EXPECT_NEAR(center->y, 0, 1e-6);
    } else {
      EXPECT_FALSE(center.has_value());
    }
  }
}

TEST(ToolReach, TheOneCenterOfAPocketOfTheToolsSizeIsFoundOffEverySampledDirection) {
  // A round pocket of radius r centered 0.8 r from the corner point at 10.25°: its center is
  // the only place for the tool, 0.8 r away (not 1, 0.999, 0.99, 0.9, 0.7 or 0.5 r) in a
  // direction no half degree hits.
  const double a = 10.25 * kPi / 180;
  const Vec c{0.8 * r * std::cos(a), 0.8 * r * std::sin(a)};
  const std::vector<Piece> pocket{Arc(c, r, 0, kPi, true), Arc(c, r, kPi, 2 * kPi, true)};
  auto inside = [&](Vec p) { return batch::InsideLoop(pocket, p); };
  const auto center = batch::ReachingCenter({0, 0}, kTool, pocket, inside);
  ASSERT_TRUE(center.has_value());
  EXPECT_NEAR(center->x, c.x, 1e-6);
  EXPECT_NEAR(center->y, c.y, 1e-6);
  // A hair smaller and the tool fits nowhere in it.
  const std::vector<Piece> smaller{Arc(c, r - 1e-5, 0, kPi, true), Arc(c, r - 1e-5, kPi, 2 * kPi, true)};
  EXPECT_FALSE(batch::ReachingCenter({0, 0}, kTool, smaller, [&](Vec p) { return batch::InsideLoop(smaller, p); }));
  EXPECT_FALSE(batch::FittingCenter(smaller, kTool, {}, [&](Vec p) { return batch::InsideLoop(smaller, p); }));
  EXPECT_TRUE(batch::FittingCenter(pocket, kTool, {}, inside));
}

TEST(ToolReach, ExactDistancesBetweenLinesAndArcsSeeATouchThatChordsMiss) {
  // Two half circles of radius 2.5 whose circles touch at (30, 34.2), as two reliefs meeting.
  const Piece left = Arc({27.5, 34.2}, 2.5, -kPi / 2, kPi / 2, true);
  const Piece right = Arc({32.5, 34.2}, 2.5, kPi / 2, 3 * kPi / 2, true);
  EXPECT_NEAR(batch::PieceDistance(left, right), 0, 1e-12);
  // A line 0.1 below the lowest point of an arc, and a line crossing it.
  const Piece arc = Arc({0, 0}, 2, kPi, 2 * kPi, true);
  EXPECT_NEAR(batch::PieceDistance(Line({-5, -2.1}, {5, -2.1}), arc), 0.1, 1e-12);
  EXPECT_EQ(batch::PieceDistance(Line({-5, -1}, {5, -1}), arc), 0);
  // A line above the center misses the lower half by its height over the ends.
  EXPECT_NEAR(batch::PieceDistance(Line({-5, 1}, {5, 1}), arc), 1, 1e-12);
}

}  // namespace

TEST(ToolReach, ALoopWhosePiecesMeetARoundingOffStillHasOneInsideAtTheJointsHeight) {
  // A 10 x 22.45 rectangle whose right side ends one step of the last digit below where the top
  // starts, as a relief's built pieces meet: a ray at that height crosses the left side only.
  const double low = 22.45, high = std::nextafter(std::nextafter(low, 30.0), 30.0);
  const std::vector<Piece> loop{Line({0, 0}, {10, 0}), Line({10, 0}, {10, low}), Line({10, high}, {0, high}),
                                Line({0, high}, {0, 0})};
  const struct {
    Vec q;
    bool inside;
  } cases[] = {{{-7.6, low}, false}, {{5, low}, true}, {{15, low}, false}, {{5, 11}, true}, {{-1, 11}, false}};
  for (const auto& c : cases) EXPECT_EQ(batch::InsideLoop(loop, c.q), c.inside) << c.q.x << ", " << c.q.y;
}
