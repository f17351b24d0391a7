// The batch engine on small drawings whose reliefs are worked out by hand: a plate with a
// rectangular pocket, an L-shaped part, and corners that must be skipped.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "batch/engine.h"
#include "batch/piece_geometry.h"

namespace {

using batch::Path;
using batch::Pattern;
using batch::Piece;
using batch::PieceKind;
using batch::Vec;

Path Polygon(const std::vector<Vec>& points) {
  Path path;
  path.closed = true;
  for (size_t i = 0; i < points.size(); ++i) {
    Piece p;
    p.start = points[i];
    p.end = points[(i + 1) % points.size()];
    path.pieces.push_back(p);
  }
  return path;
}

batch::Options WithTool(double d, Pattern pattern) {
  batch::Options options;
  options.toolDiameter = d;
  options.pattern = pattern;
  return options;
}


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

}  // namespace
