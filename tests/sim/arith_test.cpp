// The host's arithmetic calls, against hand-computed numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "host/orv_lib.h"
#include "sim/sim.h"
#include "record_kit.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kEps = 1e-9;
const double kSqrt2 = std::sqrt(2.0);
const double kSqrt5 = std::sqrt(5.0);

using kit::Line;
using kit::Arc;
using kit::ExpectPoint;

class ArithTest : public ::testing::Test {
 protected:
  void SetUp() override { sim::Reset(); }
};

TEST_F(ArithTest, DistanceAndAngleOfTwoPoints) {
  const Point2 o{1, 1};
  const Point2 p{4, 5};
  EXPECT_NEAR(5.0, OrvAriLen2Pnts(&o, &p), kEps);
  struct Case {
    Point2 to;
    double angle;
  } cases[] = {{{1, 1}, 0.0}, {{2, 1}, 0.0}, {{1, 2}, kPi / 2}, {{0, 1}, kPi}, {{1, 0}, 3 * kPi / 2}};
  for (const Case& c : cases) EXPECT_NEAR(c.angle, OrvAriAngRad2Pnts(&o, &c.to), kEps);
  const Point2 below{2, 1 - 1e-12};
  const double a = OrvAriAngRad2Pnts(&o, &below);
  EXPECT_GT(a, 6.28);
  EXPECT_LT(a, 2 * kPi);
}

TEST_F(ArithTest, LineLineMeetsOnceOrNotAtAll) {
  IntersectionEntry out[2]{};
  const FigureRecord bottom = Line({0, 0}, {10, 0});
  // Unbounded: the vertical from (5,1) up does not reach y = 0 as drawn.
  const FigureRecord vertical = Line({5, 1}, {5, 6}, kKindChamfer);
  ASSERT_EQ(1, OrvAriItsLinLin(0, &bottom, &vertical, out));
  ExpectPoint({out[0].x, out[0].y}, {5, 0});
  const FigureRecord diagonal = Line({0, 2}, {2, 0});
  const FigureRecord rising = Line({0, 0}, {1, 1});
  ASSERT_EQ(1, OrvAriItsLinLin(0, &rising, &diagonal, out));
  ExpectPoint({out[0].x, out[0].y}, {1, 1});
  const FigureRecord parallel = Line({3, 2}, {-4, 2});
  EXPECT_EQ(0, OrvAriItsLinLin(0, &bottom, &parallel, out));
}

// Circle of radius 5 about the origin and the arc over its left half (counter-clockwise from
// (0,5) to (0,-5)): the x axis cuts the circle at (-5,0), on the arc, and (5,0), off it.
TEST_F(ArithTest, LineArcPointsInTheLinesDirection) {
  const FigureRecord left = Arc({0, 0}, {0, 5}, {0, -5}, 5, 2);
  struct Case {
    const char* name;
    FigureRecord line;
    int count;
    Point2 p0;
    int flag0;
    Point2 p1;
    int flag1;
  } cases[] = {
      {"rightwards", Line({-10, 0}, {10, 0}), 2, {-5, 0}, 1, {5, 0}, 0},
      {"leftwards", Line({10, 0}, {-10, 0}), 2, {5, 0}, 0, {-5, 0}, 1},
      {"tangent at an end", Line({-3, 5}, {3, 5}), 1, {0, 5}, 1, {}, 0},
      {"tangent off the arc", Line({5, -3}, {5, 3}), 1, {5, 0}, 0, {}, 0},
      {"missing", Line({-3, 6}, {3, 6}), 0, {}, 0, {}, 0},
  };
  for (const auto& c : cases) {
    IntersectionEntry out[2]{};
    ASSERT_EQ(c.count, OrvAriItsLinArc(0, &c.line, &left, out)) << c.name;
    if (c.count >= 1) {
      ExpectPoint({out[0].x, out[0].y}, c.p0, c.name);
      EXPECT_EQ(c.flag0, out[0].flag) << c.name;
    }
    if (c.count == 2) {
      ExpectPoint({out[1].x, out[1].y}, c.p1, c.name);
      EXPECT_EQ(c.flag1, out[1].flag) << c.name;
    }
    // Entries not reported carry no usable point.
    for (int i = c.count; i < 2; ++i) EXPECT_TRUE(std::isnan(out[i].x) && std::isnan(out[i].y)) << c.name;
  }
}

