// Retyping A, B or C of a round corner relief. On the square's corner (0, 0) the new circle
// touches G = x = 0 and y = -a, so its center is (r, r - a) and it cuts y = 0 at
// r + sqrt(r^2 - (r - a)^2): A = 2, B = 3 gives K = (3, 1), T = (0, 1), X = (3 + sqrt 8, 0).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "annotate/shape_marking.h"
#include "plugin/plugin_fixture.h"
#include "plugin/corner_support.h"
#include "plugin/relief_support.h"
#include "shapes/corner_pattern.h"

namespace {

using relief::Arc;
using relief::Line;
using namespace corner_support;

const double kRoot5 = std::sqrt(5.0);
const double kRoot8 = std::sqrt(8.0);

class CornerValueChangeTest : public PluginTest {};

// The relief built through the command on the outline, which then waits in the change step.
void Build(int pattern, SegmentId outline, Point2 pick, double a, double b, double c) {
  const ElementId line = LineAt(outline, pick);
  ASSERT_TRUE(relief::BuildByPick(pattern, a, b, c, pick)) << (relief::Errors().empty() ? "" : relief::Errors().back());
  ASSERT_EQ(Relief().pick.elementId, line) << "the pick found another element";
}

using relief::RetypeValue;

std::string Attribute(SegmentId outline, int32_t id) {
  AttributeValue value{};
  sim::QuietCalls quiet;
  if (OrvSgmGetAttribute(outline, id, &value) == -1) return "<none>";
  return platform::ToUtf8(value.text);
}

FigureRecord OwnRecord(ElementId id) {
  const ElementRef ref{1, id};
  FigureRecord record{};
  sim::QuietCalls quiet;
  EXPECT_EQ(OrvFigGetFigure(&ref, &record), 0) << "element " << id;
  return record;
}

TEST_F(CornerValueChangeTest, RebuildsTheReliefForANewAOrB) {
  struct Change {
    const char* name;
    int pattern;
    std::vector<Point2> polygon;
    Point2 pick;
    double a, b;
    int parameter;
    double value;
    bool atStart;
    Point2 K, T, X;
    Point2 dimFrom, dimTo;
    double offset;
    std::vector<FigureRecord> outline;
  };
  const FigureRecord right = Line({10, 0}, {10, 10});
  const FigureRecord top = Line({10, 10}, {0, 10});
  const FigureRecord left = Line({0, 10}, {0, 0});
  // B = 2: K = (2, 1), X = 2 + sqrt(4 - 1). B = 0.75 (A > B): K = (0.75, -0.25), half chord
  // sqrt(0.75^2 - 0.25^2) = sqrt(0.5); T = (0, -0.25) lies beyond V, so G grows past it.
  const Point2 XB{2 + std::sqrt(3.0), 0};
  const Point2 XS{0.75 + std::sqrt(0.5), 0};
  const Point2 XE{7 - kRoot8, 0};
  // The concave L: B = 1 puts K at (4.7 + 1, 5 + 1), cut with x = 5 at 6 + sqrt(1 - 0.7^2).
  // From the line (10,5) -> (5,5) with A = 0.5: the parallel y = 4.5, K = (5 + 0.75, 4.5 + 0.75),
  // cut with y = 5 at 5.75 + sqrt(0.75^2 - 0.25^2).
  const Point2 XU{5, 6 + std::sqrt(0.51)};
  const Point2 XUE{5.75 + std::sqrt(0.5), 5};
  const std::vector<Change> cases = {
      {"A to 2 at the start",
       2,
       kSquare,
       {1, 0.2},
       1,
       3,
       1,
       2,
       true,
       {3, 1},
       {0, 1},
       {3 + kRoot8, 0},
       {0, 0},
       {0, -2},
       -10,
       {Arc({3, 1}, {0, 1}, {3 + kRoot8, 0}, 3, 2), Line({3 + kRoot8, 0}, {10, 0}), right, top, Line({0, 10}, {0, 1})}},
      {"B to 2 at the start",
       2,
       kSquare,
       {1, 0.2},
       1,
       3,
       2,
       2,
       true,
       {2, 1},
       {0, 1},
       XB,
       {0, 0},
       {0, -1},
       -10,
       {Arc({2, 1}, {0, 1}, XB, 2, 2), Line(XB, {10, 0}), right, top, Line({0, 10}, {0, 1})}},
      {"B to 0.75, below A: G lengthened",
       2,
       kSquare,
       {1, 0.2},
       1,
       3,
       2,
       0.75,
       true,
       {0.75, -0.25},
       {0, -0.25},
       XS,
       {0, 0},
       {0, -1},
       -10,
       {Arc({0.75, -0.25}, {0, -0.25}, XS, 0.75, 2), Line(XS, {10, 0}), right, top, Line({0, 10}, {0, -0.25})}},
      {"A to 2 at the end",
       2,
       kSquare,
       {9, 0.2},
       1,
       3,
       1,
       2,
       false,
       {7, 1},
       {10, 1},
       XE,
       XE,
       {XE.x, -2},
       -10,
       {Line({0, 0}, XE), Arc({7, 1}, XE, {10, 1}, 3, 2), Line({10, 1}, {10, 10}), top, left}},
      {"B to 1 on the concave undercut",
       6,
       kEll,
       {5, 5.5},
       0.3,
       0.75,
       2,
       1,
       true,
       {5.7, 6},
       {5.7, 5},
       XU,
       {5, 5},
       {4.7, 5},
       10,
       {Line({0, 0}, {10, 0}), Line({10, 0}, {10, 5}), Line({10, 5}, {5.7, 5}), Arc({5.7, 6}, {5.7, 5}, XU, 1, 1),
        Line(XU, {5, 10}), Line({5, 10}, {0, 10}), Line({0, 10}, {0, 0})}},
      {"A to 0.5 on the concave undercut at the end",
       6,
       kEll,
       {5.5, 5},
       0.3,
       0.75,
       1,
       0.5,
       false,
       {5.75, 5.25},
       {5, 5.25},
       XUE,
       XUE,
       {XUE.x, 4.5},
       10,
       {Line({0, 0}, {10, 0}), Line({10, 0}, {10, 5}), Line({10, 5}, XUE), Arc({5.75, 5.25}, XUE, {5, 5.25}, 0.75, 1),
        Line({5, 5.25}, {5, 10}), Line({5, 10}, {0, 10}), Line({0, 10}, {0, 0})}},
  };
  for (const Change& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Reset();
    ResetPluginState();
    const SegmentId outline = sim::AddPolygon(c.polygon);
    Build(c.pattern, outline, c.pick, c.a, c.b, 0.0);
    const ShapeMemory old = Relief().shapeMemory;
    const ReliefDimensions oldDimensions = Relief().dimensions;

    ASSERT_TRUE(RetypeValue(c.parameter, c.value));
    EXPECT_TRUE(relief::Errors().empty()) << relief::Errors().front();
    ExpectSound();

    const ShapeMemory& memory = Relief().shapeMemory;
    const FigureArc& arc = memory.shapeRecord.arc;
    ExpectPoint(arc.center, c.K, "center K");
    ExpectPoint(arc.start, c.atStart ? c.T : c.X, "F1");
    ExpectPoint(arc.end, c.atStart ? c.X : c.T, "F2");
    EXPECT_NEAR(arc.radius, c.parameter == 2 ? c.value : c.b, 1e-6);
    EXPECT_EQ(arc.direction, old.shapeRecord.arc.direction);
    ExpectPoint(memory.beforeRecord.line.end, arc.start, "before ends at F1");
    ExpectPoint(memory.afterRecord.line.start, arc.end, "after starts at F2");
    // The neighbours are moved in place; the arc is new, the old one gone.
    EXPECT_EQ(memory.beforeRef.elementId, old.beforeRef.elementId);
    EXPECT_EQ(memory.afterRef.elementId, old.afterRef.elementId);
    EXPECT_NE(memory.shapeRef.elementId, old.shapeRef.elementId);
    EXPECT_EQ(sim::FindElement(old.shapeRef.elementId), nullptr);
    EXPECT_EQ(memory.cornerId, -1);

    const LengthDimRecord dimA = relief::LengthDimension(DimensionOf(Relief().dimensions, kParamProtrude));
    ExpectPoint({dimA.p1.x, dimA.p1.y}, c.dimFrom, "dimension A first point");
    ExpectPoint({dimA.p2.x, dimA.p2.y}, c.dimTo, "dimension A second point");
    EXPECT_EQ(dimA.offset, c.offset);
    EXPECT_EQ(relief::LiveAnnotationCount(), 3);
    for (const ElementId id : oldDimensions) EXPECT_EQ(sim::FindElement(id), nullptr) << "old annotation " << id;
    EXPECT_EQ(Attribute(outline, attrShapeElements), std::to_string(memory.shapeRef.elementId));
    relief::ExpectOutline(outline, c.outline);
  }
}

// A then B, with an end corner of 0.2 that follows the relief: A = 2, B = 2.5 puts K at
// (2.5, 0.5) and X at 2.5 + sqrt(2.5^2 - 0.5^2) = 2.5 + sqrt 6; the fillet at X lies below the
// line, 2.5 + 0.2 from K: center (2.5 + sqrt(2.7^2 - 0.7^2), -0.2) = (2.5 + sqrt 6.8, -0.2).
TEST_F(CornerValueChangeTest, FollowsOneChangeWithAnother) {
  const SegmentId outline = sim::AddPolygon(kSquare);
  Build(2, outline, {1, 0.2}, 1, 3, 0.2);
  ASSERT_TRUE(RetypeValue(1, 2));
  ExpectSound();
  ASSERT_TRUE(RetypeValue(2, 2.5));
  ExpectSound();

  const ShapeMemory& memory = Relief().shapeMemory;
  const Point2 X{2.5 + std::sqrt(6.0), 0};
  ExpectPoint(memory.shapeRecord.arc.center, {2.5, 0.5}, "center K");
  ExpectPoint(memory.shapeRecord.arc.start, {0, 0.5}, "T");
  ExpectPoint(memory.shapeRecord.arc.end, X, "X");
  ASSERT_NE(memory.cornerId, -1);
  const FigureRecord corner = OwnRecord(memory.cornerId);
  EXPECT_EQ(corner.kind, kKindRoundCorner);
  ExpectPoint(corner.arc.center, {2.5 + std::sqrt(6.8), -0.2}, "end corner center");
  const LengthDimRecord dimA = relief::LengthDimension(DimensionOf(Relief().dimensions, kParamProtrude));
  ExpectPoint({dimA.p2.x, dimA.p2.y}, {0, -2}, "dimension A second point");
  EXPECT_EQ(relief::ListingOf(outline).size(), 6u);
  EXPECT_EQ(Attribute(outline, attrShapeElements),
            std::to_string(memory.shapeRef.elementId) + "," + std::to_string(memory.cornerId));
}

// Typing the value the relief already has gives the same relief again, with new elements for
// the arc, the end corner (center (3 + sqrt 5.2, -0.1) for C = 0.1) and the three annotations.
TEST_F(CornerValueChangeTest, ReproducesTheReliefForTheSameValue) {
  const SegmentId outline = sim::AddPolygon(kSquare);
  Build(2, outline, {1, 0.2}, 1, 3, 0.1);
  const std::vector<FigureRecord> before = relief::ListingOf(outline);
  const ShapeMemory old = Relief().shapeMemory;
  const PluginState oldState = ThePluginState();

  ASSERT_TRUE(RetypeValue(1, 1));
  ExpectSound();
  relief::ExpectOutline(outline, before);
  const ShapeMemory& memory = Relief().shapeMemory;
  EXPECT_NE(memory.shapeRef.elementId, old.shapeRef.elementId);
  EXPECT_NE(memory.cornerId, old.cornerId);
  ASSERT_NE(memory.cornerId, -1);
  ExpectPoint(OwnRecord(memory.cornerId).arc.center, {3 + std::sqrt(5.2), -0.1}, "end corner center");
  EXPECT_NE(DimensionOf(Relief().dimensions, kParamProtrude), DimensionOf(oldState.relief.dimensions, kParamProtrude));
  EXPECT_NE(DimensionOf(Relief().dimensions, kParamWidth), DimensionOf(oldState.relief.dimensions, kParamWidth));
  EXPECT_NE(DimensionOf(Relief().dimensions, kParamCornerR), DimensionOf(oldState.relief.dimensions, kParamCornerR));
  EXPECT_EQ(relief::LiveAnnotationCount(), 3);
  EXPECT_TRUE(relief::SameRecord(memory.shapeRecord, old.shapeRecord));
}

// C to 0.1 adds the corner at X and shows its radius; C to 0 takes it away and shows "NONE".
// The arc and the A and B annotations stay as they are.
TEST_F(CornerValueChangeTest, ReplacesOnlyTheEndCornerForANewC) {
  const SegmentId outline = sim::AddPolygon(kSquare);
  Build(2, outline, {1, 0.2}, 1, 3, 0.0);
  const ElementId arc = Relief().shapeMemory.shapeRef.elementId;
  const ElementId dimA = DimensionOf(Relief().dimensions, kParamProtrude);
  const ElementId dimB = DimensionOf(Relief().dimensions, kParamWidth);

  ASSERT_TRUE(RetypeValue(3, 0.1));
  ExpectSound();
  ASSERT_NE(Relief().shapeMemory.cornerId, -1);
  ExpectPoint(OwnRecord(Relief().shapeMemory.cornerId).arc.center, {3 + std::sqrt(5.2), -0.1}, "end corner center");
  const sim::Element* radius = relief::Annotation(DimensionOf(Relief().dimensions, kParamCornerR));
  ASSERT_NE(radius, nullptr);
  EXPECT_EQ(radius->kind, kKindRadiusDim);
  EXPECT_EQ(relief::ListingOf(outline).size(), 6u);
  EXPECT_EQ(Attribute(outline, attrShapeElements), std::to_string(arc) + "," + std::to_string(Relief().shapeMemory.cornerId));

  ASSERT_TRUE(RetypeValue(3, 0));
  ExpectSound();
  EXPECT_EQ(Relief().shapeMemory.cornerId, -1);
  const sim::Element* leader = relief::Annotation(DimensionOf(Relief().dimensions, kParamCornerR));
  ASSERT_NE(leader, nullptr);
  EXPECT_EQ(leader->kind, kKindLeader);
  EXPECT_EQ(leader->leaderText, u"NONE");
  EXPECT_EQ(relief::ListingOf(outline).size(), 5u);
  relief::ExpectOutline(outline, {Arc({3, 2}, {0, 2}, {3 + kRoot5, 0}, 3, 2), Line({3 + kRoot5, 0}, {10, 0}),
                                  Line({10, 0}, {10, 10}), Line({10, 10}, {0, 10}), Line({0, 10}, {0, 2})});
  EXPECT_EQ(Relief().shapeMemory.shapeRef.elementId, arc);
  EXPECT_EQ(DimensionOf(Relief().dimensions, kParamProtrude), dimA);
  EXPECT_EQ(DimensionOf(Relief().dimensions, kParamWidth), dimB);
  EXPECT_EQ(relief::LiveAnnotationCount(), 3);
}

// Values whose circle does not fit the corner any more: refused before anything changes, in the
// drawing and in the shape memory, so that the user can type another value.
TEST_F(CornerValueChangeTest, RefusesValuesThatDoNotFitWithoutChangingAnything) {
  struct Refusal {
    const char* name;
    int parameter;
    double value;
    const char* message;  // "" for none
  };
  const std::vector<Refusal> cases = {
      {"B below A / 2: the circle no longer reaches the line", 2, 0.4, "교점을 산출할 수 없습니다."},
      {"A above 2B", 1, 7, "교점을 산출할 수 없습니다."},
      // B = 7: K = (7, 6), X = 7 + sqrt(13) lies beyond the line's end (10, 0).
      {"B so large that X leaves the line", 2, 7, "교점을 산출할 수 없습니다."},
      // B = 12: T = (0, 11) lies beyond G's far end (0, 10).
      {"B so large that T leaves G", 2, 12, "구성하는 원호를 산출할 수 없습니다."},
      // The value step refuses a size not above 0 before any rebuild.
      {"A of 0", 1, 0, "잘못된 입력입니다."},
      {"negative A", 1, -1, "잘못된 입력입니다."},
      {"B of 0", 2, 0, "잘못된 입력입니다."},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Reset();
    ResetPluginState();
    const SegmentId outline = sim::AddPolygon(kSquare);
    Build(2, outline, {1, 0.2}, 1, 3, 0.1);
    const std::vector<FigureRecord> before = relief::ListingOf(outline);
    const ShapeMemory memory = Relief().shapeMemory;
    const PluginState state = ThePluginState();
    const std::string marking = Attribute(outline, attrShapeElements);

    EXPECT_FALSE(RetypeValue(c.parameter, c.value));
    const std::vector<std::string> errors = relief::Errors();
    if (*c.message) {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors[0], c.message);
    } else {
      EXPECT_TRUE(errors.empty()) << errors.front();
    }
    relief::ExpectOutline(outline, before);
    EXPECT_TRUE(SameMemory(Relief().shapeMemory, memory));
    EXPECT_EQ(DimensionOf(Relief().dimensions, kParamProtrude), DimensionOf(state.relief.dimensions, kParamProtrude));
    EXPECT_EQ(DimensionOf(Relief().dimensions, kParamWidth), DimensionOf(state.relief.dimensions, kParamWidth));
    EXPECT_EQ(DimensionOf(Relief().dimensions, kParamCornerR), DimensionOf(state.relief.dimensions, kParamCornerR));
    EXPECT_EQ(relief::LiveAnnotationCount(), 3);
    EXPECT_EQ(Attribute(outline, attrShapeElements), marking);
    ExpectSound();
  }
}

