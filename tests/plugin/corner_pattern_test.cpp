// The round corner relief at a picked corner, checked against hand-worked geometry. The circle
// of radius B touches the neighbour line G and the parallel A beyond the picked line; on the
// square's corner (0, 0) with G = x = 0 and the parallel y = -A its center is (B, B - A), and it
// cuts y = 0 at B +- sqrt(B^2 - (B - A)^2). A = 1, B = 3: K = (3, 2), X = (3 + sqrt 5, 0).
#include "shapes/corner_pattern.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "annotate/shape_marking.h"
#include "plugin/plugin_fixture.h"
#include "record_kit.h"
#include "plugin/corner_support.h"
#include "plugin/relief_support.h"

namespace {

using relief::Arc;
using relief::Line;
using namespace corner_support;

const double kRoot5 = std::sqrt(5.0);

class CornerPatternTest : public PluginTest {};

bool Build(int pattern, SegmentId outline, Point2 pick, double a, double b, double c) {
  return BuildCorner(pattern, outline, LineAt(outline, pick), pick, a, b, c);
}

// The point lies on the arc's circle and strictly inside its span, in the arc's running sense.
bool OnArcSpan(const FigureRecord& record, Point2 p) {
  const FigureArc& a = record.arc;
  if (!relief::Near(std::hypot(p.x - a.center.x, p.y - a.center.y), a.radius)) return false;
  const double turn = 8 * std::atan(1.0);
  auto sweep = [&](Point2 q) {
    double s =
        std::atan2(q.y - a.center.y, q.x - a.center.x) - std::atan2(a.start.y - a.center.y, a.start.x - a.center.x);
    if (a.direction == kArcClockwise) s = -s;
    return std::fmod(std::fmod(s, turn) + turn, turn);
  };
  return sweep(p) > 1e-9 && sweep(p) < sweep(a.end);
}

// The listing record of one element of the outline.
FigureRecord ListedRecord(SegmentId outline, ElementId element) {
  const sim::Segment* s = sim::FindSegment(outline);
  if (s) {
    if (auto listing = sim::Listing(*s)) {
      for (const auto& entry : *listing) {
        if (entry.element == element) return entry.record;
      }
    }
  }
  return FigureRecord{};
}

std::string Attribute(SegmentId outline, int32_t id) {
  AttributeValue value{};
  sim::QuietCalls quiet;
  if (OrvSgmGetAttribute(outline, id, &value) == -1) return "<none>";
  return platform::ToUtf8(value.text);
}

struct ReliefCase {
  const char* name;
  int pattern;
  std::vector<Point2> polygon;
  Point2 pick;
  double a, b;
  bool atStart;
  Point2 K, T, U, X;
  int32_t direction;
  Point2 dimFrom;  // the old vertex for a relief at the start, X at the end
  Point2 dimTo;
  double offset;
  std::vector<FigureRecord> outline;
};

// Checks the relief as remembered and as drawn.
void ExpectRelief(SegmentId outline, const ReliefCase& c) {
  const ShapeMemory& memory = Relief().shapeMemory;
  const FigureRecord& arc = memory.shapeRecord;
  EXPECT_EQ(arc.kind, kKindArc);
  ExpectPoint(arc.arc.center, c.K, "center K");
  ExpectPoint(arc.arc.start, c.atStart ? c.T : c.X, "F1");
  ExpectPoint(arc.arc.end, c.atStart ? c.X : c.T, "F2");
  EXPECT_NEAR(arc.arc.radius, c.b, 1e-6);
  EXPECT_EQ(arc.arc.direction, c.direction);
  EXPECT_TRUE(OnArcSpan(arc, c.U)) << "the arc passes through U, A beyond the picked line";
  EXPECT_EQ(memory.atStart, c.atStart);
  EXPECT_EQ(memory.cornerId, -1);
  // The neighbours as remembered are the neighbours as listed, meeting the arc at F1 and F2.
  EXPECT_TRUE(relief::SameRecord(memory.beforeRecord, ListedRecord(outline, memory.beforeRef.elementId)))
      << relief::Text(memory.beforeRecord);
  EXPECT_TRUE(relief::SameRecord(memory.afterRecord, ListedRecord(outline, memory.afterRef.elementId)))
      << relief::Text(memory.afterRecord);
  ExpectPoint(memory.beforeRecord.line.end, arc.arc.start, "before ends at F1");
  ExpectPoint(memory.afterRecord.line.start, arc.arc.end, "after starts at F2");

  const LengthDimRecord dimA = relief::LengthDimension(DimensionOf(Relief().dimensions, kParamProtrude));
  ExpectPoint({dimA.p1.x, dimA.p1.y}, c.dimFrom, "dimension A first point");
  ExpectPoint({dimA.p2.x, dimA.p2.y}, c.dimTo, "dimension A second point");
  EXPECT_EQ(dimA.offset, c.offset);
  EXPECT_EQ(relief::LiveAnnotationCount(), 3);  // A, B and the "NONE" leader of C = 0
  EXPECT_EQ(Attribute(outline, attrShapeTag), "SymbolShoulder");
  EXPECT_EQ(Attribute(outline, attrShapeElements), std::to_string(memory.shapeRef.elementId));
  relief::ExpectOutline(outline, c.outline);
}

TEST_F(CornerPatternTest, BuildsTheWorkedReliefs) {
  const FigureRecord right = Line({10, 0}, {10, 10});
  const FigureRecord top = Line({10, 10}, {0, 10});
  const FigureRecord left = Line({0, 10}, {0, 0});
  // The relief at the square's corner (10, 0): G = x = 10, center (10 - B, B - A).
  const Point2 XE{7 - kRoot5, 0};
  // A = 2, B = 1.5 (A > B): center (1.5, -0.5), so T = (0, -0.5) lies beyond V and G grows.
  const Point2 XL{1.5 + std::sqrt(2.0), 0};
  // The obtuse corner of (0,0) (10,0) (10,6) (-8,6): G runs along (0.8, -0.6) into V, its left
  // normal (0.6, 0.8) points to the relief's center. K = (k, 2) lies 3 off G: 0.6 k + 1.6 = 3,
  // k = 7/3; T = K - 3 (0.6, 0.8) = (8/15, -0.4), 2/3 beyond V along G; X = (7/3 + sqrt 5, 0).
  const Point2 KO{7.0 / 3, 2};
  const Point2 TO{8.0 / 15, -0.4};
  const Point2 XO{7.0 / 3 + kRoot5, 0};
  const std::vector<ReliefCase> cases = {
      {"overcut, convex corner at the start",
       2,
       kSquare,
       {1, 0.2},
       1,
       3,
       true,
       {3, 2},
       {0, 2},
       {3, -1},
       {3 + kRoot5, 0},
       2,
       {0, 0},
       {0, -1},
       -10,
       {Arc({3, 2}, {0, 2}, {3 + kRoot5, 0}, 3, 2), Line({3 + kRoot5, 0}, {10, 0}), right, top, Line({0, 10}, {0, 2})}},
      {"overcut, convex corner at the end",
       2,
       kSquare,
       {9, 0.2},
       1,
       3,
       false,
       {7, 2},
       {10, 2},
       {7, -1},
       XE,
       2,
       XE,
       {XE.x, -1},
       -10,
       {Line({0, 0}, XE), Arc({7, 2}, XE, {10, 2}, 3, 2), Line({10, 2}, {10, 10}), top, left}},
      // The picked line (5,5) -> (5,10) runs up; inside lies to its left, n = (-1, 0). G = y = 5,
      // the parallel x = 4.7: K = (4.7 + 0.75, 5 + 0.75), and the cut with x = 5 lies
      // sqrt(0.75^2 - 0.45^2) = 0.6 either side of y = 5.75.
      {"undercut, concave corner at the start",
       6,
       kEll,
       {5, 5.5},
       0.3,
       0.75,
       true,
       {5.45, 5.75},
       {5.45, 5},
       {4.7, 5.75},
       {5, 6.35},
       1,
       {5, 5},
       {4.7, 5},
       10,
       {Line({0, 0}, {10, 0}), Line({10, 0}, {10, 5}), Line({10, 5}, {5.45, 5}),
        Arc({5.45, 5.75}, {5.45, 5}, {5, 6.35}, 0.75, 1), Line({5, 6.35}, {5, 10}), Line({5, 10}, {0, 10}),
        Line({0, 10}, {0, 0})}},
      // The same corner from the line (10,5) -> (5,5), which ends there; G = x = 5 goes up.
      {"undercut, concave corner at the end",
       6,
       kEll,
       {5.5, 5},
       0.3,
       0.75,
       false,
       {5.75, 5.45},
       {5, 5.45},
       {5.75, 4.7},
       {6.35, 5},
       1,
       {6.35, 5},
       {6.35, 4.7},
       10,
       {Line({0, 0}, {10, 0}), Line({10, 0}, {10, 5}), Line({10, 5}, {6.35, 5}),
        Arc({5.75, 5.45}, {6.35, 5}, {5, 5.45}, 0.75, 1), Line({5, 5.45}, {5, 10}), Line({5, 10}, {0, 10}),
        Line({0, 10}, {0, 0})}},
      {"A > B: T beyond V, G lengthened",
       2,
       kSquare,
       {1, 0.2},
       2,
       1.5,
       true,
       {1.5, -0.5},
       {0, -0.5},
       {1.5, -2},
       XL,
       2,
       {0, 0},
       {0, -2},
       -10,
       {Arc({1.5, -0.5}, {0, -0.5}, XL, 1.5, 2), Line(XL, {10, 0}), right, top, Line({0, 10}, {0, -0.5})}},
      {"obtuse corner: G lengthened along its slant",
       2,
       {{0, 0}, {10, 0}, {10, 6}, {-8, 6}},
       {1, 0.2},
       1,
       3,
       true,
       KO,
       TO,
       {KO.x, -1},
       XO,
       2,
       {0, 0},
       {0, -1},
       -10,
       {Arc(KO, TO, XO, 3, 2), Line(XO, {10, 0}), Line({10, 0}, {10, 6}), Line({10, 6}, {-8, 6}), Line({-8, 6}, TO)}},
  };
  for (const ReliefCase& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Reset();
    ResetPluginState();
    const SegmentId outline = sim::AddPolygon(c.polygon);
    ASSERT_TRUE(Build(c.pattern, outline, c.pick, c.a, c.b, 0.0));
    EXPECT_TRUE(relief::Errors().empty()) << relief::Errors().front();
    ExpectSound();
    ExpectRelief(outline, c);
  }
}

// The worked overcut and undercut on their outlines turned and mirrored: the geometry follows
// the outline, and a mirror turns the running sense of the arc and the side of dimension A.
TEST_F(CornerPatternTest, FollowsTheOutlineWhenRotatedOrMirrored) {
  const std::vector<kit::Placement> placements = {
      {"turned 30 degrees", 30, false},
      {"turned 90 degrees", 90, false},
      {"turned 233 degrees", 233, false},
      {"mirrored", 0, true},
      {"mirrored and turned 140 degrees", 140, true},
  };
  for (const kit::Placement& p : placements) {
    auto place = [&](Point2 q) { return kit::Place(p, q); };
    auto placeAll = [&](const std::vector<Point2>& points) {
      std::vector<Point2> out;
      for (const Point2& q : points) out.push_back(place(q));
      return out;
    };
    auto turn = [&](int32_t direction) { return p.mirrored ? 3 - direction : direction; };
    const double side = p.mirrored ? -1.0 : 1.0;
    const Point2 X{3 + kRoot5, 0};
    const std::vector<ReliefCase> cases = {
        {"overcut",
         2,
         placeAll(kSquare),
         place({1, 0.2}),
         1,
         3,
         true,
         place({3, 2}),
         place({0, 2}),
         place({3, -1}),
         place(X),
         turn(2),
         place({0, 0}),
         place({0, -1}),
         -10 * side,
         {Arc(place({3, 2}), place({0, 2}), place(X), 3, turn(2)), Line(place(X), place({10, 0})),
          Line(place({10, 0}), place({10, 10})), Line(place({10, 10}), place({0, 10})),
          Line(place({0, 10}), place({0, 2}))}},
        {"undercut",
         6,
         placeAll(kEll),
         place({5, 5.5}),
         0.3,
         0.75,
         true,
         place({5.45, 5.75}),
         place({5.45, 5}),
         place({4.7, 5.75}),
         place({5, 6.35}),
         turn(1),
         place({5, 5}),
         place({4.7, 5}),
         10 * side,
         {Line(place({0, 0}), place({10, 0})), Line(place({10, 0}), place({10, 5})),
          Line(place({10, 5}), place({5.45, 5})),
          Arc(place({5.45, 5.75}), place({5.45, 5}), place({5, 6.35}), 0.75, turn(1)),
          Line(place({5, 6.35}), place({5, 10})), Line(place({5, 10}), place({0, 10})),
          Line(place({0, 10}), place({0, 0}))}},
    };
    for (const ReliefCase& c : cases) {
      SCOPED_TRACE(std::string(p.name) + ", " + c.name);
      sim::Reset();
      ResetPluginState();
      const SegmentId outline = sim::AddPolygon(c.polygon);
      ASSERT_TRUE(Build(c.pattern, outline, c.pick, c.a, c.b, 0.0));
      ExpectSound();
      ExpectRelief(outline, c);
    }
  }
}

// C rounds the junction at X. The overcut's outline turns right there (up out of the relief,
// then along the line to +x), so the fillet of 0.1 lies below the line and outside the relief
// circle: center y = -0.1 and 3.1 from K = (3, 2), x = 3 + sqrt(3.1^2 - 2.1^2) = 3 + sqrt(5.2).
TEST_F(CornerPatternTest, RoundsTheJunctionAtXWithCornerRadiusC) {
  const SegmentId outline = sim::AddPolygon(kSquare);
  ASSERT_TRUE(Build(2, outline, {1, 0.2}, 1, 3, 0.1));
  ExpectSound();
  const ShapeMemory& memory = Relief().shapeMemory;
  ASSERT_NE(memory.cornerId, -1);
  const ElementRef cornerRef{1, memory.cornerId};
  FigureRecord corner{};
  ASSERT_EQ(OrvFigGetFigure(&cornerRef, &corner), 0);
  EXPECT_EQ(corner.kind, kKindRoundCorner);
  ExpectPoint(corner.arc.center, {3 + std::sqrt(5.2), -0.1}, "end corner center");
  EXPECT_NEAR(corner.arc.radius, 0.1, 1e-6);
  // The corner stands between the arc and the rest of the picked line.
  const std::vector<ElementId> chain = relief::ChainOf(outline);
  const auto at = std::find(chain.begin(), chain.end(), memory.cornerId) - chain.begin();
  ASSERT_LT(static_cast<size_t>(at), chain.size());
  EXPECT_EQ(chain[(at + chain.size() - 1) % chain.size()], memory.shapeRef.elementId);
  EXPECT_EQ(chain[(at + 1) % chain.size()], memory.afterRef.elementId);
  EXPECT_EQ(Attribute(outline, attrShapeElements),
            std::to_string(memory.shapeRef.elementId) + "," + std::to_string(memory.cornerId));
  const sim::Element* c = relief::Annotation(DimensionOf(Relief().dimensions, kParamCornerR));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->kind, kKindRadiusDim);
}