// Arcs the plug-in builds for a single call leave the kind word unset; the fields count.
TEST_F(ArithTest, LineArcTakesTheArcFieldsWhateverTheKind) {
  const FigureRecord line = Line({-10, 0}, {10, 0});
  for (int32_t kind : {0, 7, 12345}) {
    const FigureRecord probe = Arc({0, 0}, {0, 5}, {0, -5}, 5, 2, kind);
    IntersectionEntry out[2]{};
    ASSERT_EQ(2, OrvAriItsLinArc(0, &line, &probe, out)) << kind;
    ExpectPoint({out[0].x, out[0].y}, {-5, 0});
    ExpectPoint({out[1].x, out[1].y}, {5, 0});
  }
}

// Circles of radius 5 about (0,0) and (8,0) meet at (4,3) and (4,-3) (chord at x = 4, half
// length 3). Entries run counter-clockwise about the first circle from the second center.
TEST_F(ArithTest, ArcArcFlagsPointsOnBothSpans) {
  const FigureRecord upper = Arc({0, 0}, {5, 0}, {-5, 0}, 5, 2);      // angles 0..pi
  const FigureRecord leftOf8 = Arc({8, 0}, {8, 5}, {8, -5}, 5, 2);    // left half about (8,0)
  IntersectionEntry out[2]{};
  ASSERT_EQ(2, OrvAriItsArcArc(0, &upper, &leftOf8, out));
  ExpectPoint({out[0].x, out[0].y}, {4, 3});
  EXPECT_EQ(1, out[0].flag);
  ExpectPoint({out[1].x, out[1].y}, {4, -3});
  EXPECT_EQ(0, out[1].flag);
  // Swapped: about (8,0) from the direction of (0,0) counter-clockwise, (4,-3) comes first.
  ASSERT_EQ(2, OrvAriItsArcArc(0, &leftOf8, &upper, out));
  ExpectPoint({out[0].x, out[0].y}, {4, -3});
  EXPECT_EQ(0, out[0].flag);
  ExpectPoint({out[1].x, out[1].y}, {4, 3});
  EXPECT_EQ(1, out[1].flag);

  const FigureRecord touching = Arc({10, 0}, {5, 0}, {15, 0}, 5, 1);
  ASSERT_EQ(1, OrvAriItsArcArc(0, &upper, &touching, out));
  ExpectPoint({out[0].x, out[0].y}, {5, 0});
  const FigureRecord concentric = Arc({0, 0}, {3, 0}, {-3, 0}, 3, 2);
  EXPECT_EQ(0, OrvAriItsArcArc(0, &upper, &concentric, out));
  EXPECT_EQ(0, OrvAriItsArcArc(0, &upper, &upper, out));
  const FigureRecord apart = Arc({20, 0}, {25, 0}, {15, 0}, 5, 2);
  EXPECT_EQ(0, OrvAriItsArcArc(0, &upper, &apart, out));
}

// The circle of radius r through (0,0) touching the line at distance h below it has its center
// at height r - h above the line and sqrt(r^2 - (r - h)^2) = sqrt(h (2r - h)) to the side:
// r = 3, h = 1: sqrt 5; h = 2: sqrt 8; h = 6 = 2r: straight below, center (0,-3).
TEST_F(ArithTest, TangentCircleThroughPointTouchingLine) {
  struct Case {
    const char* name;
    FigureRecord line;
    Point2 hint;
    Point2 center, contact;
  } cases[] = {
      {"line y = -1, hint (3,-1)", Line({0, -1}, {10, -1}), {3, -1}, {kSqrt5, 2}, {kSqrt5, -1}},
      {"the line reversed", Line({10, -1}, {0, -1}), {3, -1}, {kSqrt5, 2}, {kSqrt5, -1}},
      {"hint towards -x", Line({0, -1}, {10, -1}), {-3, -1}, {-kSqrt5, 2}, {-kSqrt5, -1}},
      {"line y = -2", Line({0, -2}, {10, -2}), {6, -2}, {std::sqrt(8.0), 1}, {std::sqrt(8.0), -2}},
      {"line above the point", Line({0, 1}, {10, 1}), {3, 1}, {kSqrt5, -2}, {kSqrt5, 1}},
      {"at 2r", Line({-5, -6}, {5, -6}), {1, -6}, {0, -3}, {0, -6}},
  };
  const Point2 through{0, 0};
  for (const auto& c : cases) {
    Point2 center{}, contact{};
    ASSERT_EQ(0, OrvAriTanCirPntLin(3, &through, &c.line, &c.hint, &center, &contact)) << c.name;
    ExpectPoint(center, c.center, c.name);
    ExpectPoint(contact, c.contact, c.name);
  }
  Point2 center{}, contact{};
  const Point2 hint{0, -7};
  const FigureRecord far = Line({0, -7}, {10, -7});
  EXPECT_EQ(-1, OrvAriTanCirPntLin(3, &through, &far, &hint, &center, &contact));
  const FigureRecord near = Line({0, -1}, {10, -1});
  EXPECT_EQ(-1, OrvAriTanCirPntLin(0, &through, &near, &hint, &center, &contact));
  EXPECT_EQ(-1, OrvAriTanCirPntLin(-3, &through, &near, &hint, &center, &contact));
  const FigureRecord onIt = Line({-1, 0}, {10, 0});
  EXPECT_EQ(-1, OrvAriTanCirPntLin(3, &through, &onIt, &hint, &center, &contact));
}

