// Retyping A, B or C of an arc relief. For the relief at (0, 0) on the line to (10, 0) with the
// bulge below: the new circle passes through the corner and touches y = -a, so its center is
// r - a above the line and half the chord is sqrt(r^2 - (r - a)^2). A = 2, B = 3: K = (sqrt 8, 1),
// X = (2 sqrt 8, 0). A = 1, B = 5: K = (3, 4), X = (6, 0).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "annotate/shape_marking.h"
#include "plugin/plugin_fixture.h"
#include "plugin/relief_support.h"
#include "record_kit.h"

namespace {

using relief::Arc;
using relief::Line;

const double kRoot5 = std::sqrt(5.0);
const double kRoot8 = std::sqrt(8.0);

class ArcValueChangeTest : public PluginTest {};

using kit::ExpectPoint;

TEST_F(ArcValueChangeTest, RebuildsTheArcForANewAOrB) {
  struct Change {
    const char* name;
    int pattern;
    Point2 pick;
    int parameter;
    const char16_t* text;
    Point2 center, from, to;
    double radius;
    Point2 dimFrom, dimTo;
    double offset;
    std::vector<FigureRecord> outline;
  };
  const FigureRecord right = Line({10, 0}, {10, 6});
  const FigureRecord top = Line({10, 6}, {0, 6});
  const FigureRecord left = Line({0, 6}, {0, 0});
  const std::vector<Change> cases = {
      {"A to 2, corner first", 1, {1, 0.2}, 1, u"2", {kRoot8, 1}, {0, 0}, {2 * kRoot8, 0}, 3, {0, 0}, {0, -2}, -10,
       {Arc({kRoot8, 1}, {0, 0}, {2 * kRoot8, 0}, 3, 2), Line({2 * kRoot8, 0}, {10, 0}), right, top, left}},
      {"B to 5, corner first", 1, {1, 0.2}, 2, u"5", {3, 4}, {0, 0}, {6, 0}, 5, {0, 0}, {0, -1}, -10,
       {Arc({3, 4}, {0, 0}, {6, 0}, 5, 2), Line({6, 0}, {10, 0}), right, top, left}},
      // At the end the corner is F2 = (10, 0) and X moves along the piece before the arc.
      {"A to 2, corner last", 1, {9, 0.2}, 1, u"2", {10 - kRoot8, 1}, {10 - 2 * kRoot8, 0}, {10, 0}, 3,
       {10 - 2 * kRoot8, 0}, {10 - 2 * kRoot8, -2}, -10,
       {Line({0, 0}, {10 - 2 * kRoot8, 0}), Arc({10 - kRoot8, 1}, {10 - 2 * kRoot8, 0}, {10, 0}, 3, 2), right, top,
        left}},
      {"B to 5, corner last, undercut", 5, {9, 0.2}, 2, u"5", {7, -4}, {4, 0}, {10, 0}, 5, {4, 0}, {4, 1}, 10,
       {Line({0, 0}, {4, 0}), Arc({7, -4}, {4, 0}, {10, 0}, 5, 1), right, top, left}},
  };
  for (const Change& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Reset();
    ResetPluginState();
    const SegmentId outline = relief::BuildOnRectangle(c.pattern, 1.0, 3.0, 0.0, c.pick);
    relief::RetypeParameter(c.parameter, c.text);
    ASSERT_TRUE(sim::IsRunning());
    EXPECT_EQ(relief::Texts(sim::TranscriptKind::Prompt).back(), "수치변경하실 치수지시 :");
    EXPECT_TRUE(relief::Errors().empty()) << relief::Errors().front();
    ExpectSound();

    const ShapeMemory& memory = Relief().shapeMemory;
    ExpectPoint(memory.shapeRecord.arc.center, c.center, "center K");
    ExpectPoint(memory.shapeRecord.arc.start, c.from, "F1");
    ExpectPoint(memory.shapeRecord.arc.end, c.to, "F2");
    EXPECT_NEAR(memory.shapeRecord.arc.radius, c.radius, 1e-6);
    ExpectPoint(memory.beforeRecord.line.end, c.from, "before element ends at F1");
    ExpectPoint(memory.afterRecord.line.start, c.to, "after element starts at F2");
    const LengthDimRecord dimA = relief::LengthDimension(DimensionOf(Relief().dimensions, kParamProtrude));
    ExpectPoint({dimA.p1.x, dimA.p1.y}, c.dimFrom, "dimension A first point");
    ExpectPoint({dimA.p2.x, dimA.p2.y}, c.dimTo, "dimension A second point");
    EXPECT_EQ(dimA.offset, c.offset);
    EXPECT_EQ(relief::LiveAnnotationCount(), 3);
    relief::ExpectOutline(outline, c.outline);
    const double stored = c.parameter == 1 ? Relief().parameters.protrude : Relief().parameters.width;
    EXPECT_EQ(stored, c.parameter == 1 ? 2.0 : 5.0);
  }
}

// The end corner goes before the rebuild and comes back at the new X with the current C: with
// K = (sqrt 8, 1) the fillet of 0.1 outside the turn has its center at y = -0.1, 3.1 from K,
// so x = sqrt(8) + sqrt(3.1^2 - 1.1^2) = sqrt(8) + sqrt(8.4).
TEST_F(ArcValueChangeTest, KeepsTheEndCornerAcrossAChangeOfA) {
  const SegmentId outline = relief::BuildOnRectangle(1, 1.0, 3.0, 0.1, {1, 0.2});
  const ElementId firstCorner = Relief().shapeMemory.cornerId;
  ASSERT_NE(firstCorner, -1);
  relief::RetypeParameter(1, u"2");
  ASSERT_TRUE(sim::IsRunning());
  ExpectSound();
  relief::ExpectPickedOutlineClosed();

  const ShapeMemory& memory = Relief().shapeMemory;
  ASSERT_NE(memory.cornerId, -1);
  EXPECT_EQ(sim::FindElement(firstCorner), nullptr);
  const ElementRef cornerRef{1, memory.cornerId};
  FigureRecord corner{};
  ASSERT_EQ(OrvFigGetFigure(&cornerRef, &corner), 0);
  ExpectPoint(corner.arc.center, {kRoot8 + std::sqrt(8.4), -0.1}, "end corner center");
  EXPECT_NEAR(corner.arc.radius, 0.1, 1e-6);
  EXPECT_EQ(relief::ListingOf(outline).size(), 6u);
  AttributeValue listed{};
  ASSERT_NE(OrvSgmGetAttribute(outline, attrShapeElements, &listed), -1);
  EXPECT_EQ(platform::ToUtf8(listed.text),
            std::to_string(memory.shapeRef.elementId) + "," + std::to_string(memory.cornerId));
}

// C to 0 takes the end corner away and shows the "NONE" leader; C to 0.2 puts a corner back at
// the same junction: center y = -0.2, 3.2 from K = (sqrt 5, 2), x = sqrt(5) + sqrt(3.2^2 - 2.2^2).
TEST_F(ArcValueChangeTest, ReplacesOnlyTheEndCornerForANewC) {
  const SegmentId outline = relief::BuildOnRectangle(1, 1.0, 3.0, 0.1, {1, 0.2});
  const ElementId arc = Relief().shapeMemory.shapeRef.elementId;
  const ElementId dimA = DimensionOf(Relief().dimensions, kParamProtrude);
  const ElementId dimB = DimensionOf(Relief().dimensions, kParamWidth);

  relief::RetypeParameter(3, u"0");
  ASSERT_TRUE(sim::IsRunning());
  ExpectSound();
  relief::ExpectPickedOutlineClosed();
  EXPECT_EQ(Relief().shapeMemory.cornerId, -1);
  EXPECT_EQ(Relief().shapeMemory.shapeRef.elementId, arc);
  EXPECT_EQ(DimensionOf(Relief().dimensions, kParamProtrude), dimA);  // A and B stay as they are
  EXPECT_EQ(DimensionOf(Relief().dimensions, kParamWidth), dimB);
  const sim::Element* leader = relief::Annotation(DimensionOf(Relief().dimensions, kParamCornerR));
  ASSERT_NE(leader, nullptr);
  EXPECT_EQ(leader->kind, kKindLeader);
  EXPECT_EQ(leader->leaderText, u"NONE");
  EXPECT_EQ(relief::ListingOf(outline).size(), 5u);
  EXPECT_EQ(Relief().parameters.cornerR, 0.0);

  relief::RetypeParameter(3, u"0.2");
  ASSERT_TRUE(sim::IsRunning());
  ExpectSound();
  relief::ExpectPickedOutlineClosed();
  ASSERT_NE(Relief().shapeMemory.cornerId, -1);
  const ElementRef cornerRef{1, Relief().shapeMemory.cornerId};
  FigureRecord corner{};
  ASSERT_EQ(OrvFigGetFigure(&cornerRef, &corner), 0);
  ExpectPoint(corner.arc.center, {kRoot5 + std::sqrt(5.4), -0.2}, "end corner center");
  EXPECT_NEAR(corner.arc.radius, 0.2, 1e-6);
  EXPECT_EQ(relief::LiveAnnotationCount(), 3);
  EXPECT_EQ(Relief().parameters.cornerR, 0.2);
}

// Corner elements at the far ends of the pieces that move: only the end shared with the arc is
// moved, so the rounded or chamfered corners keep their geometry through A = 2 and then B = 4
// (half chord sqrt(4^2 - 2^2) = sqrt 12, center 2 off the line).
TEST_F(ArcValueChangeTest, KeepsTheFarCornersOfARoundedOrChamferedOutline) {
  const double kRoot12 = std::sqrt(12.0);
  for (const int cornerType : {0, 1}) {
    for (const bool atStart : {true, false}) {
      SCOPED_TRACE(std::string(cornerType == 0 ? "rounded" : "chamfered") + (atStart ? ", at the start" : ", at the end"));
      sim::Reset();
      ResetPluginState();
      relief::UseSettings(1, 1.0, 3.0, 0.0);
      const SegmentId outline = relief::AddRectangle();
      relief::AddCornersEverywhere(outline, cornerType, 1.0);
      relief::StartCommand();
      sim::Pick({atStart ? 2.0 : 8.0, 0.1});
      ASSERT_TRUE(sim::IsRunning());
      // The outline as the relief left it, rotated to start at the picked line's left piece.
      std::vector<FigureRecord> built = relief::ListingOf(outline);
      ASSERT_EQ(built.size(), 9u);
      const auto start = std::find_if(built.begin(), built.end(), [&](const FigureRecord& r) {
        return atStart ? (r.kind == kKindArc && relief::Near(r.arc.start, {1, 0}))
                       : (r.kind == kKindLine && relief::Near(r.line.start, {1, 0}));
      });
      ASSERT_NE(start, built.end());
      std::rotate(built.begin(), start, built.end());

      struct Step {
        int parameter;
        const char16_t* text;
        double halfChord, centerHeight;
      };
      for (const Step& step : {Step{1, u"2", kRoot8, 1.0}, Step{2, u"4", kRoot12, 2.0}}) {
        relief::RetypeParameter(step.parameter, step.text);
        ASSERT_TRUE(sim::IsRunning());
        EXPECT_TRUE(relief::Errors().empty()) << relief::Errors().front();
        ExpectSound();
        std::vector<FigureRecord> expected = built;
        if (atStart) {
          const Point2 X{1 + 2 * step.halfChord, 0};
          const double r = step.parameter == 2 ? 4.0 : 3.0;
          expected[0] = Arc({1 + step.halfChord, step.centerHeight}, {1, 0}, X, r, 2);
          expected[1] = Line(X, {9, 0});
        } else {
          const Point2 X{9 - 2 * step.halfChord, 0};
          const double r = step.parameter == 2 ? 4.0 : 3.0;
          expected[0] = Line({1, 0}, X);
          expected[1] = Arc({9 - step.halfChord, step.centerHeight}, X, {9, 0}, r, 2);
        }
        relief::ExpectOutline(outline, expected);
      }
    }
  }
}

// A value for which there is no arc on the remaining piece: its message, the value step stays
// for another value, and the drawing, the annotations and the record are as they were.
TEST_F(ArcValueChangeTest, RefusesValuesWithoutAnArcAndStaysInTheValueStep) {
  struct Refusal {
    const char* name;
    int parameter;
    const char16_t* text;
    const char* message;
  };
  const std::vector<Refusal> cases = {
      {"A more than twice B", 1, u"7", "구성하는 원호를 산출할 수 없습니다."},
      // The value step refuses a size not above 0, and an empty key-in, before any rebuild.
      {"A negative", 1, u"-1", "잘못된 입력입니다."},
      {"A empty", 1, u"", "숫자를 입력하셔야 합니다."},
      {"B of zero", 2, u"0", "잘못된 입력입니다."},
      // B = 30: X = 2 sqrt(1 * 59) = 15.4 lies past the line's far end at 10.
      {"B reaching past the line", 2, u"30", "교점을 산출할 수 없습니다."},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Reset();
    ResetPluginState();
    const SegmentId outline = relief::BuildOnRectangle(1, 1.0, 3.0, 0.1, {1, 0.2});
    const std::vector<FigureRecord> before = relief::ListingOf(outline);
    const ShapeMemory remembered = Relief().shapeMemory;
    const PluginState state = ThePluginState();

    relief::RetypeParameter(c.parameter, c.text);
    ASSERT_TRUE(sim::IsRunning());
    EXPECT_EQ(relief::Errors(), std::vector<std::string>{c.message});
    relief::ExpectOutline(outline, before);
    const ShapeMemory& now = Relief().shapeMemory;
    EXPECT_EQ(std::memcmp(&remembered.shapeRecord, &now.shapeRecord, sizeof(FigureRecord)), 0);
    EXPECT_EQ(std::memcmp(&remembered.beforeRecord, &now.beforeRecord, sizeof(FigureRecord)), 0);
    EXPECT_EQ(std::memcmp(&remembered.afterRecord, &now.afterRecord, sizeof(FigureRecord)), 0);
    EXPECT_EQ(remembered.shapeRef.elementId, now.shapeRef.elementId);
    EXPECT_EQ(remembered.cornerId, now.cornerId);
    EXPECT_EQ(Relief().parameters.protrude, state.relief.parameters.protrude);
    EXPECT_EQ(Relief().parameters.width, state.relief.parameters.width);
    EXPECT_EQ(relief::LiveAnnotationCount(), 3);

    // Still in the value step: the next value is taken.
    sim::KeyIn(u"2");
    EXPECT_EQ(relief::Texts(sim::TranscriptKind::Prompt).back(), "수치변경하실 치수지시 :");
    ExpectSound();
    relief::ExpectPickedOutlineClosed();
  }
}

// A straight continuation after the corner runs in the arc's direction, so the corner is taken
// to be F1: the relief at (5, 0) of the line (0,0)-(5,0), continued by (5,0)-(10,0), has
// F1 = (5 - 2 sqrt 5, 0); for A = 2 the new circle passes through F1 and X = F1 + (2 sqrt 8, 0)
// lands on the continuation, which is the element that moves.
TEST_F(ArcValueChangeTest, TakesAStraightContinuationAsTheRemainingPiece) {
  relief::UseSettings(1, 1.0, 3.0, 0.0);
  const SegmentId outline = sim::AddPolygon({{0, 0}, {5, 0}, {10, 0}, {10, 6}, {0, 6}});
  relief::StartCommand();
  sim::Pick({4, 0.2});
  ASSERT_TRUE(sim::IsRunning());
  relief::RetypeParameter(1, u"2");
  ASSERT_TRUE(sim::IsRunning());
  ExpectSound();
  const Point2 F1{5 - 2 * kRoot5, 0};
  const Point2 X{F1.x + 2 * kRoot8, 0};
  relief::ExpectOutline(outline, {Line({0, 0}, F1), Arc({F1.x + kRoot8, 1}, F1, X, 3, 2), Line(X, {10, 0}),
                                  Line({10, 0}, {10, 6}), Line({10, 6}, {0, 6}), Line({0, 6}, {0, 0})});
}

}  // namespace
