// The batch engine on outlines as real exports draw them: drawn twice, with tiny pieces beside
// tiny gaps, and holes whose sides take one relief each.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "batch/engine.h"
#include "batch/piece_distance.h"
#include "batch/piece_geometry.h"
#include "batch/test_drawings.h"

namespace {

using batch::Path;
using batch::Pattern;
using batch::Piece;
using batch::Vec;

using batch_test::Lines;
using batch_test::WithTool;

Path Square(double x, double y, double side) { return Lines({{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}}, true); }

TEST(BatchCopies, APocketDrawnTwiceStaysAPocketAndAPlateDrawnTwiceCountsOnce) {
  // The plate twice (the copy as loose lines, reversed, 3e-4 off), the pocket twice (3e-4 off):
  // one part, one hole, its four corners relieved.
  const double e = 3e-4;
  std::vector<Path> paths{Square(0, 0, 100), Square(30, 30, 20), Square(30 + e, 30 - e, 20)};
  for (auto [a, b] : std::vector<std::pair<Vec, Vec>>{{{0, e}, {0, 100}}, {{0, 100}, {100, 100 + e}},
                                                      {{100, 100 + e}, {100, 0}}, {{100, 0}, {0, e}}}) {
    paths.push_back(Lines({b, a}, false));
  }
  const batch::Report report = batch::Relieve(paths, WithTool(6, Pattern::Corner));
  EXPECT_EQ(report.parts, 1);
  EXPECT_EQ(report.holes, 1);
  ASSERT_EQ(report.corners.size(), 4u);
  for (const auto& c : report.corners) EXPECT_TRUE(c.relieved) << c.reason;
  int copies = 0;
  for (const auto& o : report.outlines) {
    if (o.copyOf < 0) continue;
    ++copies;
    EXPECT_TRUE(o.changed == report.outlines[o.copyOf].changed);
  }
  EXPECT_EQ(copies, 2);
}

TEST(BatchCopies, ASideDrawnTwiceOrAsTwoOverlappingLinesIsOneSide) {
  // A 40 x 20 pocket of loose lines: its bottom drawn twice, its top as two lines overlapping
  // by 10. The copy is dropped, the overlap trimmed: one closed hole with four corners.
  const std::vector<Path> paths{Square(-20, -20, 100),
                                Lines({{0, 0}, {40, 0}}, false), Lines({{40, 0}, {0, 0}}, false),
                                Lines({{40, 0}, {40, 20}}, false), Lines({{40, 20}, {15, 20}}, false),
                                Lines({{25, 20}, {0, 20}}, false), Lines({{0, 20}, {0, 0}}, false)};
  const batch::Report report = batch::Relieve(paths, WithTool(4, Pattern::Arc));
  EXPECT_EQ(report.openChains, 0);
  EXPECT_EQ(report.holes, 1);
  ASSERT_EQ(report.overlaps.size(), 2u);
  EXPECT_TRUE(report.overlaps[0].dropped || report.overlaps[1].dropped);
  EXPECT_FALSE(report.overlaps[0].dropped && report.overlaps[1].dropped);
  ASSERT_EQ(report.corners.size(), 4u);
  for (const auto& c : report.corners) EXPECT_TRUE(c.relieved) << c.reason;
}

TEST(BatchChaining, OneTinyPieceElsewhereLeavesGapsOfAnotherPocketClosable) {
  // Size about 141, so ends up to 1.4e-3 apart may join; one pocket's ends are 5e-4 apart, the
  // other's bottom has a step 4e-4 high, whose two ends must stay two vertices.
  const double g = 5e-4, t = 4e-4;
  const std::vector<Path> paths{
      Square(0, 0, 100),
      Lines({{10, 10}, {40 - g, 10}}, false), Lines({{40, 10}, {40, 40 - g}}, false),
      Lines({{40, 40}, {10 + g, 40}}, false), Lines({{10, 40}, {10, 10 + g}}, false),
      Lines({{60, 10}, {75, 10}, {75, 10 + t}, {90, 10 + t}, {90, 40}, {60, 40}, {60, 10}}, false)};
  const batch::Report report = batch::Relieve(paths, WithTool(4, Pattern::Arc));
  EXPECT_EQ(report.openChains, 0);
  EXPECT_EQ(report.holes, 2);
  EXPECT_EQ(report.corners.size(), 9u);  // the step's inner junction is one more
  bool tinyKept = false;
  for (const auto& o : report.outlines) {
    for (const Piece& p : o.pieces) tinyKept = tinyKept || std::fabs(batch::Length(p) - t) < 1e-9;
  }
  EXPECT_TRUE(tinyKept);
}

TEST(BatchSides, SquareHolesBarelyLargerThanTheToolGetOneReliefPerSide) {
  // D = 6: a relief reaches 6 along its side, so two on one side of 8, 10 or 12 do not fit,
  // but one per corner does when each corner takes the side its neighbour left free.
  for (double side : {8.0, 10.0, 12.0}) {
    for (Pattern pattern : {Pattern::Arc, Pattern::Corner, Pattern::Square}) {
      const batch::Report report = batch::Relieve({Square(-20, -20, side + 40), Square(0, 0, side)}, WithTool(6, pattern));
      ASSERT_EQ(report.corners.size(), 4u);
      for (const auto& c : report.corners) EXPECT_TRUE(c.relieved) << side << ": " << c.reason;
      // Each side keeps one stretch of its own line: one relief on it.
      const auto& hole = report.outlines[1];
      int sideLines = 0;
      for (const Piece& p : hole.pieces) sideLines += !p.relief && batch::Length(p) > 1e-6;
      EXPECT_EQ(sideLines, 4) << side;
    }
  }
}

TEST(BatchSides, TwoReliefsAlongASideTooShortForBothMeetAsOne) {
  // D = 6, r = 3: 10 x 6 and 6 x 10 pockets. Each relief reaches 6 along its side, the short
  // sides take none, so the two on each long side run into each other and meet as one. By hand:
  // an arc relief is a half-disk (half-disks 4 apart overlap by half a lens, 18 acos(2/3) -
  // 2 sqrt(20) for the whole lens); square notches 6 x 3 make one 10 x 3.
  const double pairArc = 9 * std::acos(-1.0) - (18 * std::acos(2.0 / 3) - 2 * std::sqrt(20.0)) / 2;
  for (const auto& [w, h] : {std::pair{10.0, 6.0}, std::pair{6.0, 10.0}}) {
    for (Pattern pattern : {Pattern::Arc, Pattern::Corner, Pattern::Square}) {
      const Path pocket = Lines({{0, 0}, {w, 0}, {w, h}, {0, h}}, true);
      const batch::Report report = batch::Relieve({Square(-20, -20, 50), pocket}, WithTool(6, pattern));
      ASSERT_EQ(report.corners.size(), 4u);
      for (const auto& c : report.corners) EXPECT_TRUE(c.relieved) << w << " x " << h << ": " << c.reason;
      const auto& hole = report.outlines[1].pieces;
      // Simple: pieces meet only their neighbours, end to start.
      for (size_t i = 0; i < hole.size(); ++i) {
        EXPECT_LT(batch::Distance(hole[i].end, hole[(i + 1) % hole.size()].start), 1e-9);
        for (size_t j = i + 2; j < hole.size(); ++j) {
          if (i == 0 && j + 1 == hole.size()) continue;
          EXPECT_GT(batch::PieceDistance(hole[i], hole[j]), 1e-6) << w << " x " << h << ": " << i << ", " << j;
        }
      }
      const double area = std::fabs(batch::SignedArea2(hole)) / 2;
      if (pattern == Pattern::Arc) {
        EXPECT_NEAR(area, 60 + 2 * pairArc, 1e-9);
      } else if (pattern == Pattern::Square) {
        EXPECT_NEAR(area, 60 + 2 * 30, 1e-9);
      }
    }
  }
}

TEST(BatchJoinedOpenings, TwoSmallPocketsSharingASideRunTheirLongSidesOnAcrossIt) {
  // D = 6: two 6 x 6 pockets side by side are one 12 x 6 opening. The left pocket's corners
  // take 6 of a 12 long side, which runs on across the shared side (whose lines bound no
  // material and are in no one's way); the right pocket's sides are then each exactly 6 to a
  // relief or a corner, too short.
  for (Pattern pattern : {Pattern::Arc, Pattern::Corner, Pattern::Square}) {
    const batch::Report report = batch::Relieve({Square(-20, -20, 52), Square(0, 0, 6), Square(6, 0, 6)}, WithTool(6, pattern));
    ASSERT_EQ(report.corners.size(), 4u);
    for (const auto& c : report.corners) {
      EXPECT_EQ(c.relieved, c.point.x == 0) << c.point.x << ", " << c.point.y << ": " << c.reason;
      if (!c.relieved) {
        EXPECT_EQ(c.reasonCode, "side too short");
      }
    }
    if (pattern == Pattern::Arc) {
      EXPECT_NEAR(std::fabs(batch::SignedArea2(report.outlines[1].pieces)) / 2, 36 + 9 * std::acos(-1.0), 1e-9);
    }
  }
}

TEST(BatchJoinedOpenings, PocketsSharingASideOrThePlatesEdgeHaveNoCornerWhereTheyMeet) {
  // Two 10 x 10 pockets side by side make one 20 x 10 opening: corners only at its four ends;
  // a pocket on the plate's edge (a notch) has its two inner corners only; two triangles
  // sharing a side through a corner make a 90° corner there that is neither's own.
  const std::vector<Path> paths{Square(0, 0, 100), Square(10, 10, 10), Square(20, 10, 10), Square(50, 0, 10),
                                batch_test::Polygon({{20, 50}, {40, 50}, {40, 70}}), batch_test::Polygon({{20, 50}, {40, 70}, {20, 70}})};
  const batch::Report report = batch::Relieve(paths, WithTool(2, Pattern::Arc));
  std::vector<std::pair<double, double>> points;
  int joined = 0;
  for (const auto& c : report.corners) {
    if (c.reasonCode == "joined-opening") {
      ++joined;
      EXPECT_NEAR(c.angle, 45, 1e-9);
      EXPECT_NE(c.reason.find("90"), std::string::npos) << c.reason;
    } else {
      points.push_back({c.point.x, c.point.y});
    }
  }
  EXPECT_EQ(joined, 4);  // (20, 50) and (40, 70), once for each triangle
  const std::vector<std::pair<double, double>> expected{{10, 10}, {30, 10}, {30, 20}, {10, 20}, {60, 10}, {50, 10},
                                                        {40, 50}, {20, 70}};
  EXPECT_EQ(points.size(), expected.size());
  for (const auto& p : expected) EXPECT_NE(std::find(points.begin(), points.end(), p), points.end()) << p.first << ", " << p.second;
}

TEST(BatchJoinedOpenings, PocketsSharingASideHaveNoCornerWhereAClosedGapBendsTheirOuterLineByMicroradians) {
  // A 10 x 10 pocket and a 10 x 12 one beside it sharing x = 10, their tops one line y = 10
  // but for the right pocket's top-left vertex, 5e-5 high (a gap closed there): its top turns
  // by 5e-6 rad, so the two openings make 180° - 2.9e-4° at (10, 10), straight. Corners: the
  // left pocket's two at x = 0 and the right pocket's three away from it.
  const double e = 5e-5;
  const std::vector<Path> paths{Square(-20, -20, 60), Square(0, 0, 10),
                                batch_test::Polygon({{10, -2}, {20, -2}, {20, 10}, {10, 10 + e}})};
  const batch::Report report = batch::Relieve(paths, WithTool(2, Pattern::Arc));
  std::vector<std::pair<double, double>> points;
  for (const auto& c : report.corners) {
    EXPECT_TRUE(c.relieved) << c.point.x << ", " << c.point.y << ": " << c.reason;
    points.push_back({c.point.x, c.point.y});
  }
  const std::vector<std::pair<double, double>> expected{{0, 0}, {0, 10}, {10, -2}, {20, -2}, {20, 10}};
  EXPECT_EQ(points.size(), expected.size());
  for (const auto& p : expected) EXPECT_NE(std::find(points.begin(), points.end(), p), points.end()) << p.first << ", " << p.second;
}

TEST(BatchCrossings, PocketsSharingASideCrossNothingWhereOneRunsOffItByLessThanTheTolerance) {
  // Two 10 x 10 pockets side by side, the right one's bottom-left vertex 2e-4 off the shared
  // line x = 10 into itself (a gap closed there; its side turns by 2.5e-5 rad); and a 10 x 8
  // pocket under a 10 x 10 one sharing its top, whose top-right corner is a fillet of radius
  // 0.006 that the upper pocket's sharp corner (10, 0) lies 2.5e-3 from (within the chaining
  // tolerance, 1e-5 of the 400 wide plate). Neither crosses the other: each pair makes one
  // opening with corners at its ends only.
  const Path plate = Square(-200, -200, 400), upper = Square(0, 0, 10);
  Path below = batch_test::Polygon({{0, -8}, {10, -8}, {10, -0.006}, {9.994, 0}, {0, 0}});
  below.pieces[2].kind = batch::PieceKind::Arc;
  below.pieces[2].center = {9.994, -0.006};
  below.pieces[2].radius = 0.006;
  const std::vector<std::pair<std::vector<Path>, std::vector<std::pair<double, double>>>> cases{
      {{plate, upper, batch_test::Polygon({{10.0002, 2}, {20, 2}, {20, 10}, {10, 10}})},
       {{0, 0}, {0, 10}, {10, 0}, {20, 2}, {20, 10}}},
      {{plate, upper, below}, {{0, 10}, {10, 10}, {0, -8}, {10, -8}}}};
  for (const auto& [paths, expected] : cases) {
    const batch::Report report = batch::Relieve(paths, WithTool(2, Pattern::Arc));
    for (const auto& o : report.outlines) EXPECT_EQ(o.issueCode, "") << o.issue;
    std::vector<std::pair<double, double>> points;
    for (const auto& c : report.corners) {
      EXPECT_TRUE(c.relieved) << c.point.x << ", " << c.point.y << ": " << c.reason;
      points.push_back({c.point.x, c.point.y});
    }
    EXPECT_EQ(points.size(), expected.size());
    for (const auto& p : expected) EXPECT_NE(std::find(points.begin(), points.end(), p), points.end()) << p.first << ", " << p.second;
  }
}

TEST(BatchCrossings, ABowTieAndAPocketAcrossThePlatesEdgeAreLeftAlone) {
  // The last two cross through vertices: a pocket with two vertices on the plate's top edge,
  // and a figure eight whose sides cross at a vertex it passes twice; a pocket touching the
  // plate's edge from inside at a vertex crosses nothing.
  const std::vector<Path> paths{Square(0, 0, 100), batch_test::Polygon({{10, 10}, {30, 30}, {30, 10}, {10, 30}}),
                                Square(90, 40, 20), Square(40, 40, 20),
                                batch_test::Polygon({{10, 90}, {20, 100}, {30, 110}, {40, 100}, {30, 90}}),
                                batch_test::Polygon({{60, 70}, {65, 75}, {70, 80}, {70, 70}, {65, 75}, {60, 80}}),
                                batch_test::Polygon({{80, 100}, {75, 90}, {85, 90}})};
  const batch::Report report = batch::Relieve(paths, WithTool(2, Pattern::Arc));
  ASSERT_EQ(report.outlines.size(), 7u);
  EXPECT_EQ(report.outlines[0].issueCode, "crosses-outline");
  EXPECT_EQ(report.outlines[1].issueCode, "self-crossing");
  EXPECT_EQ(report.outlines[2].issueCode, "crosses-outline");
  EXPECT_EQ(report.outlines[3].issueCode, "");
  EXPECT_EQ(report.outlines[4].issueCode, "crosses-outline");
  EXPECT_EQ(report.outlines[5].issueCode, "self-crossing");
  EXPECT_EQ(report.outlines[6].issueCode, "");
  int plain = 0;
  for (const auto& c : report.corners) {
    EXPECT_TRUE(c.outline == 3 || c.outline == 6) << c.outline;
    plain += c.outline == 3;
    if (c.outline == 3) {
      EXPECT_TRUE(c.relieved) << c.reason;
    }
  }
  EXPECT_EQ(plain, 4);
  for (int o : {0, 1, 2, 4, 5}) EXPECT_FALSE(report.outlines[o].changed);
}

TEST(BatchCornerFeatures, AChamferFarBelowTheToolIsRelievedAtTheSharpCornerAndStaysWhereNoReliefFits) {
  // A 20 x 10 pocket, D = 2, its corners cut by 0.01 chamfers; a hole of radius 0.5 just below
  // the lower left corner and another just left of it leave no room on either side there. Three
  // reliefs at the sharp corners; the fourth corner keeps its chamfer, and the sides their drawn
  // ends.
  const double c = 0.01;
  auto circle = [](Vec center) {
    Path hole;
    hole.closed = true;
    for (double sign : {1.0, -1.0}) {
      Piece arc;
      arc.kind = batch::PieceKind::Arc;
      arc.center = center;
      arc.radius = 0.5;
      arc.start = {center.x + 0.5 * sign, center.y};
      arc.end = {center.x - 0.5 * sign, center.y};
      hole.pieces.push_back(arc);
    }
    return hole;
  };
  const std::vector<Path> paths{Square(0, 0, 40),
                                batch_test::Polygon({{10 + c, 10}, {30 - c, 10}, {30, 10 + c}, {30, 20 - c}, {30 - c, 20},
                                                     {10 + c, 20}, {10, 20 - c}, {10, 10 + c}}),
                                circle({11, 8.8}), circle({8.8, 11})};
  const batch::Report report = batch::Relieve(paths, WithTool(2, Pattern::Arc));
  ASSERT_EQ(report.corners.size(), 4u);
  int relieved = 0;
  for (const auto& corner : report.corners) {
    const bool lowerLeft = corner.point.x == 10 && corner.point.y == 10;
    EXPECT_EQ(corner.relieved, !lowerLeft) << corner.point.x << ", " << corner.point.y << ": " << corner.reason;
    EXPECT_NEAR(corner.angle, 90, 1e-9);
    relieved += corner.relieved;
  }
  EXPECT_EQ(relieved, 3);
  // The lower left chamfer as drawn, between the sides' drawn ends.
  const auto& pocket = report.outlines[1];
  bool chamfer = false;
  for (size_t i = 0; i < pocket.pieces.size(); ++i) {
    const Piece& p = pocket.pieces[i];
    if (std::hypot(p.start.x - 10, p.start.y - (10 + c)) < 1e-12 && std::hypot(p.end.x - (10 + c), p.end.y - 10) < 1e-12) {
      chamfer = true;
      const Piece& next = pocket.pieces[(i + 1) % pocket.pieces.size()];
      EXPECT_NEAR(next.start.x, 10 + c, 1e-12);
    }
  }
  EXPECT_TRUE(chamfer);
}

TEST(BatchCopies, APocketDrawnAgainWithAChamferedCornerIsStillACopy) {
  // D = 6: a 20 x 20 pocket, one corner cut by a 0.02 chamfer (below D / 100), and again on
  // another layer with that corner sharp, as loose lines 1e-4 off. The copy runs 0.01 off the
  // first at that corner, more than D / 1000, but along the sharp corner the chamfer rounds: one
  // hole, its four corners relieved, the copy given the same reliefs. Drawn as loose lines too
  // (over the copy: sides of both would chain into corners a hair off 90°), the chamfered one's
  // sides each lie within the copy's and are made one with them: its chamfer, left over as an
  // open chain, is part of the copy, no open chain in any relief's way.
  const double c = 0.02;
  const std::vector<Vec> chamfered{{30, 30}, {50, 30}, {50, 50 - c}, {50 - c, 50}, {30, 50}};
  for (bool loose : {false, true})
  for (Pattern pattern : {Pattern::Arc, Pattern::Corner, Pattern::Square}) {
    const double e = loose ? 0 : 1e-4;
    const std::vector<Vec> sharp{{30 - e, 30 - e}, {50 + e, 30 - e}, {50 + e, 50 + e}, {30 - e, 50 + e}};
    std::vector<Path> paths{Square(0, 0, 100)};
    if (!loose) paths.push_back(batch_test::Polygon(chamfered));
    for (size_t i = 0; loose && i < chamfered.size(); ++i) paths.push_back(Lines({chamfered[i], chamfered[(i + 1) % 5]}, false));
    for (size_t i = 0; i < sharp.size(); ++i) paths.push_back(Lines({sharp[(i + 1) % 4], sharp[i]}, false));
    const batch::Report report = batch::Relieve(paths, WithTool(6, pattern));
    EXPECT_EQ(report.openChains, 0) << loose;
    EXPECT_EQ(report.parts, 1);
    EXPECT_EQ(report.holes, 1);
    ASSERT_EQ(report.corners.size(), 4u) << loose;
    for (const auto& corner : report.corners) EXPECT_TRUE(corner.relieved) << loose << ": " << corner.reason;
    int copies = 0;
    for (const auto& o : report.outlines) {
      if (o.copyOf < 0) continue;
      ++copies;
      EXPECT_EQ(o.changed, o.closed);
    }
    EXPECT_EQ(copies, 1);
  }
}

TEST(BatchCornerFeatures, AChamferedCornerOutsideTheWindowIsOneCornerSkippedWithItsChamfer) {
  // A trapezoid pocket, D = 6: free angles of 45° at its long side, 135° at its short one, where
  // one corner is cut by a 0.02 chamfer into two junctions of 157.5°. That corner is one corner
  // of 135°, outside the window, and keeps its chamfer.
  const double c = 0.02, s = c / std::sqrt(2.0);
  const std::vector<Path> paths{Square(0, 0, 100),
                                batch_test::Polygon({{30, 30}, {70, 30}, {60 + s, 40 - s}, {60 - c, 40}, {40, 40}})};
  const batch::Report report = batch::Relieve(paths, WithTool(6, Pattern::Arc));
  ASSERT_EQ(report.corners.size(), 4u);
  for (const auto& corner : report.corners) {
    const bool wide = corner.point.y > 35;
    EXPECT_NEAR(corner.angle, wide ? 135 : 45, 1e-6) << corner.point.x << ", " << corner.point.y;
    EXPECT_EQ(corner.relieved, !wide) << corner.reason;
    if (wide) {
      EXPECT_EQ(corner.reasonCode.rfind("angle outside", 0), 0u) << corner.reasonCode;
    }
  }
  bool chamfer = false;
  for (const Piece& p : report.outlines[1].pieces) {
    chamfer = chamfer || (batch::Distance(p.start, {60 + s, 40 - s}) < 1e-12 && batch::Distance(p.end, {60 - c, 40}) < 1e-12);
  }
  EXPECT_TRUE(chamfer);
}

TEST(BatchCopies, ANotchsSideOnThePlatesEdgeIsNoSideDrawnTwice) {
  // A 100 x 60 plate of loose lines and a 20 x 10 notch of loose lines drawn as a pocket whose
  // bottom lies along the plate's bottom line: the notch's sides start where its bottom ends, in
  // the middle of the plate's line, so the bottom is the notch's own side, not the plate's drawn
  // twice. One part, one hole on its edge, its two inside corners relieved (D = 6). So too
  // with the notch's bottom corners cut by 0.01 chamfers (tiny pieces, no sides): its sides
  // start past them.
  const std::vector<std::pair<Vec, Vec>> plate{{{0, 0}, {100, 0}}, {{100, 0}, {100, 60}}, {{100, 60}, {0, 60}}, {{0, 60}, {0, 0}}};
  const double t = 0.01;
  for (const auto& notch : std::vector<std::vector<std::pair<Vec, Vec>>>{
           {{{40, 0}, {60, 0}}, {{60, 0}, {60, 10}}, {{60, 10}, {40, 10}}, {{40, 10}, {40, 0}}},
           {{{40 + t, 0}, {60 - t, 0}}, {{60 - t, 0}, {60, t}}, {{60, t}, {60, 10}}, {{60, 10}, {40, 10}},
            {{40, 10}, {40, t}}, {{40, t}, {40 + t, 0}}}})
  for (Pattern pattern : {Pattern::Arc, Pattern::Corner, Pattern::Square}) {
    std::vector<Path> paths;
    for (const auto& [a, b] : plate) paths.push_back(Lines({a, b}, false));
    for (const auto& [a, b] : notch) paths.push_back(Lines({a, b}, false));
    const batch::Report report = batch::Relieve(paths, WithTool(6, pattern));
    EXPECT_EQ(report.openChains, 0);
    EXPECT_EQ(report.parts, 1);
    EXPECT_EQ(report.holes, 1);
    EXPECT_TRUE(report.overlaps.empty());
    ASSERT_EQ(report.corners.size(), 2u);
    for (const auto& c : report.corners) {
      EXPECT_NEAR(c.point.y, 10, 1e-12);
      EXPECT_TRUE(c.relieved) << c.reason;
    }
  }
}

TEST(BatchCopies, PocketsSharingPartOfASideAsLooseLinesKeepBothSides) {
  // Loose lines: a 10 x 10 pocket and a 10 x 9 one beside it whose left side (10, -3)-(10, 6)
  // runs along the first's right side (10, 0)-(10, 10) for 6 of it and on below: the two lines
  // overlap in part, but other sides start at the ends that lie along the other line, so each is
  // its own pocket's side, not one side drawn as two lines. Two holes, six corners relieved.
  const std::vector<std::pair<Vec, Vec>> lines{{{0, 0}, {10, 0}},  {{10, 0}, {10, 10}},  {{10, 10}, {0, 10}}, {{0, 10}, {0, 0}},
                                               {{10, 6}, {10, -3}}, {{10, -3}, {20, -3}}, {{20, -3}, {20, 6}}, {{20, 6}, {10, 6}}};
  std::vector<Path> paths{Square(-20, -20, 60)};
  for (const auto& [a, b] : lines) paths.push_back(Lines({a, b}, false));
  const batch::Report report = batch::Relieve(paths, WithTool(2, Pattern::Arc));
  EXPECT_EQ(report.openChains, 0);
  EXPECT_EQ(report.holes, 2);
  EXPECT_TRUE(report.overlaps.empty());
  std::vector<std::pair<double, double>> points;
  for (const auto& c : report.corners) {
    EXPECT_TRUE(c.relieved) << c.point.x << ", " << c.point.y << ": " << c.reason;
    points.push_back({c.point.x, c.point.y});
  }
  const std::vector<std::pair<double, double>> expected{{0, 0}, {0, 10}, {10, 10}, {10, -3}, {20, -3}, {20, 6}};
  EXPECT_EQ(points.size(), expected.size());
  for (const auto& p : expected) EXPECT_NE(std::find(points.begin(), points.end(), p), points.end()) << p.first << ", " << p.second;
}

TEST(BatchWeb, ASideLengthenedPastItsCornerKeepsTheWebToAPocketBeside) {
  // D = 6: a 40 x 30 pocket with another 0.3 above its top side, from x = 38.5 on. At the top
  // left corner (40, 50) the corner relief along the left side lengthens the top side's line
  // past the corner to x = 37, 0.3 under the other pocket from 38.5 to 40: less than D / 10.
  // Along the top side it lengthens the left side's line up to y = 53, across the other
  // pocket's bottom. Both are refused, the corner skipped.
  const std::vector<Path> paths{Square(0, 0, 120), batch_test::Polygon({{40, 20}, {80, 20}, {80, 50}, {40, 50}}),
                                batch_test::Polygon({{38.5, 50.3}, {60, 50.3}, {60, 70}, {38.5, 70}})};
  const batch::Report report = batch::Relieve(paths, WithTool(6, Pattern::Corner));
  bool found = false;
  for (const auto& c : report.corners) {
    if (c.point.x != 40 || c.point.y != 50) continue;
    found = true;
    EXPECT_FALSE(c.relieved);
    EXPECT_TRUE(c.reasonCode == "thin web" || c.reasonCode == "no room") << c.reason;
  }
  EXPECT_TRUE(found);
}

}  // namespace