// Arc overcut at the start of (0,0)-(10,0), outside below, A = 1, B = 3: the circle through
// (0,0) touching y = -1 towards (3,-1) has center (sqrt 5, 2); it cuts the picked line where
// (x - sqrt 5)^2 + 4 = 9, at (0,0) and (2 sqrt 5, 0), in the line's direction.
TEST_F(ArithTest, ArcOvercutChainOfCalls) {
  const Point2 v{0, 0};
  const Point2 hint{3, -1};
  const FigureRecord parallel = Line({0, -1}, {6, -1});
  Point2 k{}, t{};
  ASSERT_EQ(0, OrvAriTanCirPntLin(3, &v, &parallel, &hint, &k, &t));
  const FigureRecord picked = Line({0, 0}, {10, 0});
  const FigureRecord tangentArc = Arc(k, v, t, 3, 2);
  IntersectionEntry out[2]{};
  ASSERT_EQ(2, OrvAriItsLinArc(0, &picked, &tangentArc, out));
  ExpectPoint({out[0].x, out[0].y}, {0, 0});
  ExpectPoint({out[1].x, out[1].y}, {2 * kSqrt5, 0});
}

// Of the circles touching both lines, the one on hint2's side of line1 and hint1's side of
// line2: its center is where the two lines, each moved r towards that side, cross.
TEST_F(ArithTest, TangentCircleTouchingTwoLines) {
  struct Case {
    const char* name;
    double r;
    FigureRecord g, lp;
    Point2 center, onG, onLp;
  } cases[] = {
      // Corner relief: G the left side x = 0 running down, Lp the line y = -1; hints their
      // midpoints (0,5) and (5,-1): x = 3 and y = -1 + 3 = 2.
      {"convex corner", 3, Line({0, 10}, {0, 0}), Line({0, -1}, {10, -1}), {3, 2}, {0, 2}, {3, -1}},
      // Concave corner: G from (10,5) to (5,5), Lp x = 4.7 upwards; hints (7.5,5), (4.7,7.5):
      // y = 5 + 0.75, x = 4.7 + 0.75.
      {"concave corner", 0.75, Line({10, 5}, {5, 5}), Line({4.7, 5}, {4.7, 10}), {5.45, 5.75}, {5.45, 5},
       {4.7, 5.75}},
      // Lines y = 0 and y = x, hints (5,0) and (5,5): the circle in the 45 degree wedge, its
      // center at height 1 and 1 / tan(22.5 deg) = 1 + sqrt 2 along; the foot on y = x is
      // ((2 + sqrt 2)/2, (2 + sqrt 2)/2).
      {"wedge", 1, Line({0, 0}, {10, 0}), Line({0, 0}, {10, 10}), {1 + kSqrt2, 1}, {1 + kSqrt2, 0},
       {1 + kSqrt2 / 2, 1 + kSqrt2 / 2}},
  };
  for (const auto& c : cases) {
    const Point2 h1{(c.g.line.start.x + c.g.line.end.x) / 2, (c.g.line.start.y + c.g.line.end.y) / 2};
    const Point2 h2{(c.lp.line.start.x + c.lp.line.end.x) / 2, (c.lp.line.start.y + c.lp.line.end.y) / 2};
    Point2 center{};
    IntersectionEntry contacts[2]{};
    ASSERT_EQ(0, OrvAriTanCir2Lins(c.r, &c.g, &c.lp, &h1, &h2, &center, contacts)) << c.name;
    ExpectPoint(center, c.center, c.name);
    ExpectPoint({contacts[0].x, contacts[0].y}, c.onG, c.name);
    ExpectPoint({contacts[1].x, contacts[1].y}, c.onLp, c.name);
  }
}

