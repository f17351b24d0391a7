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

TEST(BatchEngine, SkipsCornersOutsideTheWindowOnShortSidesAndInPocketsNarrowerThanTheTool) {
  // D = 2: a 2.5 square pocket, whose sides cut in half by their neighbours hold no relief, but
  // which takes one relief per side round the pocket; a 1.5 square pocket, which does not even hold the tool; a regular
  // hexagon pocket (120°) left out by a window up to 110°.
  std::vector<Vec> hexagon;
  for (int i = 0; i < 6; ++i) hexagon.push_back({80 + 5 * std::cos(i * 3.14159265358979 / 3), 20 + 5 * std::sin(i * 3.14159265358979 / 3)});
  const std::vector<Path> paths{Polygon({{0, 0}, {100, 0}, {100, 40}, {0, 40}}),
                                Polygon({{10, 10}, {12.5, 10}, {12.5, 12.5}, {10, 12.5}}),
                                Polygon({{40, 10}, {41.5, 10}, {41.5, 11.5}, {40, 11.5}}), Polygon(hexagon)};
  batch::Options options = WithTool(2, Pattern::Arc);
  options.maxAngle = 110;
  const batch::Report report = batch::Relieve(paths, options);
  ASSERT_EQ(report.corners.size(), 4u + 4u + 6u);
  std::map<std::string, int> reasons;
  for (const auto& c : report.corners) {
    ++reasons[c.relieved ? std::string("relieved") : c.reasonCode];
    EXPECT_EQ(c.reason.empty(), c.relieved);
  }
  EXPECT_EQ(reasons["angle outside 0–110°"], 6);
  EXPECT_EQ(reasons["relieved"], 4);
  EXPECT_EQ(reasons["narrower than the tool"], 4);
  EXPECT_FALSE(report.outlines[1].narrow);
  EXPECT_TRUE(report.outlines[2].narrow);
}

// The arc reliefs of an outline's corners, by the corner they start or end at.
std::vector<Piece> ReliefArcs(const batch::Report& report) {
  std::vector<Piece> arcs;
  for (const auto& outline : report.outlines) {
    for (const Piece& p : outline.pieces) {
      if (p.relief && p.kind == PieceKind::Arc) arcs.push_back(p);
    }
  }
  return arcs;
}

TEST(BatchEngine, AReliefThatWouldLeaveAThinWebTakesTheOtherSideOrIsSkipped) {
  // D = 2, arc pattern: two 5 x 20 pockets a gap apart. On the 20 long sides facing the gap
  // the reliefs bulge 1 into it (centers 1 along the side from the corner, radius 1), leaving
  // gap - 1; on the 5 long sides they bulge away from it, leaving the gap. Each row: the gap,
  // the least web (negative: the default, D / 10), how many of the four corners at the gap end
  // up on the short side, and the reason of the others.
  struct Case {
    double gap, web;
    int shortSide;
    const char* reason;  // nullptr: relieved
  };
  const Case cases[] = {
      {0.8, -1, 4, nullptr},     // through the web on the long side: the short side keeps 0.8
      {1.5, -1, 2, nullptr},     // 0.5 left on the long side; the second pocket's would meet the first's
      {1.5, 1, 4, nullptr},      // 0.5 < 1: the short side keeps 1.5
      {1.5, 2, 0, "thin web"},   // neither side keeps 2
      {0.8, 1, 0, "no room"},    // the long side would cut into the other pocket, the short one leaves 0.8 < 1
  };
  for (const Case& c : cases) {
    const double x = 15 + c.gap;
    const std::vector<Path> paths{Polygon({{0, 0}, {100, 0}, {100, 40}, {0, 40}}),
                                  Polygon({{10, 10}, {15, 10}, {15, 30}, {10, 30}}),
                                  Polygon({{x, 10}, {x + 5, 10}, {x + 5, 30}, {x, 30}})};
    batch::Options options = WithTool(2, Pattern::Arc);
    options.minWeb = c.web;
    const batch::Report report = batch::Relieve(paths, options);
    SCOPED_TRACE(testing::Message() << "gap " << c.gap << ", web " << c.web);
    for (Vec v : {Vec{15, 10}, Vec{15, 30}, Vec{x, 10}, Vec{x, 30}}) {
      const batch::CornerReport* corner = CornerAt(report, v);
      ASSERT_NE(corner, nullptr);
      if (c.reason) {
        EXPECT_EQ(corner->reasonCode, c.reason);
      } else {
        EXPECT_TRUE(corner->relieved) << corner->reason;
      }
    }
    int shortSide = 0;
    for (const Piece& arc : ReliefArcs(report)) {
      EXPECT_NEAR(arc.radius, 1, 1e-9);
      for (Vec center : {Vec{14, 10}, Vec{14, 30}, Vec{x + 1, 10}, Vec{x + 1, 30}}) {
        shortSide += std::hypot(arc.center.x - center.x, arc.center.y - center.y) < 1e-6;
      }
    }
    EXPECT_EQ(shortSide, c.shortSide);
  }
}