// The value change on its own with no parameter picked, which the value step never does:
// refused without a word, the relief as it was.
TEST_F(CornerValueChangeTest, ChangesNothingWithoutAPickedParameter) {
  const SegmentId outline = sim::AddPolygon(kSquare);
  Build(2, outline, {1, 0.2}, 1, 3, 0.1);
  const std::vector<FigureRecord> before = relief::ListingOf(outline);
  const ShapeMemory memory = Relief().shapeMemory;
  Relief().pickedParam = kNoParameter;
  EXPECT_FALSE(ChangeCornerValue(Relief(), 2));
  EXPECT_TRUE(relief::Errors().empty()) << relief::Errors().front();
  relief::ExpectOutline(outline, before);
  EXPECT_TRUE(SameMemory(Relief().shapeMemory, memory));
  EXPECT_EQ(relief::LiveAnnotationCount(), 3);
  ExpectSound();
}

// Corner elements of size 1 at every vertex but the relief's. The rebuild moves only the ends
// the neighbours share with the arc, so the corner at the far end of the rest of the picked
// line, and the one at G's far end that the host would not make plain, keep their geometry.
TEST_F(CornerValueChangeTest, KeepsTheCornersAtTheNeighboursFarEnds) {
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
    bool refuse;  // the host refuses to make the corner at G's far end plain
  };
  const std::vector<CornerCase> cases = {
      {"rounded, at the start", 0, true, false},        {"rounded, at the start, kept", 0, true, true},
      {"chamfered, at the start, kept", 1, true, true}, {"rounded, at the end, kept", 0, false, true},
      {"chamfered, at the end", 1, false, false},
  };
  for (const CornerCase& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Reset();
    ResetPluginState();
    const SegmentId outline = sim::AddPolygon(kSquare);
    {
      sim::QuietCalls quiet;
      const std::vector<ElementId> lines = relief::ChainOf(outline);
      const size_t skip = c.atStart ? 3 : 0;  // line i ends at vertex i + 1
      for (size_t i = 0; i < 4; ++i) {
        if (i == skip) continue;
        ASSERT_NE(OrvFigAddCorner(lines[i], lines[(i + 1) % 4], c.cornerType, 1.0), -1);
      }
    }
    if (c.refuse) sim::FailCall("OrvFigChangeCorner", 1);
    Build(2, outline, c.atStart ? Point2{2, 0.2} : Point2{8, 0.2}, 1, 3, 0.0);

    const FigureRecord at10_0 = corner(c.cornerType, {9, 0}, {10, 1}, {9, 1});
    const FigureRecord at10_10 = corner(c.cornerType, {10, 9}, {9, 10}, {9, 9});
    const FigureRecord at0_10 = corner(c.cornerType, {1, 10}, {0, 9}, {1, 9});
    const FigureRecord at0_0 = corner(c.cornerType, {0, 1}, {1, 0}, {1, 1});
    std::vector<FigureRecord> expected;
    if (c.atStart) {
      // A to 2: K = (3, 1), T = (0, 1), X = (3 + sqrt 8, 0).
      ASSERT_TRUE(RetypeValue(1, 2));
      const Point2 X{3 + kRoot8, 0};
      expected = {Arc({3, 1}, {0, 1}, X, 3, 2),
                  Line(X, {9, 0}),
                  at10_0,
                  Line({10, 1}, {10, 9}),
                  at10_10,
                  Line({9, 10}, {1, 10}),
                  c.refuse ? at0_10 : plain(at0_10),
                  Line({0, 9}, {0, 1})};
    } else {
      // B to 2 at the corner (10, 0): K = (8, 1), T = (10, 1), X = (8 - sqrt 3, 0).
      ASSERT_TRUE(RetypeValue(2, 2));
      const Point2 X{8 - std::sqrt(3.0), 0};
      expected = {Line({1, 0}, X),        Arc({8, 1}, X, {10, 1}, 2, 2),
                  Line({10, 1}, {10, 9}), c.refuse ? at10_10 : plain(at10_10),
                  Line({9, 10}, {1, 10}), at0_10,
                  Line({0, 9}, {0, 1}),   at0_0};
    }
    EXPECT_TRUE(relief::Errors().empty()) << relief::Errors().front();
    ExpectSound();
    relief::ExpectOutline(outline, expected);
  }
}

}  // namespace
