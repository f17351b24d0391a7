// The plug-in's own simple-outline test on the reliefs that went wrong, worked out by hand on
// the 10 x 6 rectangle (0,0)-(10,0)-(10,6)-(0,6): a notch whose leg runs back along its
// neighbour, a notch far too deep, an arc undercut at an acute corner, a relief next to an
// existing one and a relief that reaches another outline; and the clean forms beside them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geometry/outline_simplicity.h"
#include "plugin/outline_compare.h"

namespace {

using outline::Arc;
using outline::Line;
using outline::RoundCorner;

const FigureRecord kRight = Line({10, 0}, {10, 6});
const FigureRecord kTop = Line({10, 6}, {0, 6});
const FigureRecord kLeft = Line({0, 6}, {0, 0});

std::vector<FigureRecord> Joined(std::vector<FigureRecord> a, const std::vector<FigureRecord>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

void ExpectContact(const std::vector<FigureRecord>& outline, size_t first, size_t second, Point2 at) {
  const auto contact = FindOutlineContact(outline);
  ASSERT_TRUE(contact.has_value());
  EXPECT_EQ(contact->first, first);
  EXPECT_EQ(contact->second, second);
  EXPECT_NEAR(contact->at.x, at.x, 1e-6);
  EXPECT_NEAR(contact->at.y, at.y, 1e-6);
}

// The square undercut at the convex corner (0,0), A = 2, B = 3, as built today: its first leg
// (0,0)-(0,2) runs back up the left side, which ends at (0,0). The clean corner notch shortens
// the left side by A instead.
TEST(OutlineSimplicityTest, ANotchLegBackAlongItsNeighbourIsASpike) {
  const std::vector<FigureRecord> spike = {Line({0, 0}, {0, 2}), Line({0, 2}, {3, 2}), Line({3, 2}, {3, 0})};
  const std::vector<FigureRecord> rest = {Line({3, 0}, {10, 0}), kRight, kTop, kLeft};
  EXPECT_FALSE(PlannedRecordsKeepClear(spike, rest, {}));
  ExpectContact(Joined(spike, rest), 0, 6, {0, 2});

  const std::vector<FigureRecord> notch = {Line({0, 2}, {3, 2}), Line({3, 2}, {3, 0})};
  const std::vector<FigureRecord> shortened = {Line({3, 0}, {10, 0}), kRight, kTop, Line({0, 6}, {0, 2})};
  EXPECT_TRUE(PlannedRecordsKeepClear(notch, shortened, {}));
  // The overcut at the same corner stands outside: simple.
  EXPECT_TRUE(PlannedRecordsKeepClear({Line({0, 0}, {0, -2}), Line({0, -2}, {3, -2}), Line({3, -2}, {3, 0})}, rest,
                                      {}));
}

// A square undercut of A = 1e11 in the middle of the bottom, (4,0) up to (6,0): its first leg
// x = 4 crosses the top y = 6 at (4, 6).
TEST(OutlineSimplicityTest, ANotchDeeperThanThePartCrossesTheFarSide) {
  const std::vector<FigureRecord> deep = {Line({4, 0}, {4, 1e11}), Line({4, 1e11}, {6, 1e11}),
                                          Line({6, 1e11}, {6, 0})};
  const std::vector<FigureRecord> rest = {Line({6, 0}, {10, 0}), kRight, kTop, kLeft, Line({0, 0}, {4, 0})};
  EXPECT_FALSE(PlannedRecordsKeepClear(deep, rest, {}));
  ExpectContact(Joined(deep, rest), 0, 5, {4, 6});
  // A = 5.9 stays 0.1 below the top.
  EXPECT_TRUE(PlannedRecordsKeepClear({Line({4, 0}, {4, 5.9}), Line({4, 5.9}, {6, 5.9}), Line({6, 5.9}, {6, 0})},
                                      rest, {}));
}

// The triangle (0,0)-(20,0)-(20,2) has a corner of atan(0.1) = 5.7 degrees at the origin. An arc
// undercut on the bottom from (1,0) to (5,0) about (3,0), radius 2, bulges up to (3,2); the
// side y = x/10 meets its circle where 1.01x^2 - 6x + 5 = 0, x = (6 +- sqrt(15.8))/2.02, that is
// at x = 1.0025 and x = 4.9580 (both on the arc's upper half).
TEST(OutlineSimplicityTest, AnArcUndercutAtAnAcuteCornerReachesTheOtherSide) {
  const std::vector<FigureRecord> arc = {Arc({3, 0}, {1, 0}, {5, 0}, 2, kArcClockwise)};
  const std::vector<FigureRecord> rest = {Line({5, 0}, {20, 0}), Line({20, 0}, {20, 2}), Line({20, 2}, {0, 0}),
                                          Line({0, 0}, {1, 0})};
  EXPECT_FALSE(PlannedRecordsKeepClear(arc, rest, {}));
  const auto contact = FindOutlineContact(Joined(arc, rest));
  ASSERT_TRUE(contact.has_value());
  EXPECT_EQ(contact->first, 0u);
  EXPECT_EQ(contact->second, 3u);
  const double root = std::sqrt(15.8);
  const double x = contact->at.x;
  EXPECT_TRUE(std::fabs(x - (6 - root) / 2.02) < 1e-6 || std::fabs(x - (6 + root) / 2.02) < 1e-6) << x;
  EXPECT_NEAR(contact->at.y, x / 10, 1e-6);
  // Radius 0.05 about (3,0) stays below y = 0.25 < 0.295, the side's height at x = 2.95.
  EXPECT_TRUE(PlannedRecordsKeepClear({Arc({3, 0}, {2.95, 0}, {3.05, 0}, 0.05, kArcClockwise)},
                                      {Line({3.05, 0}, {20, 0}), Line({20, 0}, {20, 2}), Line({20, 2}, {0, 0}),
                                       Line({0, 0}, {2.95, 0})},
                                      {}));
}

// Beside an existing square notch (4,0)-(4,1)-(6,1)-(6,0), an arc undercut from (2,0) to (3.9,0)
// about (2.95, 0.5) (radius sqrt(0.95^2 + 0.5^2), the long way over the top, reaching x =
// 4.0236) crosses the notch's leg x = 4 at y = 0.5 - sqrt(r^2 - 1.05^2) = 0.5 - sqrt(0.05).
TEST(OutlineSimplicityTest, AReliefBesideAnExistingReliefMustNotCrossIt) {
  const double r = std::sqrt(0.95 * 0.95 + 0.25);
  const std::vector<FigureRecord> arc = {Arc({2.95, 0.5}, {2, 0}, {3.9, 0}, r, kArcClockwise)};
  const std::vector<FigureRecord> rest = {Line({3.9, 0}, {4, 0}), Line({4, 0}, {4, 1}), Line({4, 1}, {6, 1}),
                                          Line({6, 1}, {6, 0}), Line({6, 0}, {10, 0}), kRight, kTop, kLeft,
                                          Line({0, 0}, {2, 0})};
  EXPECT_FALSE(PlannedRecordsKeepClear(arc, rest, {}));
  ExpectContact(Joined(arc, rest), 0, 2, {4, 0.5 - std::sqrt(0.05)});
  // The half circle over the same chord keeps clear of the notch.
  EXPECT_TRUE(PlannedRecordsKeepClear({Arc({2.95, 0}, {2, 0}, {3.9, 0}, 0.95, kArcClockwise)}, rest, {}));
}

// An overcut on the right side from (10,2) out to x = 12 meets the square (11,1)-(13,3) beside
// the part at (11, 2); the same square three units further away is clear.
TEST(OutlineSimplicityTest, AReliefMustNotReachAnotherOutline) {
  const std::vector<FigureRecord> overcut = {Line({10, 2}, {12, 2}), Line({12, 2}, {12, 4}), Line({12, 4}, {10, 4})};
  const std::vector<FigureRecord> rest = {Line({10, 4}, {10, 6}), kTop, kLeft, Line({0, 0}, {10, 0}),
                                          Line({10, 0}, {10, 2})};
  const auto square = [](double x) {
    return std::vector<FigureRecord>{Line({x, 1}, {x + 2, 1}), Line({x + 2, 1}, {x + 2, 3}), Line({x + 2, 3}, {x, 3}),
                                     Line({x, 3}, {x, 1})};
  };
  EXPECT_TRUE(PlannedRecordsKeepClear(overcut, rest, {}));
  EXPECT_FALSE(PlannedRecordsKeepClear(overcut, rest, {square(11)}));
  EXPECT_TRUE(PlannedRecordsKeepClear(overcut, rest, {square(14)}));
  // Touching the other outline is reaching it too: its left side at x = 12.
  EXPECT_FALSE(PlannedRecordsKeepClear(overcut, rest, {square(12)}));
}

// Outlines as the listing gives them stay simple: a rounded corner record of radius 1 at (10,0)
// (center (9,1), counter-clockwise from (9,0) to (10,1)); a large arc joining a line at a
// tangent (radius 1000 about (0,1000) from (0,0) to (1000,1000)); two elements; a full circle.
TEST(OutlineSimplicityTest, SimpleOutlinesPass) {
  const std::vector<std::vector<FigureRecord>> simple = {
      {Line({0, 0}, {9, 0}), RoundCorner({9, 1}, 1, {9, 0}, {10, 1}, false), Line({10, 1}, {10, 10}),
       Line({10, 10}, {0, 10}), Line({0, 10}, {0, 0})},
      {Arc({0, 1000}, {0, 0}, {1000, 1000}, 1000, kArcCounterClockwise), Line({1000, 1000}, {-10, 1000}),
       Line({-10, 1000}, {-10, 0}), Line({-10, 0}, {0, 0})},
      {Line({-5, 0}, {5, 0}), Arc({0, 0}, {5, 0}, {-5, 0}, 5, kArcCounterClockwise)},
      {Arc({0, 0}, {5, 0}, {-5, 0}, 5, kArcCounterClockwise), Arc({0, 0}, {-5, 0}, {5, 0}, 5, kArcCounterClockwise)},
  };
  for (size_t i = 0; i < simple.size(); ++i) {
    SCOPED_TRACE("outline " + std::to_string(i));
    const auto contact = FindOutlineContact(simple[i]);
    EXPECT_FALSE(contact.has_value()) << contact->first << " " << contact->second;
    EXPECT_TRUE(OutlineStaysSimple(simple[i]));
  }
  // An arc that turns back along its neighbour on the same circle overlaps it.
  EXPECT_FALSE(OutlineStaysSimple({Arc({0, 0}, {5, 0}, {0, 5}, 5, kArcCounterClockwise), Arc({0, 0}, {0, 5}, {3, 4}, 5, kArcClockwise),
                                   Line({3, 4}, {5, 0})}));
}

}  // namespace