TEST_F(ArithTest, TangentCircleTouchingTwoLinesRefusals) {
  const FigureRecord g = Line({0, 10}, {0, 0});
  const FigureRecord lp = Line({0, -1}, {10, -1});
  const FigureRecord parallel = Line({5, 0}, {5, 10});
  const Point2 h1{0, 5}, h2{5, -1};
  const Point2 onG{0, 3};
  Point2 center{};
  IntersectionEntry contacts[2]{};
  EXPECT_EQ(-1, OrvAriTanCir2Lins(3, &g, &parallel, &h1, &h2, &center, contacts));
  EXPECT_EQ(-1, OrvAriTanCir2Lins(0, &g, &lp, &h1, &h2, &center, contacts));
  EXPECT_EQ(-1, OrvAriTanCir2Lins(-1, &g, &lp, &h1, &h2, &center, contacts));
  EXPECT_EQ(-1, OrvAriTanCir2Lins(3, &g, &lp, &h1, &onG, &center, contacts));  // hint2 on line1
}

// A line of direction a touches the circle at center -+ r (-sin a, cos a).
TEST_F(ArithTest, TangentPointOfLineAtAngle) {
  struct Case {
    double degrees;
    Point2 hint;
    Point2 expected;
  } cases[] = {
      {0, {0, 5}, {0, 2}},   {0, {1, -5}, {0, -2}},          {180, {0, 5}, {0, 2}},
      {90, {3, 1}, {2, 0}},  {45, {-3, 3}, {-kSqrt2, kSqrt2}}, {-45, {-3, -3}, {-kSqrt2, -kSqrt2}},
  };
  const FigureRecord arc = Arc({0, 0}, {2, 0}, {0, 2}, 2, 2, 0);  // kind word unset
  for (const Case& c : cases) {
    Point2 t{};
    ASSERT_EQ(0, OrvAriTanLinAngArc(c.degrees, &arc, &c.hint, &t)) << c.degrees;
    ExpectPoint(t, c.expected);
  }
  const FigureRecord flat = Arc({0, 0}, {0, 0}, {0, 0}, 0, 2);
  Point2 t{};
  const Point2 hint{1, 1};
  EXPECT_EQ(-1, OrvAriTanLinAngArc(10, &flat, &hint, &t));
}

std::vector<FigureRecord> Square() {
  return {Line({0, 0}, {10, 0}), Line({10, 0}, {10, 10}), Line({10, 10}, {0, 10}), Line({0, 10}, {0, 0})};
}

TEST_F(ArithTest, InOutOfClosedChain) {
  auto chain = Square();
  // Top side replaced by a half circle bulging up through (5,15), then a chamfer-layout
  // record for the left side.
  auto bulged = chain;
  bulged[2] = Arc({5, 10}, {10, 10}, {0, 10}, 5, 2);
  bulged[3].kind = kKindChamfer;
  struct Case {
    const std::vector<FigureRecord>* records;
    Point2 p;
    int expected;
  } cases[] = {
      {&chain, {5, 5}, 0},   {&chain, {5, 12}, 1},  {&chain, {10, 3}, 2}, {&bulged, {5, 12}, 0},
      {&bulged, {5, 15}, 2}, {&bulged, {5, 16}, 1}, {&bulged, {0, 5}, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected, OrvAriIochkPnt(c.records->data(), static_cast<int32_t>(c.records->size()), &c.p))
        << c.p.x << "," << c.p.y;
  }
}

TEST_F(ArithTest, InOutRefusesWhatIsNotOneClosedChain) {
  const Point2 p{5, 5};
  auto broken = Square();
  broken[1].line.end = {10, 9};  // no longer meets the next start (10,10)
  auto open = Square();
  open.pop_back();
  auto badKind = Square();
  badKind[0].kind = 9;
  auto offCircle = Square();
  offCircle[2] = Arc({5, 10}, {10, 10}, {0, 10}, 4, 2);  // ends 5 from the center, radius 4
  auto zeroLength = Square();
  zeroLength.insert(zeroLength.begin() + 1, Line({10, 0}, {10, 0}));
  for (const auto* records : {&broken, &open, &badKind, &offCircle, &zeroLength}) {
    EXPECT_EQ(-1, OrvAriIochkPnt(records->data(), static_cast<int32_t>(records->size()), &p));
  }
  const auto square = Square();
  EXPECT_EQ(-1, OrvAriIochkPnt(square.data(), 0, &p));
  EXPECT_EQ(-1, OrvAriIochkPnt(nullptr, 4, &p));
  EXPECT_EQ(-1, OrvAriIochkPnt(square.data(), 4, nullptr));
}

