// Plane geometry of the simulated host, against hand-computed numbers.
#include "sim/geom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "sim/sim.h"
#include "record_kit.h"

namespace {

using namespace sim::geom;

constexpr double kPi = std::numbers::pi;
constexpr double kEps = 1e-9;
const double kSqrt2 = std::sqrt(2.0);
const double kSqrt3 = std::sqrt(3.0);
const double kSqrt35 = std::sqrt(35.0);

using kit::Line;
using kit::Arc;
using kit::ExpectPoint;

class GeomTest : public ::testing::Test {
 protected:
  void SetUp() override { sim::Reset(); }
};

TEST_F(GeomTest, AngleLiesInZeroToTwoPi) {
  struct Case {
    Point2 to;
    double angle;
  } cases[] = {
      {{0, 0}, 0.0},          {{1, 0}, 0.0},           {{0, 1}, kPi / 2}, {{-1, 0}, kPi},
      {{0, -1}, 3 * kPi / 2}, {{1, -1}, 7 * kPi / 4},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.angle, Angle({0, 0}, c.to), kEps);
  const double justBelow = Angle({0, 0}, {1, -1e-12});
  EXPECT_GT(justBelow, 6.28);
  EXPECT_LT(justBelow, 2 * kPi);
}

// Arc of radius 1 about the origin from angle 0 to angle 3*pi/2: clockwise it is the lower-right
// quarter (sweep pi/2, middle at 7*pi/4); counter-clockwise three quarters (middle at 3*pi/4).
// A direction word other than 1 counts as counter-clockwise.
TEST_F(GeomTest, ArcSpanFollowsTheDirectionWord) {
  struct Case {
    int32_t direction;
    double sweep;
    double middle;
  } cases[] = {{1, kPi / 2, 7 * kPi / 4}, {2, 3 * kPi / 2, 3 * kPi / 4}, {0, 3 * kPi / 2, 3 * kPi / 4},
               {7, 3 * kPi / 2, 3 * kPi / 4}};
  for (const Case& c : cases) {
    const FigureRecord arc = Arc({0, 0}, {1, 0}, {0, -1}, 1, c.direction);
    EXPECT_NEAR(c.sweep, ArcSweep(arc), kEps) << c.direction;
    ExpectPoint(ArcMiddle(arc), {std::cos(c.middle), std::sin(c.middle)});
    EXPECT_EQ(c.direction == 1, AngleOnArcSpan(arc, 7 * kPi / 4)) << c.direction;
    EXPECT_EQ(c.direction != 1, AngleOnArcSpan(arc, kPi)) << c.direction;
    EXPECT_TRUE(AngleOnArcSpan(arc, 0.0));
    EXPECT_TRUE(AngleOnArcSpan(arc, 3 * kPi / 2));
  }
  // Start and end in one place: the full circle.
  EXPECT_NEAR(2 * kPi, ArcSweep(Arc({0, 0}, {2, 0}, {2, 0}, 2, 2)), kEps);
  EXPECT_TRUE(AngleOnArcSpan(Arc({0, 0}, {2, 0}, {2, 0}, 2, 1), kPi));
}

// Quarter arc about the origin between (1,0) and (0,1): running counter-clockwise it leaves
// (1,0) upwards and arrives at (0,1) heading left; the clockwise way back is the reverse.
TEST_F(GeomTest, TangentsRunWithTheElement) {
  const FigureRecord ccw = Arc({0, 0}, {1, 0}, {0, 1}, 1, 2);
  ExpectPoint(TangentAtStart(ccw), {0, 1});
  ExpectPoint(TangentAtEnd(ccw), {-1, 0});
  const FigureRecord cw = Arc({0, 0}, {0, 1}, {1, 0}, 1, 1);
  ExpectPoint(TangentAtStart(cw), {1, 0});
  ExpectPoint(TangentAtEnd(cw), {0, -1});
  const FigureRecord line = Line({0, 0}, {3, 4});
  ExpectPoint(TangentAtStart(line), {0.6, 0.8});
  ExpectPoint(TangentAtEnd(line), {0.6, 0.8});
}

TEST_F(GeomTest, DistanceAndParameterOnElements) {
  const FigureRecord line = Line({0, 0}, {10, 0});
  const FigureRecord upper = Arc({0, 0}, {5, 0}, {-5, 0}, 5, 2);  // through (0,5)
  struct Case {
    const FigureRecord* element;
    Point2 p;
    double distance;
    double parameter;  // < 0: not on the element
  } cases[] = {
      {&line, {4, 0}, 0.0, 0.4},
      {&line, {4, 3}, 3.0, -1},
      {&line, {13, 4}, 5.0, -1},  // beyond the end: distance to (10,0)
      {&line, {10, 5e-7}, 5e-7, 1.0},
      {&upper, {0, 5}, 0.0, 0.5},
      {&upper, {0, 7}, 2.0, -1},
      {&upper, {0, 1}, 4.0, -1},
      {&upper, {0, -5}, 5 * kSqrt2, -1},  // below: nearest is an end, distance sqrt(50)
      {&upper, {5 * std::cos(kPi / 4), 5 * std::sin(kPi / 4)}, 0.0, 0.25},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(c.distance, DistanceToElement(*c.element, c.p), kEps) << c.p.x << "," << c.p.y;
    const auto t = ParameterOf(*c.element, c.p);
    if (c.parameter < 0) {
      EXPECT_FALSE(t) << c.p.x << "," << c.p.y;
    } else {
      ASSERT_TRUE(t) << c.p.x << "," << c.p.y;
      EXPECT_NEAR(c.parameter, *t, 1e-6);
    }
  }
}

TEST_F(GeomTest, SplitKeepsEverythingButTheCutPoint) {
  FigureRecord arc = Arc({0, 0}, {5, 0}, {-5, 0}, 5, 1);
  arc.kind = kKindRoundCorner;
  const auto [first, second] = SplitAt(arc, {0, -5});
  for (const FigureRecord* piece : {&first, &second}) {
    EXPECT_EQ(kKindRoundCorner, piece->kind);
    EXPECT_EQ(5.0, piece->arc.radius);
    EXPECT_EQ(1, piece->arc.direction);
    ExpectPoint(piece->arc.center, {0, 0});
  }
  ExpectPoint(first.arc.start, {5, 0});
  ExpectPoint(first.arc.end, {0, -5});
  ExpectPoint(second.arc.start, {0, -5});
  ExpectPoint(second.arc.end, {-5, 0});

  FigureRecord chamfer = Line({0, 0}, {4, 4});
  chamfer.kind = kKindChamfer;
  const FigureRecord moved = WithStart(WithEnd(chamfer, {5, 5}), {1, 1});
  EXPECT_EQ(kKindChamfer, moved.kind);
  ExpectPoint(moved.line.start, {1, 1});
  ExpectPoint(moved.line.end, {5, 5});
}

TEST_F(GeomTest, LinesMeetOnceUnlessParallel) {
  Point2 x{};
  ASSERT_EQ(1, IntersectLines({0, 0}, {1, 1}, {0, 2}, {2, 0}, &x));
  ExpectPoint(x, {1, 1});
  // Unbounded: the segments (0,0)-(1,0) and (5,1)-(5,2) do not touch, their lines meet at (5,0).
  ASSERT_EQ(1, IntersectLines({0, 0}, {1, 0}, {5, 1}, {5, 2}, &x));
  ExpectPoint(x, {5, 0});
  EXPECT_EQ(0, IntersectLines({0, 0}, {1, 0}, {0, 1}, {5, 1}, &x));
  EXPECT_EQ(0, IntersectLines({0, 0}, {1, 0}, {5, 0}, {-3, 0}, &x));  // same line, opposite way
}

TEST_F(GeomTest, LineAndCircleInTheLinesDirection) {
  struct Case {
    Point2 a0, a1;
    int count;
    Point2 first, second;
  } cases[] = {
      {{-10, 0}, {10, 0}, 2, {-1, 0}, {1, 0}},
      {{10, 0}, {-10, 0}, 2, {1, 0}, {-1, 0}},
      {{0, 0}, {1, 1}, 2, {-kSqrt2 / 2, -kSqrt2 / 2}, {kSqrt2 / 2, kSqrt2 / 2}},
      {{-3, 1}, {3, 1}, 1, {0, 1}, {}},  // tangent at the top
      {{-3, 1 + 1e-8}, {3, 1 + 1e-8}, 1, {0, 1 + 1e-8}, {}},  // misses by less than the tolerance: the foot
      {{-3, 2}, {3, 2}, 0, {}, {}},
  };
  for (const Case& c : cases) {
    Point2 out[2]{};
    ASSERT_EQ(c.count, IntersectLineCircle(c.a0, c.a1, {0, 0}, 1, out)) << c.a0.y;
    if (c.count >= 1) ExpectPoint(out[0], c.first);
    if (c.count == 2) ExpectPoint(out[1], c.second);
  }
}

// Circles of radius 5 about (0,0) and (8,0): the common chord lies at x = (64 + 25 - 25)/16 = 4,
// half length sqrt(25 - 16) = 3. The first point is the one left of the line of centers.
TEST_F(GeomTest, CirclesMeetLeftPointFirst) {
  struct Case {
    Point2 c2;
    double r2;
    int count;
    Point2 first, second;
  } cases[] = {
      {{8, 0}, 5, 2, {4, 3}, {4, -3}},
      {{10, 0}, 5, 1, {5, 0}, {}},  // outside, touching
      {{4, 0}, 1, 1, {5, 0}, {}},   // inside, touching: a = (16 + 25 - 1)/8 = 5
      {{1, 0}, 1, 0, {}, {}},       // inside, apart
      {{11, 0}, 5, 0, {}, {}},
      {{0, 0}, 3, 0, {}, {}},  // concentric
      {{0, 0}, 5, 0, {}, {}},  // identical
  };
  for (const Case& c : cases) {
    Point2 out[2]{};
    ASSERT_EQ(c.count, IntersectCircles({0, 0}, 5, c.c2, c.r2, out)) << c.c2.x;
    if (c.count >= 1) ExpectPoint(out[0], c.first);
    if (c.count == 2) ExpectPoint(out[1], c.second);
  }
}

struct FilletCase {
  const char* name;
  FigureRecord prev, next;
  double radius;
  Point2 center, onPrev, onNext;
  int32_t direction;
};

TEST_F(GeomTest, FilletTouchesBothElements) {
  const FilletCase cases[] = {
      // Corner (10,0) of a counter-clockwise square, r = 1: centre one unit inside both sides.
      {"square left turn", Line({0, 0}, {10, 0}), Line({10, 0}, {10, 10}), 1, {9, 1}, {9, 0}, {10, 1}, 2},
      // Clockwise square corner (0,10), r = 2: a right turn, clockwise fillet.
      {"square right turn", Line({0, 0}, {0, 10}), Line({0, 10}, {10, 10}), 2, {2, 8}, {0, 8}, {2, 10}, 1},
      // Turn of 135 degrees (inner angle 45): tangent length r / tan(22.5 deg) = 1 + sqrt(2);
      // on next, (10,0) + (1 + sqrt 2)(-1,1)/sqrt 2 = (9 - 1/sqrt 2, 1 + 1/sqrt 2).
      {"sharp corner", Line({0, 0}, {10, 0}), Line({10, 0}, {0, 10}), 1, {9 - kSqrt2, 1}, {9 - kSqrt2, 0},
       {9 - 1 / kSqrt2, 1 + 1 / kSqrt2}, 2},
      // Line into an arc about (15,0), r = 5, running clockwise over the top from (10,0): a left
      // turn of 90 degrees. Centre on y = 1 and at 5 + 1 = 6 from (15,0): x = 15 - sqrt 35.
      // The arc's tangent point is (15,0) + (F - (15,0)) * 5/6 = (15 - 5 sqrt(35)/6, 5/6).
      {"line then arc", Line({0, 0}, {10, 0}), Arc({15, 0}, {10, 0}, {20, 0}, 5, 1), 1, {15 - kSqrt35, 1},
       {15 - kSqrt35, 0}, {15 - 5 * kSqrt35 / 6, 5.0 / 6}, 2},
      // A radius (0,0)-(5,0) into the arc of radius 5 about the origin, counter-clockwise: the
      // fillet sits inside the arc, its centre on y = 1 at 5 - 1 = 4 from the origin, x = sqrt 15;
      // the arc's tangent point is F * 5/4.
      {"line into the inside of an arc", Line({0, 0}, {5, 0}), Arc({0, 0}, {5, 0}, {0, 5}, 5, 2), 1,
       {std::sqrt(15.0), 1}, {std::sqrt(15.0), 0}, {1.25 * std::sqrt(15.0), 1.25}, 2},
      // The same outline run backwards: the arc counter-clockwise into the line, a right turn.
      {"arc then line", Arc({15, 0}, {20, 0}, {10, 0}, 5, 2), Line({10, 0}, {0, 0}), 1, {15 - kSqrt35, 1},
       {15 - 5 * kSqrt35 / 6, 5.0 / 6}, {15 - kSqrt35, 0}, 1},
      // Two bumps of radius 5 about (-3,-4) and (3,-4), both clockwise, meeting in a valley at
      // the origin (a left turn). Centre at 6 from both centres: (0, -4 + sqrt(36 - 9)); tangent
      // points at 5/6 of the way from each centre: (-3,-4) + (3, 3 sqrt 3) * 5/6.
      {"arc then arc", Arc({-3, -4}, {-8, -4}, {0, 0}, 5, 1), Arc({3, -4}, {0, 0}, {8, -4}, 5, 1), 1,
       {0, 3 * kSqrt3 - 4}, {-0.5, 2.5 * kSqrt3 - 4}, {0.5, 2.5 * kSqrt3 - 4}, 2},
  };
  for (const FilletCase& c : cases) {
    const auto f = FilletBetween(c.prev, c.next, c.radius);
    ASSERT_TRUE(f) << c.name;
    ExpectPoint(f->center, c.center, c.name);
    ExpectPoint(f->onPrev, c.onPrev, c.name);
    ExpectPoint(f->onNext, c.onNext, c.name);
    EXPECT_EQ(c.radius, f->radius) << c.name;
    EXPECT_EQ(c.direction, f->direction) << c.name;
  }
}

TEST_F(GeomTest, FilletRefusedWhenItDoesNotFit) {
  struct Case {
    const char* name;
    FigureRecord prev, next;
    double radius;
  } cases[] = {
      {"larger than the sides", Line({0, 0}, {10, 0}), Line({10, 0}, {10, 10}), 20},
      {"takes all of prev", Line({9, 0}, {10, 0}), Line({10, 0}, {10, 10}), 1},
      {"collinear", Line({0, 0}, {10, 0}), Line({10, 0}, {20, 0}), 1},
      {"reversing", Line({0, 0}, {10, 0}), Line({10, 0}, {5, 0}), 1},
      {"already tangent", Line({0, 0}, {10, 0}), Arc({10, 5}, {10, 0}, {15, 5}, 5, 2), 1},
      {"zero radius", Line({0, 0}, {10, 0}), Line({10, 0}, {10, 10}), 0},
      {"negative radius", Line({0, 0}, {10, 0}), Line({10, 0}, {10, 10}), -1},
  };
  for (const auto& c : cases) EXPECT_FALSE(FilletBetween(c.prev, c.next, c.radius)) << c.name;
}

TEST_F(GeomTest, ChamferAtSetbackDistances) {
  struct Case {
    const char* name;
    FigureRecord prev, next;
    double s1, s2;
    bool fits;
    Point2 onPrev, onNext;
  } cases[] = {
      {"square corner", Line({0, 0}, {10, 0}), Line({10, 0}, {10, 10}), 2, 3, true, {8, 0}, {10, 3}},
      // Circle of radius 5 about the vertex (10,0) and the arc's circle about (15,0), r = 5:
      // chord at x = 12.5, half length sqrt(25 - 6.25) = 2.5 sqrt 3; the arc runs over the top.
      {"line then arc", Line({0, 0}, {10, 0}), Arc({15, 0}, {10, 0}, {20, 0}, 5, 1), 4, 5, true, {6, 0},
       {12.5, 2.5 * kSqrt3}},
      {"arc then line", Arc({15, 0}, {20, 0}, {10, 0}, 5, 2), Line({10, 0}, {0, 0}), 5, 4, true,
       {12.5, 2.5 * kSqrt3}, {6, 0}},
      {"whole of prev", Line({0, 0}, {10, 0}), Line({10, 0}, {10, 10}), 10, 3, false, {}, {}},
      {"beyond next", Line({0, 0}, {10, 0}), Line({10, 0}, {10, 10}), 2, 12, false, {}, {}},
      {"beyond the arc's reach", Line({0, 0}, {10, 0}), Arc({15, 0}, {10, 0}, {20, 0}, 5, 1), 2, 11, false, {},
       {}},
      {"zero setback", Line({0, 0}, {10, 0}), Line({10, 0}, {10, 10}), 0, 3, false, {}, {}},
      {"collinear", Line({0, 0}, {10, 0}), Line({10, 0}, {20, 0}), 2, 2, false, {}, {}},
  };
  for (const auto& c : cases) {
    const auto ch = ChamferBetween(c.prev, c.next, c.s1, c.s2);
    ASSERT_EQ(c.fits, ch.has_value()) << c.name;
    if (!ch) continue;
    ExpectPoint(ch->onPrev, c.onPrev, c.name);
    ExpectPoint(ch->onNext, c.onNext, c.name);
  }
}

std::vector<FigureRecord> Polygon(const std::vector<Point2>& pts) {
  std::vector<FigureRecord> chain;
  for (size_t i = 0; i < pts.size(); ++i) chain.push_back(Line(pts[i], pts[(i + 1) % pts.size()]));
  return chain;
}

struct ClassifyCase {
  Point2 p;
  int expected;  // 1 outside, 0 inside, 2 on the boundary
};

void ExpectClassified(const std::vector<FigureRecord>& chain, const std::vector<ClassifyCase>& cases,
                      const char* name) {
  for (const ClassifyCase& c : cases) {
    EXPECT_EQ(c.expected, ClassifyPoint(chain, c.p)) << name << " (" << c.p.x << ", " << c.p.y << ")";
  }
}

TEST_F(GeomTest, ClassifyPolygons) {
  const std::vector<ClassifyCase> square = {
      {{5, 5}, 0}, {{15, 5}, 1}, {{-1, -1}, 1}, {{10, 5}, 2}, {{0, 0}, 2}, {{10.0000005, 5}, 2}, {{10.00001, 5}, 1},
  };
  ExpectClassified(Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), square, "ccw square");
  ExpectClassified(Polygon({{0, 0}, {0, 10}, {10, 10}, {10, 0}}), square, "cw square");
  // L shape: the notch above-right of the concave corner (5,5) is outside.
  ExpectClassified(Polygon({{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}}),
                   {{{7, 7}, 1}, {{2, 8}, 0}, {{7, 2}, 0}, {{5, 7}, 2}, {{5, 5}, 2}, {{4.9, 5.1}, 0}}, "L shape");
}