// Corner elements of size 1 at every vertex but the relief's own. The element beyond the
// neighbour (the corner at G's far end) becomes a plain element of the same shape; when the
// host refuses, the prompt line says so and the corner stays a corner element, whole, because
// only G's end at the relief moved. The corners away from the work stay as they were.
TEST_F(CornerPatternTest, HandlesCornerElementsNextToTheWork) {
  // Size-1 rounded corners (left turns, direction 2) and chamfers at the square's vertices.
  auto corner = [](int cornerType, Point2 from, Point2 to, Point2 center) {
    FigureRecord r = cornerType == 0 ? Arc(center, from, to, 1, 2) : Line(from, to);
    r.kind = cornerType == 0 ? kKindRoundCorner : kKindChamfer;
    return r;
  };
  auto plain = [](FigureRecord r) {
    r.kind = r.kind == kKindRoundCorner ? kKindArc : kKindLine;
    return r;
  };
  struct CornerCase {
    const char* name;
    int cornerType;
    bool atStart;
    bool refuse;
    const char* notice;
  };
  const std::vector<CornerCase> cases = {
      {"rounded, at the start", 0, true, false, nullptr},
      {"rounded, at the start, refused", 0, true, true, "코너를 원호로 변경할 수 없습니다.(12)"},
      {"chamfered, at the end", 1, false, false, nullptr},
      {"chamfered, at the end, refused", 1, false, true, "모따기요소를 변경할 수 없습니다.(22)"},
      {"rounded, at the end, refused", 0, false, true, "코너를 원호로 변경할 수 없습니다.(22)"},
      {"chamfered, at the start, refused", 1, true, true, "모따기요소를 변경할 수 없습니다.(12)"},
  };
  for (const CornerCase& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Reset();
    ResetPluginState();
    const SegmentId outline = sim::AddPolygon(kSquare);
    {
      sim::QuietCalls quiet;
      const std::vector<ElementId> lines = relief::ChainOf(outline);
      // Line i ends at vertex i + 1; the relief's vertex is 0 (at the start) or 1 (at the end).
      const size_t skip = c.atStart ? 3 : 0;
      for (size_t i = 0; i < 4; ++i) {
        if (i == skip) continue;
        ASSERT_NE(OrvFigAddCorner(lines[i], lines[(i + 1) % 4], c.cornerType, 1.0), -1);
      }
    }
    const FigureRecord at10_0 = corner(c.cornerType, {9, 0}, {10, 1}, {9, 1});
    const FigureRecord at10_10 = corner(c.cornerType, {10, 9}, {9, 10}, {9, 9});
    const FigureRecord at0_10 = corner(c.cornerType, {1, 10}, {0, 9}, {1, 9});
    const FigureRecord at0_0 = corner(c.cornerType, {0, 1}, {1, 0}, {1, 1});
    std::vector<FigureRecord> expected;
    if (c.atStart) {
      const Point2 X{3 + kRoot5, 0};
      expected = {Arc({3, 2}, {0, 2}, X, 3, 2),
                  Line(X, {9, 0}),
                  at10_0,
                  Line({10, 1}, {10, 9}),
                  at10_10,
                  Line({9, 10}, {1, 10}),
                  c.refuse ? at0_10 : plain(at0_10),
                  Line({0, 9}, {0, 2})};
    } else {
      const Point2 X{7 - kRoot5, 0};
      expected = {Line({1, 0}, X),        Arc({7, 2}, X, {10, 2}, 3, 2),
                  Line({10, 2}, {10, 9}), c.refuse ? at10_10 : plain(at10_10),
                  Line({9, 10}, {1, 10}), at0_10,
                  Line({0, 9}, {0, 1}),   at0_0};
    }
    if (c.refuse) sim::FailCall("OrvFigChangeCorner", 1);
    ASSERT_TRUE(Build(2, outline, c.atStart ? Point2{2, 0.2} : Point2{8, 0.2}, 1, 3, 0.0));
    EXPECT_TRUE(relief::Errors().empty()) << relief::Errors().front();
    const std::vector<std::string> notices = relief::Texts(sim::TranscriptKind::Message);
    if (c.notice) {
      ASSERT_EQ(notices.size(), 1u);
      EXPECT_EQ(notices[0], c.notice);
    } else {
      EXPECT_TRUE(notices.empty()) << notices.front();
    }
    ExpectSound();
    relief::ExpectOutline(outline, expected);
  }
}

}  // namespace
