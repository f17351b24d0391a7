// The batch engine on small drawings whose reliefs are worked out by hand: a plate with a
// rectangular pocket, an L-shaped part, and corners that must be skipped.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "batch/engine.h"
#include "batch/piece_geometry.h"
#include "batch/test_drawings.h"

namespace {

using batch::Path;
using batch::Pattern;
using batch::Piece;
using batch::PieceKind;
using batch::Vec;

using batch_test::Polygon;
using batch_test::WithTool;

TEST(BatchEngine, ArcReliefsAtAPocketsFourCornersFollowTheHandWorkedCircle) {
  // A 40 x 20 plate with a 20 x 10 pocket; D = 4: at each pocket corner the arc of radius 2
  // through the corner, centered 2 along the longer side (the 20 long one).
  const std::vector<Path> paths{Polygon({{0, 0}, {40, 0}, {40, 20}, {0, 20}}),
                                Polygon({{10, 5}, {30, 5}, {30, 15}, {10, 15}})};
  const batch::Report report = batch::Relieve(paths, WithTool(4, Pattern::Arc));
  EXPECT_EQ(report.parts, 1);
  EXPECT_EQ(report.holes, 1);
  ASSERT_EQ(report.corners.size(), 4u);
  for (const auto& corner : report.corners) {
    EXPECT_TRUE(corner.relieved) << corner.reason;
    EXPECT_NEAR(corner.angle, 90, 1e-9);
    EXPECT_NEAR(corner.A, 2, 1e-12);
    EXPECT_NEAR(corner.B, 2, 1e-12);
  }
  const batch::OutlineReport& pocket = report.outlines[1];
  EXPECT_TRUE(pocket.changed);
  EXPECT_FALSE(report.outlines[0].changed);
  int arcs = 0;
  for (const Piece& p : pocket.pieces) {
    if (p.kind != PieceKind::Arc) continue;
    ++arcs;
    EXPECT_NEAR(p.radius, 2, 1e-9);
    // Centers 2 in from a corner along the 20-long side: (12, 5), (28, 5), (28, 15), (12, 15).
    const bool nearX = std::fabs(p.center.x - 12) < 1e-6 || std::fabs(p.center.x - 28) < 1e-6;
    const bool onY = std::fabs(p.center.y - 5) < 1e-6 || std::fabs(p.center.y - 15) < 1e-6;
    EXPECT_TRUE(nearX && onY) << p.center.x << ", " << p.center.y;
    EXPECT_NEAR(std::fabs(batch::Sweep(p)), 3.14159265358979, 1e-6);
  }
  EXPECT_EQ(arcs, 4);
}


Path Loose(Vec a, Vec b) {
  Path path;
  Piece p;
  p.start = a;
  p.end = b;
  path.pieces.push_back(p);
  return path;
}


const batch::CornerReport* CornerAt(const batch::Report& report, Vec v) {
  for (const auto& c : report.corners) {
    if (std::hypot(c.point.x - v.x, c.point.y - v.y) < 1e-9) return &c;
  }
  return nullptr;
}

TEST(BatchChaining, LooseLinesInAnyOrderAndDirectionWithTinyGapsMakeOneClosedOutline) {
  // A 30 x 20 pocket inside a 60 x 40 plate, its sides given backwards and shuffled, one of
  // them in two collinear pieces, the ends 1e-7 apart; and a step of 0.01 that must survive.
  std::vector<Path> paths{Loose({0, 0}, {60, 0}), Loose({60, 0}, {60, 40}), Loose({60, 40}, {0, 40}),
                          Loose({0, 40}, {0, 0}),
                          Loose({40, 10 + 1e-7}, {40, 30}), Loose({10, 10}, {25, 10}), Loose({10, 30}, {10, 10}),
                          Loose({40, 10}, {25, 10}), Loose({40, 30.01}, {10, 30}),  // ends at a 0.01 step
                          Loose({40, 30}, {40, 30.01})};
  const batch::Report report = batch::Relieve(paths, WithTool(2, Pattern::Arc));
  EXPECT_EQ(report.openChains, 0);
  EXPECT_EQ(report.parts, 1);
  EXPECT_EQ(report.holes, 1);
  EXPECT_LT(report.chainTolerance, 0.01 / 2);
  // The step's two vertices stay apart: the top side meets the right side at (40, 30.01) and
  // (40, 30) is a straight junction of the right side's pieces.
  EXPECT_NE(CornerAt(report, {10, 10}), nullptr);
  EXPECT_NE(CornerAt(report, {10, 30}), nullptr);
  EXPECT_NE(CornerAt(report, {40, 30.01}), nullptr);
  EXPECT_EQ(CornerAt(report, {25, 10}), nullptr);  // collinear pieces: no corner
}

TEST(BatchEngine, SkipsCornersOutsideTheWindowOnShortSidesAndNextToAThinWeb) {
  // D = 2: two 5 x 20 pockets 0.8 apart, whose reliefs (1 deep, on the 20 long sides) would
  // cut through the web into the other pocket; a 1.5 square pocket, too small for a relief
  // 2 long on either side; a regular hexagon pocket (120°) left out by a window up to 110°.

  std::vector<Vec> hexagon;
  for (int i = 0; i < 6; ++i) hexagon.push_back({80 + 5 * std::cos(i * 3.14159265358979 / 3), 20 + 5 * std::sin(i * 3.14159265358979 / 3)});
  const std::vector<Path> paths{Polygon({{0, 0}, {100, 0}, {100, 40}, {0, 40}}),
                                Polygon({{10, 10}, {15, 10}, {15, 30}, {10, 30}}),
                                Polygon({{15.8, 10}, {20.8, 10}, {20.8, 30}, {15.8, 30}}),
                                Polygon({{40, 10}, {41.5, 10}, {41.5, 11.5}, {40, 11.5}}), Polygon(hexagon)};
  batch::Options options = WithTool(2, Pattern::Arc);
  options.maxAngle = 110;
  const batch::Report report = batch::Relieve(paths, options);
  ASSERT_EQ(report.corners.size(), 4u + 4u + 4u + 6u);
  std::map<std::string, int> reasons;
  for (const auto& c : report.corners) {
    ++reasons[c.relieved ? std::string("relieved") : c.reasonCode];
    EXPECT_EQ(c.reason.empty(), c.relieved);
  }
  EXPECT_EQ(reasons["angle outside 0–110°"], 6);
  EXPECT_EQ(reasons["no room"], 4);
  EXPECT_EQ(reasons["side too short"], 4);
  EXPECT_EQ(reasons["relieved"], 4);
  for (Vec v : {Vec{15, 10}, Vec{15, 30}, Vec{15.8, 10}, Vec{15.8, 30}}) {
    ASSERT_NE(CornerAt(report, v), nullptr);
    EXPECT_EQ(CornerAt(report, v)->reasonCode, "no room");
  }
}

}  // namespace