TEST(BatchEngine, APocketNarrowerThanTheToolOrRingedByAnIslandHasItsCornersSkipped) {
  // D = 6: slots of 5.8 and 6.2 by 30; a 30 x 30 pocket around a 22 x 22 island (a ring 4 wide).
  struct Case {
    std::vector<Path> paths;
    bool narrow;
  };
  const Path plate = Polygon({{-50, -50}, {100, -50}, {100, 100}, {-50, 100}});
  const std::vector<Case> cases{
      {{plate, Polygon({{0, 0}, {30, 0}, {30, 5.8}, {0, 5.8}})}, true},
      {{plate, Polygon({{0, 0}, {30, 0}, {30, 6.2}, {0, 6.2}})}, false},
      {{plate, Polygon({{0, 0}, {30, 0}, {30, 30}, {0, 30}}), Polygon({{4, 4}, {26, 4}, {26, 26}, {4, 26}})}, true},
  };
  for (Pattern pattern : {Pattern::Arc, Pattern::Corner, Pattern::Square}) {
    for (const Case& c : cases) {
      const batch::Report report = batch::Relieve(c.paths, WithTool(6, pattern));
      ASSERT_EQ(report.corners.size(), 4u);
      EXPECT_EQ(report.outlines[1].narrow, c.narrow);
      for (const auto& corner : report.corners) {
        if (c.narrow) {
          EXPECT_EQ(corner.reasonCode, "narrower than the tool");
        } else {
          EXPECT_TRUE(corner.relieved) << corner.reason;
        }
      }
    }
  }
}

TEST(BatchEngine, TwoReliefsThatWouldTouchAtOnePointCountAsContact) {
  // D = 4, corner pattern: a notch 10 wide and 3.8 deep in a part's top edge. Along the 10
  // long bottom each corner's relief is a circle of radius 2.5 centered 2.5 from its corner
  // and 2 below the bottom: (27.5, 34.2) and (32.5, 34.2), 5 apart, so the two circles touch at
  // (30, 34.2), the notch's middle. The second one is refused.
  const std::vector<Path> paths{Polygon({{0, 0}, {60, 0}, {60, 40}, {35, 40}, {35, 36.2}, {25, 36.2}, {25, 40}, {0, 40}})};
  const batch::Report report = batch::Relieve(paths, WithTool(4, Pattern::Corner));
  ASSERT_EQ(report.corners.size(), 2u);
  EXPECT_TRUE(report.corners[0].relieved) << report.corners[0].reason;
  EXPECT_FALSE(report.corners[1].relieved);
  EXPECT_EQ(report.corners[1].reason, "the relief would touch a neighbouring relief");
  const std::vector<Piece> arcs = ReliefArcs(report);
  ASSERT_EQ(arcs.size(), 1u);
  EXPECT_NEAR(arcs[0].radius, 2.5, 1e-9);
  EXPECT_NEAR(arcs[0].center.y, 34.2, 1e-9);
}

}  // namespace