// One table of unusable numbers through every call that takes records or points.
TEST_F(ArithTest, NonFiniteInputIsRefusedEverywhere) {
  const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity()};
  for (double b : bad) {
    const FigureRecord line = Line({0, 0}, {b, 1});
    const FigureRecord good = Line({0, 0}, {0, 10});
    const FigureRecord arc = Arc({b, 0}, {5, 0}, {-5, 0}, 5, 2);
    const FigureRecord badRadius = Arc({0, 0}, {5, 0}, {-5, 0}, b, 2);
    const FigureRecord goodArc = Arc({0, 0}, {5, 0}, {-5, 0}, 5, 2);
    const Point2 p{0, 0}, badPoint{b, 0}, hint{1, 1};
    IntersectionEntry out[2]{};
    Point2 c{}, t{};
    EXPECT_EQ(-1, OrvAriItsLinLin(0, &line, &good, out));
    EXPECT_EQ(-1, OrvAriItsLinArc(0, &line, &goodArc, out));
    EXPECT_EQ(-1, OrvAriItsLinArc(0, &good, &arc, out));
    EXPECT_EQ(-1, OrvAriItsLinArc(0, &good, &badRadius, out));
    EXPECT_EQ(-1, OrvAriItsArcArc(0, &arc, &goodArc, out));
    EXPECT_EQ(-1, OrvAriTanCirPntLin(3, &badPoint, &good, &hint, &c, &t));
    EXPECT_EQ(-1, OrvAriTanCirPntLin(b, &hint, &good, &hint, &c, &t));
    EXPECT_EQ(-1, OrvAriTanCir2Lins(1, &line, &good, &hint, &hint, &c, out));
    EXPECT_EQ(-1, OrvAriTanLinAngArc(b, &goodArc, &hint, &t));
    EXPECT_EQ(-1, OrvAriTanLinAngArc(10, &badRadius, &hint, &t));
    const FigureRecord loop[] = {Line({0, 0}, {10, 0}), Line({10, 0}, {b, 10}), Line({b, 10}, {0, 0})};
    EXPECT_EQ(-1, OrvAriIochkPnt(loop, 3, &p));
  }
}

TEST_F(ArithTest, DegenerateLinesAndWrongKindsAreRefused) {
  const FigureRecord point = Line({1, 1}, {1, 1});
  const FigureRecord good = Line({0, 0}, {10, 0});
  const FigureRecord arcKind = Arc({0, 0}, {5, 0}, {-5, 0}, 5, 2);
  const FigureRecord arc = arcKind;
  IntersectionEntry out[2]{};
  EXPECT_EQ(-1, OrvAriItsLinLin(0, &point, &good, out));
  EXPECT_EQ(-1, OrvAriItsLinLin(0, &good, &arcKind, out));
  EXPECT_EQ(-1, OrvAriItsLinArc(0, &point, &arc, out));
  EXPECT_EQ(-1, OrvAriItsLinArc(0, &arcKind, &arc, out));
  EXPECT_EQ(-1, OrvAriItsLinLin(1, &good, &good, out));  // only mode 0 is known
}

TEST_F(ArithTest, CallsAreLoggedAndCanBeFailed) {
  const FigureRecord line = Line({-10, 0}, {10, 0});
  const FigureRecord arc = Arc({0, 0}, {5, 0}, {-5, 0}, 5, 2);
  IntersectionEntry out[2]{};
  sim::FailCall("OrvAriItsLinArc", 2);
  EXPECT_EQ(2, OrvAriItsLinArc(0, &line, &arc, out));
  EXPECT_EQ(-1, OrvAriItsLinArc(0, &line, &arc, out));
  EXPECT_EQ(2, OrvAriItsLinArc(0, &line, &arc, out));
  ASSERT_EQ(3u, sim::CallLog().size());
  EXPECT_EQ("OrvAriItsLinArc", sim::CallLog()[1].operation);
  EXPECT_TRUE(sim::CallLog()[1].failedByInjection);
}

}  // namespace
