// The square notch at a picked corner, overcut and undercut, checked against hand-worked
// geometry. On the bottom line (0, 0) -> (10, 0) of the 10 x 6 rectangle, with the outside
// below, A = 2 and B = 3: picked near (0, 0) the corner is V = (0, 0), G = V + 3 (1, 0) = (3, 0)
// and the overcut's normal is (0, -1), so the notch runs (0, 0) -> (0, -2) -> (3, -2) -> (3, 0).
// Picked near (10, 0): V = (10, 0), u = (-1, 0), G = (7, 0), F1 = G, F2 = V.
#include <algorithm>
#include <string>
#include <vector>

#include "annotate/shape_marking.h"
#include "plugin/plugin_fixture.h"
#include "plugin/relief_support.h"
#include "shapes/square_pattern.h"
#include "record_kit.h"

namespace {

using relief::Line;

class SquarePatternTest : public PluginTest {};

using kit::ExpectPoint;

// The pattern's builder called on the plug-in's run, with the pick on the given element of the
// outline and A and B given.
bool BuildSquare(bool overcut, double a, double b, Point2 pick, SegmentId outline, ElementId line) {
  ReliefRun& run = ReliefAt(pick, line, outline, 1);
  run.parameters = ReliefParameters{a, b, 0.5};  // C plays no part in this pattern
  return overcut ? CreateSquareOvercut(run) : CreateSquareUndercut(run);
}

double ShownValue(ElementId dimension) {
  const sim::Element* e = relief::Annotation(dimension);
  return e ? sim::AnnotationValue(*e) : -1.0;
}

std::string MarkedElements(SegmentId outline) {
  AttributeValue listed{};
  if (OrvSgmGetAttribute(outline, attrShapeElements, &listed) == -1) return "<none>";
  return platform::ToUtf8(listed.text);
}

TEST_F(SquarePatternTest, BuildsTheWorkedNotchesOnTheRectangle) {
  struct Notch {
    const char* name;
    bool overcut;
    Point2 pick;
    Point2 F1, H1, H2, F2;
    double offset;
    std::vector<FigureRecord> rest;  // the outline after the notch, from F2 round to F1
  };
  const FigureRecord right = Line({10, 0}, {10, 6});
  const FigureRecord top = Line({10, 6}, {0, 6});
  const FigureRecord left = Line({0, 6}, {0, 0});
  const std::vector<Notch> cases = {
      {"overcut at the start", true, {1, 0.1}, {0, 0}, {0, -2}, {3, -2}, {3, 0}, -10,
       {Line({3, 0}, {10, 0}), right, top, left}},
      {"undercut at the start: mirrored into the rectangle", false, {1, 0.1}, {0, 0}, {0, 2}, {3, 2}, {3, 0}, 10,
       {Line({3, 0}, {10, 0}), right, top, left}},
      {"overcut at the end: F1 is G, F2 the corner", true, {9, 0.1}, {7, 0}, {7, -2}, {10, -2}, {10, 0}, -10,
       {right, top, left, Line({0, 0}, {7, 0})}},
      {"a pick half-way takes the end", false, {5, 0.1}, {7, 0}, {7, 2}, {10, 2}, {10, 0}, 10,
       {right, top, left, Line({0, 0}, {7, 0})}},
  };
  for (const Notch& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Reset();
    ResetPluginState();
    const SegmentId outline = relief::AddRectangle();
    if (!c.overcut) {
      // At the rectangle's convex corners the undercut's first leg F1 -> H1 would run back
      // along the neighbour line, a zero-width spike: refused, the rectangle as it was.
      const std::vector<FigureRecord> before = relief::ListingOf(outline);
      EXPECT_FALSE(BuildSquare(c.overcut, 2.0, 3.0, c.pick, outline, relief::ChainOf(outline)[0]));
      EXPECT_EQ(relief::Errors(), std::vector<std::string>{"릴리프가 윤곽선과 교차합니다."});
      relief::ExpectOutline(outline, before);
      EXPECT_EQ(relief::LiveAnnotationCount(), 0);
      continue;
    }
    ASSERT_TRUE(BuildSquare(c.overcut, 2.0, 3.0, c.pick, outline, relief::ChainOf(outline)[0]));
    EXPECT_TRUE(relief::Errors().empty()) << relief::Errors().front();
    ExpectSound();

    std::vector<FigureRecord> expected = {Line(c.F1, c.H1), Line(c.H1, c.H2), Line(c.H2, c.F2)};
    expected.insert(expected.end(), c.rest.begin(), c.rest.end());
    relief::ExpectOutline(outline, expected);

    // Remembered as a chain: before -> leg 1 -> parallel -> leg 2 -> after, and no end corner.
    const ShapeMemory& memory = Relief().shapeMemory;
    EXPECT_TRUE(relief::SameRecord(memory.shapeRecord, Line(c.F1, c.H1)));
    EXPECT_TRUE(relief::SameRecord(memory.shape2Record, Line(c.H1, c.H2)));
    EXPECT_TRUE(relief::SameRecord(memory.shape3Record, Line(c.H2, c.F2)));
    ExpectPoint(memory.beforeRecord.line.end, c.F1, "before element ends at F1");
    ExpectPoint(memory.afterRecord.line.start, c.F2, "after element starts at F2");
    EXPECT_EQ(memory.cornerId, -1);
    const std::vector<ElementId> chain = relief::ChainOf(outline);
    const auto first = std::find(chain.begin(), chain.end(), memory.shapeRef.elementId);
    ASSERT_NE(first, chain.end());
    ASSERT_LE(first + 3, chain.end());
    EXPECT_EQ(first[1], memory.shape2Ref.elementId);
    EXPECT_EQ(first[2], memory.shape3Ref.elementId);
    EXPECT_EQ(MarkedElements(outline), std::to_string(first[0]) + "," + std::to_string(first[1]) + "," +
                                           std::to_string(first[2]));

    // A along leg 1 and B along the parallel line, on the notch's side; nothing for C.
    const PluginState& state = ThePluginState();
    const LengthDimRecord dimA = relief::LengthDimension(DimensionOf(state.relief.dimensions, kParamProtrude));
    const LengthDimRecord dimB = relief::LengthDimension(DimensionOf(state.relief.dimensions, kParamWidth));
    ExpectPoint({dimA.p1.x, dimA.p1.y}, c.F1, "dimension A first point");
    ExpectPoint({dimA.p2.x, dimA.p2.y}, c.H1, "dimension A second point");
    ExpectPoint({dimB.p1.x, dimB.p1.y}, c.H1, "dimension B first point");
    ExpectPoint({dimB.p2.x, dimB.p2.y}, c.H2, "dimension B second point");
    EXPECT_EQ(dimA.offset, c.offset);
    EXPECT_EQ(dimB.offset, c.offset);
    EXPECT_EQ(dimA.p1.elementId, memory.shapeRef.elementId);
    EXPECT_EQ(dimB.p2.elementId, memory.shape2Ref.elementId);
    EXPECT_NEAR(ShownValue(DimensionOf(state.relief.dimensions, kParamProtrude)), 2.0, 1e-6);
    EXPECT_NEAR(ShownValue(DimensionOf(state.relief.dimensions, kParamWidth)), 3.0, 1e-6);
    EXPECT_EQ(DimensionOf(state.relief.dimensions, kParamCornerR), 0);
    EXPECT_EQ(relief::LiveAnnotationCount(), 2);
  }
}

// The undercut where a notch fits: the L (0,0) (10,0) (10,4) (4,4) (4,8) (0,8), counter-clockwise,
// picked on the step (10,4) -> (4,4) near its end, the concave corner V = (4,4). u = (1,0),
// A = 1, B = 2: G = (6,4), F1 = G, F2 = V; the inside lies below the step, so n = (0,-1),
// H1 = (6,3), H2 = (4,3). The second leg goes on up the side (4,4) -> (4,8): the outline stays
// simple.
TEST_F(SquarePatternTest, BuildsTheUndercutAtAConcaveCorner) {
  const SegmentId outline = sim::AddPolygon({{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 8}, {0, 8}});
  ASSERT_TRUE(BuildSquare(false, 1.0, 2.0, {5.5, 4.1}, outline, relief::ChainOf(outline)[2]));
  EXPECT_TRUE(relief::Errors().empty()) << relief::Errors().front();
  ExpectSound();
  relief::ExpectOutline(outline, {Line({4, 4}, {4, 8}), Line({4, 8}, {0, 8}), Line({0, 8}, {0, 0}),
                                  Line({0, 0}, {10, 0}), Line({10, 0}, {10, 4}), Line({10, 4}, {6, 4}),
                                  Line({6, 4}, {6, 3}), Line({6, 3}, {4, 3}), Line({4, 3}, {4, 4})});
}

// The triangle (0,0) (8,0) (0,6), counter-clockwise, picked on its hypotenuse (8,0) -> (0,6)
// near (8,0). d = (-0.8, 0.6); the inside is on the left, so the overcut's normal is the right
// one, (0.6, 0.8). A = 1, B = 2.5: G = (8,0) + 2.5 d = (6, 1.5), H1 = (8.6, 0.8),
// H2 = (6.6, 2.3).
TEST_F(SquarePatternTest, BuildsOnASlantedLine) {
  const SegmentId outline = sim::AddPolygon({{0, 0}, {8, 0}, {0, 6}});
  ASSERT_TRUE(BuildSquare(true, 1.0, 2.5, {7.2, 0.6}, outline, relief::ChainOf(outline)[1]));
  ExpectSound();
  relief::ExpectOutline(outline, {Line({0, 0}, {8, 0}), Line({8, 0}, {8.6, 0.8}), Line({8.6, 0.8}, {6.6, 2.3}),
                                  Line({6.6, 2.3}, {6, 1.5}), Line({6, 1.5}, {0, 6}), Line({0, 6}, {0, 0})});
  EXPECT_NEAR(ShownValue(DimensionOf(Relief().dimensions, kParamProtrude)), 1.0, 1e-6);
  EXPECT_NEAR(ShownValue(DimensionOf(Relief().dimensions, kParamWidth)), 2.5, 1e-6);
  EXPECT_EQ(relief::LengthDimension(DimensionOf(Relief().dimensions, kParamProtrude)).offset, -10.0);
}

// Rounded or chamfered corners everywhere (size 1 on the 10 x 6 rectangle). The bottom line's
// listing runs (1,0) -> (9,0); the corner element at V becomes a plain element and the notch
// starts where it ends, the three far corners stay corner elements exactly as they were.
TEST_F(SquarePatternTest, KeepsTheFarCornersOfARoundedOrChamferedOutline) {
  for (const int cornerType : {0, 1}) {
    for (const bool atStart : {true, false}) {
      SCOPED_TRACE(std::string(cornerType == 0 ? "rounded" : "chamfered") + (atStart ? ", at the start" : ", at the end"));
      sim::Reset();
      ResetPluginState();
      const SegmentId outline = relief::AddRectangle();
      relief::AddCornersEverywhere(outline, cornerType, 1.0);
      std::vector<FigureRecord> before = relief::ListingOf(outline);
      ASSERT_EQ(before.size(), 8u);
      const auto bottom = std::find_if(before.begin(), before.end(), [](const FigureRecord& r) {
        return r.kind == kKindLine && relief::Near(r.line.start, {1, 0});
      });
      ASSERT_NE(bottom, before.end());
      std::rotate(before.begin(), bottom, before.end());
      ASSERT_TRUE(BuildSquare(true, 2.0, 3.0, {atStart ? 2.0 : 8.0, 0.1}, outline, relief::ChainOf(outline)[0]));
      ExpectSound();

      // Listing order: bottom, corner (10,0), right, corner (10,6), top, corner (0,6), left, corner (0,0).
      auto plain = [](FigureRecord r) {
        r.kind = r.kind == kKindRoundCorner ? kKindArc : kKindLine;
        return r;
      };
      std::vector<FigureRecord> expected;
      if (atStart) {
        expected = {plain(before[7]), Line({1, 0}, {1, -2}), Line({1, -2}, {4, -2}), Line({4, -2}, {4, 0}),
                    Line({4, 0}, {9, 0}), before[1], before[2], before[3], before[4], before[5], before[6]};
      } else {
        expected = {Line({1, 0}, {6, 0}), Line({6, 0}, {6, -2}), Line({6, -2}, {9, -2}), Line({9, -2}, {9, 0}),
                    plain(before[1]), before[2], before[3], before[4], before[5], before[6], before[7]};
      }
      relief::ExpectOutline(outline, expected);
    }
  }
}

// Refusals before anything is changed: the message, the drawing as it was and no created
// element left in the shape memory.
TEST_F(SquarePatternTest, RefusesNotchesThatDoNotFitWithoutChangingTheDrawing) {
  struct Refusal {
    const char* name;
    bool overcut;
    double a, b;
    const char* message;
  };
  const std::vector<Refusal> cases = {
      {"B as long as the line, overcut", true, 2.0, 10.0, "오버컷폭이 너무 큽니다."},
      {"B as long as the line, undercut: the same text", false, 2.0, 10.0, "오버컷폭이 너무 큽니다."},
      {"B longer than the line", true, 2.0, 12.0, "오버컷폭이 너무 큽니다."},
      // Zero-length legs would be refused by the host only after the outline was opened.
      {"A of zero", true, 0.0, 3.0, "요소를 작성할 수 없습니다.(31)"},
      {"A negative: the notch would fold back over the outline", false, -2.0, 3.0, "요소를 작성할 수 없습니다.(31)"},
      {"B of zero", true, 2.0, 0.0, "요소를 작성할 수 없습니다.(31)"},
      {"B negative", true, 2.0, -3.0, "요소를 작성할 수 없습니다.(31)"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Reset();
    ResetPluginState();
    const SegmentId outline = relief::AddRectangle();
    const std::vector<FigureRecord> before = relief::ListingOf(outline);
    Relief().shapeMemory.shapeRef.elementId = 77;  // as an earlier relief would have left them
    Relief().shapeMemory.shape2Ref.elementId = 78;
    Relief().shapeMemory.shape3Ref.elementId = 79;
    EXPECT_FALSE(BuildSquare(c.overcut, c.a, c.b, {1, 0.1}, outline, relief::ChainOf(outline)[0]));
    EXPECT_EQ(relief::Errors(), std::vector<std::string>{c.message});
    relief::ExpectOutline(outline, before);
    EXPECT_EQ(relief::LiveAnnotationCount(), 0);
    EXPECT_EQ(Relief().shapeMemory.shapeRef.elementId, -1);
    EXPECT_EQ(Relief().shapeMemory.shape2Ref.elementId, -1);
    EXPECT_EQ(Relief().shapeMemory.shape3Ref.elementId, -1);
    EXPECT_EQ(Relief().shapeMemory.cornerId, -1);
  }
}

// An arc side has no square corner: the pick on it is refused before anything changes.
TEST_F(SquarePatternTest, RefusesAPickedArc) {
  // A slot: bottom line, right half circle, top line, left line.
  const SegmentId outline = sim::AddFigure({Line({0, 0}, {10, 0}), relief::Arc({10, 3}, {10, 0}, {10, 6}, 3, 2),
                                            Line({10, 6}, {0, 6}), Line({0, 6}, {0, 0})},
                                           true);
  ASSERT_NE(outline, -1);
  const std::vector<FigureRecord> before = relief::ListingOf(outline);
  for (const bool overcut : {true, false}) {
    EXPECT_FALSE(BuildSquare(overcut, 2.0, 3.0, {13, 3}, outline, relief::ChainOf(outline)[1]));
  }
  EXPECT_EQ(relief::Errors(), (std::vector<std::string>{"직선요소를 선택하셔야 합니다.", "직선요소를 선택하셔야 합니다."}));
  relief::ExpectOutline(outline, before);
  EXPECT_EQ(relief::LiveAnnotationCount(), 0);
}

// The worked notches on the rectangle turned and mirrored, built and retyped through the steps:
// the notch follows the outline, and a mirror moves dimension A to the other side.
TEST_F(SquarePatternTest, FollowsTheOutlineWhenRotatedOrMirrored) {
  const kit::Placement placements[] = {
      {"as drawn", 0, false}, {"turned 37 degrees", 37, false}, {"turned 90 degrees", 90, false},
      {"mirrored", 0, true},  {"mirrored and turned 200 degrees", 200, true},
  };
  for (const kit::Placement& p : placements) {
    for (const int pattern : {3, 7}) {
      SCOPED_TRACE(std::string(p.name) + (pattern == 3 ? ", overcut" : ", undercut"));
      auto place = [&](Point2 q) { return kit::Place(p, q); };
      sim::Reset();
      ResetPluginState();
      relief::UseSettings(pattern, 2.0, 3.0, 0.0);
      const SegmentId outline = sim::AddPolygon({place({0, 0}), place({10, 0}), place({10, 6}), place({0, 6})});
      const std::vector<FigureRecord> before = relief::ListingOf(outline);
      relief::StartCommand();
      sim::Pick(place({1, 0.1}));
      if (pattern == 7) {
        // The undercut at the convex corner would run its first leg back up the side: refused
        // however the rectangle lies, and the rectangle stays as it was.
        EXPECT_EQ(relief::Errors(), std::vector<std::string>{"릴리프가 윤곽선과 교차합니다."});
        relief::ExpectOutline(outline, before);
        ExpectSound();
        continue;
      }
      ASSERT_TRUE(sim::IsRunning());
      ExpectSound();
      relief::ExpectPickedOutlineClosed();

      // Outside is below the bottom line of the unturned rectangle.
      const double depth = pattern == 3 ? -2.0 : 2.0;
      const ShapeMemory& memory = Relief().shapeMemory;
      ExpectPoint(memory.shapeRecord.line.start, place({0, 0}), "F1");
      ExpectPoint(memory.shapeRecord.line.end, place({0, depth}), "H1");
      ExpectPoint(memory.shape2Record.line.end, place({3, depth}), "H2");
      ExpectPoint(memory.shape3Record.line.end, place({3, 0}), "F2");
      const bool rightOfLine = (pattern == 3) != p.mirrored;
      EXPECT_EQ(relief::LengthDimension(DimensionOf(Relief().dimensions, kParamProtrude)).offset,
                rightOfLine ? -10.0 : 10.0);

      // B = 4 moves the second leg along the line: H2 = (4, depth), F2 = (4, 0).
      relief::RetypeParameter(kParamWidth, u"4");
      ASSERT_TRUE(sim::IsRunning());
      ExpectSound();
      ExpectPoint(Relief().shapeMemory.shape2Record.line.end, place({4, depth}), "H2 after B = 4");
      ExpectPoint(Relief().shapeMemory.shape3Record.line.end, place({4, 0}), "F2 after B = 4");
      ExpectPoint(Relief().shapeMemory.afterRecord.line.start, place({4, 0}), "rest of the line");
    }
  }
}

}  // namespace
