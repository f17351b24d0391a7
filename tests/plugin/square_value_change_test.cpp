// Retyping A or B of a square notch. The notch of A = 2, B = 3 at (0, 0) on the bottom line
// (0, 0) -> (10, 0) runs (0, 0) -> (0, -2) -> (3, -2) -> (3, 0): a new A moves the parallel
// line to y = -A, a new B moves the second leg to x = B and the rest of the line starts there.
// At the line's end the notch is (7, 0) -> (7, -2) -> (10, -2) -> (10, 0) and a new B moves the
// first leg to x = 10 - B. The rest of the line is 7 long, so B must stay below 7 + 3 = 10.
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "annotate/shape_marking.h"
#include "plugin/plugin_fixture.h"
#include "plugin/relief_support.h"
#include "shapes/square_pattern.h"
#include "record_kit.h"

namespace {

using relief::Line;

class SquareValueChangeTest : public PluginTest {};

using kit::ExpectPoint;

// The notch of A = 2, B = 3 built through the command by a pick on the outline's line
// lineIndex; the command then waits in the change step.
void BuildSquare(bool overcut, Point2 pick, SegmentId outline, size_t lineIndex = 0) {
  const ElementId line = relief::ChainOf(outline)[lineIndex];
  ASSERT_TRUE(relief::BuildByPick(overcut ? 3 : 7, 2.0, 3.0, 0.0, pick)) << (relief::Errors().empty() ? "" : relief::Errors().back());
  ASSERT_EQ(Relief().pick.elementId, line) << "the pick found another line";
}

using relief::RetypeValue;

double ShownValue(ElementId dimension) {
  const sim::Element* e = relief::Annotation(dimension);
  return e ? sim::AnnotationValue(*e) : -1.0;
}

// The record of an element as the host holds it.
FigureRecord OwnRecord(ElementRef element) {
  FigureRecord own{};
  sim::QuietCalls quiet;
  OrvFigGetFigure(&element, &own);
  return own;
}

// What a value change must leave behind: the outline, the same element and dimension ids, the
// dimensions on the new points showing the new values, and a shape memory that describes the
// drawing as it now stands.
struct Snapshot {
  std::vector<ElementId> chain;
  ElementId dimA, dimB;
  std::string marking;
};

Snapshot Take(SegmentId outline) {
  AttributeValue listed{};
  OrvSgmGetAttribute(outline, attrShapeElements, &listed);
  return Snapshot{relief::ChainOf(outline), DimensionOf(Relief().dimensions, kParamProtrude), DimensionOf(Relief().dimensions, kParamWidth),
                  platform::ToUtf8(listed.text)};
}

void ExpectReshaped(SegmentId outline, const Snapshot& before, Point2 F1, Point2 H1, Point2 H2, Point2 F2,
                    const std::vector<FigureRecord>& rest) {
  std::vector<FigureRecord> expected = {Line(F1, H1), Line(H1, H2), Line(H2, F2)};
  expected.insert(expected.end(), rest.begin(), rest.end());
  relief::ExpectOutline(outline, expected);
  const Snapshot after = Take(outline);
  EXPECT_EQ(after.chain, before.chain) << "the elements were replaced";
  EXPECT_EQ(after.dimA, before.dimA);
  EXPECT_EQ(after.dimB, before.dimB);
  EXPECT_EQ(after.marking, before.marking);

  const LengthDimRecord dimA = relief::LengthDimension(after.dimA);
  const LengthDimRecord dimB = relief::LengthDimension(after.dimB);
  ExpectPoint({dimA.p1.x, dimA.p1.y}, F1, "dimension A first point");
  ExpectPoint({dimA.p2.x, dimA.p2.y}, H1, "dimension A second point");
  ExpectPoint({dimB.p1.x, dimB.p1.y}, H1, "dimension B first point");
  ExpectPoint({dimB.p2.x, dimB.p2.y}, H2, "dimension B second point");
  EXPECT_NEAR(ShownValue(after.dimA), Relief().parameters.protrude, 1e-6);
  EXPECT_NEAR(ShownValue(after.dimB), Relief().parameters.width, 1e-6);

  const ShapeMemory& memory = Relief().shapeMemory;
  EXPECT_TRUE(relief::SameRecord(memory.shapeRecord, OwnRecord(memory.shapeRef)));
  EXPECT_TRUE(relief::SameRecord(memory.shape2Record, OwnRecord(memory.shape2Ref)));
  EXPECT_TRUE(relief::SameRecord(memory.shape3Record, OwnRecord(memory.shape3Ref)));
  ExpectPoint(memory.beforeRecord.line.end, F1, "before element ends at F1");
  ExpectPoint(memory.afterRecord.line.start, F2, "after element starts at F2");
}

TEST_F(SquareValueChangeTest, ReshapesTheNotchInPlaceForANewAOrB) {
  struct Change {
    const char* name;
    bool overcut;
    Point2 pick;
    int parameter;
    double value;
    Point2 F1, H1, H2, F2;
    std::vector<FigureRecord> rest;
  };
  const FigureRecord right = Line({10, 0}, {10, 6});
  const FigureRecord top = Line({10, 6}, {0, 6});
  const FigureRecord left = Line({0, 6}, {0, 0});
  const std::vector<Change> cases = {
      {"A to 5 at the start", true, {1, 0.1}, 1, 5.0, {0, 0}, {0, -5}, {3, -5}, {3, 0},
       {Line({3, 0}, {10, 0}), right, top, left}},
      {"A to 0.5 at the end", true, {9, 0.1}, 1, 0.5, {7, 0}, {7, -0.5}, {10, -0.5}, {10, 0},
       {right, top, left, Line({0, 0}, {7, 0})}},
      {"B to 4 at the start: the rest of the line starts at (4, 0)", true, {1, 0.1}, 2, 4.0, {0, 0}, {0, -2}, {4, -2},
       {4, 0}, {Line({4, 0}, {10, 0}), right, top, left}},
      {"B to 9.9 at the start, just below the limit 10", true, {1, 0.1}, 2, 9.9, {0, 0}, {0, -2}, {9.9, -2},
       {9.9, 0}, {Line({9.9, 0}, {10, 0}), right, top, left}},
      {"B to 1 at the start: the rest of the line grows", true, {1, 0.1}, 2, 1.0, {0, 0}, {0, -2}, {1, -2}, {1, 0},
       {Line({1, 0}, {10, 0}), right, top, left}},
      {"B to 4 at the end: the rest of the line ends at (6, 0)", true, {9, 0.1}, 2, 4.0, {6, 0}, {6, -2}, {10, -2},
       {10, 0}, {right, top, left, Line({0, 0}, {6, 0})}},
  };
  for (const Change& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Reset();
    ResetPluginState();
    const SegmentId outline = relief::AddRectangle();
    BuildSquare(c.overcut, c.pick, outline);
    const Snapshot before = Take(outline);
    ASSERT_TRUE(RetypeValue(c.parameter, c.value));
    EXPECT_TRUE(relief::Errors().empty()) << relief::Errors().front();
    ExpectSound();
    ExpectReshaped(outline, before, c.F1, c.H1, c.H2, c.F2, c.rest);
  }
}

// The undercut at the L's concave corner V = (4, 4), picked on the step (10,4) -> (4,4): with
// A = 2, B = 3 it runs F1 = (7,4) -> H1 = (7,2) -> H2 = (4,2) -> F2 = V, d = (-1, 0). A new A
// moves the parallel line to y = 4 - A; a new B moves the first leg to x = 4 + B and the rest of
// the step ends there. A = 5 would take the parallel line to y = -1, across the bottom side:
// refused, the notch as it was.
TEST_F(SquareValueChangeTest, ReshapesTheUndercutAtAConcaveCorner) {
  struct Change {
    const char* name;
    int parameter;
    double value;
    Point2 F1, H1, H2;
  };
  const std::vector<Change> cases = {
      {"A to 1", 1, 1.0, {7, 4}, {7, 3}, {4, 3}},
      {"B to 4", 2, 4.0, {8, 4}, {8, 2}, {4, 2}},
  };
  for (const Change& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Reset();
    ResetPluginState();
    const SegmentId outline = sim::AddPolygon({{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 8}, {0, 8}});
    BuildSquare(false, {5.5, 4.1}, outline, 2);
    const Snapshot before = Take(outline);
    ASSERT_TRUE(RetypeValue(c.parameter, c.value));
    EXPECT_TRUE(relief::Errors().empty()) << relief::Errors().front();
    ExpectSound();
    ExpectReshaped(outline, before, c.F1, c.H1, c.H2, {4, 4},
                   {Line({4, 4}, {4, 8}), Line({4, 8}, {0, 8}), Line({0, 8}, {0, 0}), Line({0, 0}, {10, 0}),
                    Line({10, 0}, {10, 4}), Line({10, 4}, c.F1)});
  }

  sim::Reset();
  ResetPluginState();
  const SegmentId outline = sim::AddPolygon({{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 8}, {0, 8}});
  BuildSquare(false, {5.5, 4.1}, outline, 2);
  const std::vector<FigureRecord> built = relief::ListingOf(outline);
  for (const double deep : {5.0, 1e11}) {
    SCOPED_TRACE(deep);
    const size_t from = relief::Errors().size();
    EXPECT_FALSE(RetypeValue(1, deep));
    const std::vector<std::string> errors = relief::Errors();
    EXPECT_EQ(std::vector<std::string>(errors.begin() + static_cast<std::ptrdiff_t>(from), errors.end()),
              std::vector<std::string>{"릴리프가 윤곽선과 교차합니다."});
    relief::ExpectOutline(outline, built);
    ExpectSound();
  }
}

// Changes one after the other work from what the previous one left: A = 5, then B = 4, then
// A = 1 gives (0, 0) -> (0, -1) -> (4, -1) -> (4, 0).
TEST_F(SquareValueChangeTest, ChangesBuildOnEachOther) {
  const SegmentId outline = relief::AddRectangle();
  BuildSquare(true, {1, 0.1}, outline);
  const Snapshot before = Take(outline);
  ASSERT_TRUE(RetypeValue(1, 5.0));
  ExpectSound();
  ASSERT_TRUE(RetypeValue(2, 4.0));
  ExpectSound();
  ASSERT_TRUE(RetypeValue(1, 1.0));
  ExpectSound();
  ExpectReshaped(outline, before, {0, 0}, {0, -1}, {4, -1}, {4, 0},
                 {Line({4, 0}, {10, 0}), Line({10, 0}, {10, 6}), Line({10, 6}, {0, 6}), Line({0, 6}, {0, 0})});
}

// Rounded corners of radius 1 everywhere: the rest of the bottom line ends at the tangent point
// (9, 0) of the corner at (10, 0) (or starts at (1, 0) of the corner at (0, 0)). Moving only
// the shared end keeps that far corner whole; its limit is the listed rest plus the width.
TEST_F(SquareValueChangeTest, KeepsTheFarCornerOfARoundedOutline) {
  struct Change {
    const char* name;
    Point2 pick;
    int parameter;
    double value;
    Point2 F1, H1, H2, F2;
  };
  const std::vector<Change> cases = {
      // Built at (1, 0): (1, 0) -> (1, -2) -> (4, -2) -> (4, 0), rest (4, 0) -> (9, 0).
      {"B to 4 at the start", {2, 0.1}, 2, 4.0, {1, 0}, {1, -2}, {5, -2}, {5, 0}},
      {"B to 7.9 at the start, below the limit 5 + 3", {2, 0.1}, 2, 7.9, {1, 0}, {1, -2}, {8.9, -2}, {8.9, 0}},
      {"A to 5 at the start", {2, 0.1}, 1, 5.0, {1, 0}, {1, -5}, {4, -5}, {4, 0}},
      // Built at (9, 0): (6, 0) -> (6, -2) -> (9, -2) -> (9, 0), rest (1, 0) -> (6, 0).
      {"B to 4 at the end", {8, 0.1}, 2, 4.0, {5, 0}, {5, -2}, {9, -2}, {9, 0}},
  };
  for (const Change& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Reset();
    ResetPluginState();
    const SegmentId outline = relief::AddRectangle();
    relief::AddCornersEverywhere(outline, 0, 1.0);
    std::vector<FigureRecord> corners;
    for (const FigureRecord& r : relief::ListingOf(outline)) {
      if (r.kind == kKindRoundCorner) corners.push_back(r);
    }
    ASSERT_EQ(corners.size(), 4u);
    BuildSquare(true, c.pick, outline);
    ASSERT_TRUE(RetypeValue(c.parameter, c.value));
    ExpectSound();

    const std::vector<FigureRecord> listing = relief::ListingOf(outline);
    auto has = [&](const FigureRecord& wanted) {
      return std::any_of(listing.begin(), listing.end(), [&](const FigureRecord& r) { return relief::SameRecord(r, wanted); });
    };
    EXPECT_EQ(listing.size(), 11u) << relief::Text(listing);
    EXPECT_TRUE(has(Line(c.F1, c.H1)) && has(Line(c.H1, c.H2)) && has(Line(c.H2, c.F2))) << relief::Text(listing);
    // The corner at the notch's vertex became a plain arc; the three others are untouched.
    int kept = 0;
    for (const FigureRecord& corner : corners) kept += has(corner);
    EXPECT_EQ(kept, 3) << relief::Text(listing);
    const bool atStart = c.pick.x < 5;
    EXPECT_TRUE(atStart ? has(Line(c.F2, {9, 0})) : has(Line({1, 0}, c.F1))) << relief::Text(listing);
  }
}

// Refusals: the message, nothing in the drawing moved and the dimensions still show the old
// values.
TEST_F(SquareValueChangeTest, RefusesChangesThatDoNotFit) {
  struct Refusal {
    const char* name;
    Point2 pick;
    int parameter;
    double value;
    const char* message;
  };
  const std::vector<Refusal> cases = {
      {"B of 10 at the start reaches the far end", {1, 0.1}, 2, 10.0, "수정거리가 너무 큽니다."},
      {"B of 10 at the end reaches the far end", {9, 0.1}, 2, 10.0, "수정거리가 너무 큽니다."},
      {"B of 12", {1, 0.1}, 2, 12.0, "수정거리가 너무 큽니다."},
      // Zero-length lines, or a notch folded back over the outline: the value step refuses a
      // size not above 0 before any rebuild.
      {"A of zero", {1, 0.1}, 1, 0.0, "잘못된 입력입니다."},
      {"A negative", {9, 0.1}, 1, -2.0, "잘못된 입력입니다."},
      {"B of zero at the start", {1, 0.1}, 2, 0.0, "잘못된 입력입니다."},
      {"B negative at the end", {9, 0.1}, 2, -1.0, "잘못된 입력입니다."},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Reset();
    ResetPluginState();
    const SegmentId outline = relief::AddRectangle();
    BuildSquare(true, c.pick, outline);
    const std::vector<FigureRecord> before = relief::ListingOf(outline);
    const ShapeMemory remembered = Relief().shapeMemory;
    EXPECT_FALSE(RetypeValue(c.parameter, c.value));
    EXPECT_EQ(relief::Errors(), std::vector<std::string>{c.message});
    relief::ExpectOutline(outline, before);
    EXPECT_TRUE(relief::SameRecord(Relief().shapeMemory.shape2Record, remembered.shape2Record));
    EXPECT_NEAR(ShownValue(DimensionOf(Relief().dimensions, kParamProtrude)), 2.0, 1e-6);
    EXPECT_NEAR(ShownValue(DimensionOf(Relief().dimensions, kParamWidth)), 3.0, 1e-6);
  }
}

// The value change on its own for C, which the notch never shows: refused without a word.
TEST_F(SquareValueChangeTest, ChangesNothingForC) {
  const SegmentId outline = relief::AddRectangle();
  BuildSquare(true, {1, 0.1}, outline);
  const std::vector<FigureRecord> before = relief::ListingOf(outline);
  Relief().pickedParam = kParamCornerR;
  EXPECT_FALSE(ChangeSquareValue(Relief(), 1.0));
  EXPECT_TRUE(relief::Errors().empty()) << relief::Errors().front();
  relief::ExpectOutline(outline, before);
  ExpectSound();
}

// When neither neighbour runs along the parallel line (the outline was changed behind the
// plug-in's back), the rest of the picked line cannot be told and nothing is touched.
TEST_F(SquareValueChangeTest, RefusesAWidthWhenNoNeighbourRunsAlongTheNotch) {
  const SegmentId outline = relief::AddRectangle();
  BuildSquare(true, {1, 0.1}, outline);
  const std::vector<FigureRecord> before = relief::ListingOf(outline);
  Relief().shapeMemory.afterRecord = Line({3, 0}, {3, 5});
  EXPECT_FALSE(RetypeValue(2, 4.0));
  EXPECT_EQ(relief::Errors(), std::vector<std::string>{"각도방향을 확인할 수 없습니다."});
  relief::ExpectOutline(outline, before);
}

}  // namespace