// Square (0,0)-(10,10) whose top side is a half circle about (5,10), r = 5, from (10,10) to
// (0,10): counter-clockwise it bulges up through (5,15), clockwise it cuts in through (5,5).
TEST_F(GeomTest, ClassifyByTheArcsTrueSpan) {
  const auto outline = [](int32_t direction) {
    return std::vector<FigureRecord>{Line({0, 0}, {10, 0}), Line({10, 0}, {10, 10}),
                                     Arc({5, 10}, {10, 10}, {0, 10}, 5, direction), Line({0, 10}, {0, 0})};
  };
  // (9.9, 14) lies 6.3 from (5,10), outside the circle; (1, 9) lies sqrt(17) from it, inside.
  ExpectClassified(outline(2),
                   {{{5, 12}, 0}, {{5, 10}, 0}, {{5, 16}, 1}, {{9.9, 14}, 1}, {{5, 15}, 2}, {{5, 3}, 0}},
                   "bulge");
  ExpectClassified(outline(1),
                   {{{5, 7}, 1}, {{5, 10}, 1}, {{1, 9}, 1}, {{5, 5}, 2}, {{5, 3}, 0}, {{9.5, 4}, 0}, {{5, 12}, 1}},
                   "cut in");
}

TEST_F(GeomTest, ClassifyMajorArcAndFullCircle) {
  // Chord y = -3 from (-4,-3) to (4,-3), closed by the major arc about the origin, r = 5, back
  // counter-clockwise over the top: the region below the chord inside the circle is outside.
  const std::vector<FigureRecord> d = {Line({-4, -3}, {4, -3}), Arc({0, 0}, {4, -3}, {-4, -3}, 5, 2)};
  ExpectClassified(d, {{{0, 0}, 0}, {{0, 4.9}, 0}, {{0, -4}, 1}, {{0, -3}, 2}, {{0, 5.1}, 1}, {{-4.5, 0}, 0}},
                   "major arc");
  const std::vector<FigureRecord> circle = {Arc({0, 0}, {2, 0}, {2, 0}, 2, 1)};
  ExpectClassified(circle, {{{0, 0}, 0}, {{1.9, 0}, 0}, {{3, 0}, 1}, {{0, 2}, 2}}, "full circle");
}

}  // namespace