TEST(BatchChaining, PocketsOfLooseLinesTouchingAtACornerPointCloseEachOnItself) {
  // Two 20 x 20 pockets meeting at (40, 40) only: four line ends at one point, all 0 apart, in
  // every order the lines may come in. Each pocket closes on itself; its other corners relieve.
  const std::vector<std::pair<Vec, Vec>> a{{{20, 20}, {40, 20}}, {{40, 20}, {40, 40}}, {{40, 40}, {20, 40}}, {{20, 40}, {20, 20}}};
  const std::vector<std::pair<Vec, Vec>> b{{{40, 40}, {60, 40}}, {{60, 40}, {60, 60}}, {{60, 60}, {40, 60}}, {{40, 60}, {40, 40}}};
  for (int order = 0; order < 8; ++order) {
    std::vector<std::pair<Vec, Vec>> lines;
    for (size_t i = 0; i < 4; ++i) {
      // Interleaved or one pocket after the other, some lines reversed.
      if (order & 1) {
        lines.push_back(a[i]);
        lines.push_back(b[(i + order) % 4]);
      } else {
        lines.push_back(b[3 - i]);
      }
    }
    if (!(order & 1)) lines.insert(lines.end(), a.begin(), a.end());
    std::vector<Path> paths{Square(0, 0, 100)};
    for (size_t i = 0; i < lines.size(); ++i) {
      auto [from, to] = lines[i];
      if ((order & 2) && i % 2 == 0) std::swap(from, to);
      if ((order & 4) && i % 3 == 0) std::swap(from, to);
      paths.push_back(Lines({from, to}, false));
    }
    const batch::Report report = batch::Relieve(paths, WithTool(3, Pattern::Corner));
    EXPECT_EQ(report.openChains, 0) << "order " << order;
    EXPECT_EQ(report.holes, 2) << "order " << order;
    int relievedAway = 0;
    for (const auto& c : report.corners) relievedAway += c.relieved && !(c.point.x == 40 && c.point.y == 40);
    EXPECT_EQ(relievedAway, 6) << "order " << order;
  }
}
