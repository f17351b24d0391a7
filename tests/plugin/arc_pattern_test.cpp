// The arc relief at a picked corner, overcut and undercut, checked against hand-worked
// geometry. With A = 1 and B = 3 the arc's center lies B - A = 2 off the line on the far side
// of the bulge, half the chord is sqrt(3^2 - 2^2) = sqrt(5), and X lies 2*sqrt(5) from V.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "annotate/shape_marking.h"
#include "geometry/navigation.h"
#include "plugin/plugin_fixture.h"
#include "plugin/relief_support.h"
#include "record_kit.h"

namespace {

using relief::Arc;
using relief::Line;

const double kRoot5 = std::sqrt(5.0);

class ArcPatternTest : public PluginTest {};

using kit::ExpectPoint;

// The relief as remembered and as drawn: its arc record, the dimension of A, the outline.
struct ReliefCase {
  const char* name;
  int pattern;
  Point2 pick;
  Point2 center;
  Point2 from;  // F1
  Point2 to;    // F2
  int32_t direction;
  Point2 extreme;  // the arc's point farthest from the line, A away
  Point2 dimEnd;   // dimension A runs from F1 to here
  double offset;
  std::vector<FigureRecord> outline;
};

TEST_F(ArcPatternTest, BuildsTheWorkedReliefsOnTheRectangle) {
  const Point2 X{2 * kRoot5, 0};       // relief at (0, 0)
  const Point2 XE{10 - 2 * kRoot5, 0};  // relief at (10, 0)
  const FigureRecord right = Line({10, 0}, {10, 6});
  const FigureRecord top = Line({10, 6}, {0, 6});
  const FigureRecord left = Line({0, 6}, {0, 0});
  const std::vector<ReliefCase> cases = {
      {"overcut at the start: outside below, right side",
       1, {1, 0.2}, {kRoot5, 2}, {0, 0}, X, 2, {kRoot5, -1}, {0, -1}, -10,
       {Arc({kRoot5, 2}, {0, 0}, X, 3, 2), Line(X, {10, 0}), right, top, left}},
      {"undercut at the start: mirrored into the rectangle",
       5, {1, 0.2}, {kRoot5, -2}, {0, 0}, X, 1, {kRoot5, 1}, {0, 1}, 10,
       {Arc({kRoot5, -2}, {0, 0}, X, 3, 1), Line(X, {10, 0}), right, top, left}},
      {"overcut at the end: F1 is X, F2 the corner",
       1, {9, 0.2}, {10 - kRoot5, 2}, XE, {10, 0}, 2, {10 - kRoot5, -1}, {XE.x, -1}, -10,
       {Line({0, 0}, XE), Arc({10 - kRoot5, 2}, XE, {10, 0}, 3, 2), right, top, left}},
      {"a pick half-way takes the end",
       5, {5, 0.2}, {10 - kRoot5, -2}, XE, {10, 0}, 1, {10 - kRoot5, 1}, {XE.x, 1}, 10,
       {Line({0, 0}, XE), Arc({10 - kRoot5, -2}, XE, {10, 0}, 3, 1), right, top, left}},
  };
  for (const ReliefCase& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Reset();
    ResetPluginState();
    relief::UseSettings(c.pattern, 1.0, 3.0, 0.0);
    const SegmentId outline = relief::AddRectangle();
    relief::StartCommand();
    sim::Pick(c.pick);
    ASSERT_TRUE(sim::IsRunning()) << "the run ended after the pick";
    EXPECT_EQ(relief::Texts(sim::TranscriptKind::Prompt).back(), "수치변경하실 치수지시 :");
    ExpectSound();

    const ShapeMemory& memory = Relief().shapeMemory;
    const FigureRecord& arc = memory.shapeRecord;
    EXPECT_EQ(arc.kind, kKindArc);
    ExpectPoint(arc.arc.center, c.center, "center K");
    ExpectPoint(arc.arc.start, c.from, "F1");
    ExpectPoint(arc.arc.end, c.to, "F2");
    EXPECT_NEAR(arc.arc.radius, 3.0, 1e-6);
    EXPECT_EQ(arc.arc.direction, c.direction);
    ExpectPoint(ArcMidPoint(arc), c.extreme, "the arc's extreme point");
    EXPECT_EQ(memory.cornerId, -1);  // C = 0: the junction at X stays sharp
    ExpectPoint(memory.beforeRecord.line.end, c.from, "before element ends at F1");
    ExpectPoint(memory.afterRecord.line.start, c.to, "after element starts at F2");

    const LengthDimRecord dimA = relief::LengthDimension(DimensionOf(Relief().dimensions, kParamProtrude));
    ExpectPoint({dimA.p1.x, dimA.p1.y}, c.from, "dimension A first point");
    ExpectPoint({dimA.p2.x, dimA.p2.y}, c.dimEnd, "dimension A second point");
    EXPECT_EQ(dimA.offset, c.offset);
    EXPECT_EQ(relief::LiveAnnotationCount(), 3);  // A, B and the "NONE" leader of C
    relief::ExpectOutline(outline, c.outline);
  }
}

// A line that is not axis-aligned: the triangle (0,0) (8,0) (0,6), counter-clockwise, picked on
// its hypotenuse (8,0) -> (0,6) near (8,0). Direction d = (-0.8, 0.6); the left normal
// (-0.6, -0.8) points inside, so the overcut goes right, n = (0.6, 0.8). In the line's frame
// the center is sqrt(5) along d and B - A = 2 against n: K = (8,0) + sqrt(5) d - 2 n,
// X = (8,0) + 2 sqrt(5) d, and the extreme point K + 3 n.
TEST_F(ArcPatternTest, BuildsOnASlantedLine) {
  relief::UseSettings(1, 1.0, 3.0, 0.0);
  const SegmentId outline = sim::AddPolygon({{0, 0}, {8, 0}, {0, 6}});
  relief::StartCommand();
  sim::Pick({7.2, 0.6});
  ASSERT_TRUE(sim::IsRunning());
  ExpectSound();

  const Point2 K{8 - 0.8 * kRoot5 - 1.2, 0.6 * kRoot5 - 1.6};
  const Point2 X{8 - 1.6 * kRoot5, 1.2 * kRoot5};
  const FigureRecord& arc = Relief().shapeMemory.shapeRecord;
  ExpectPoint(arc.arc.center, K, "center K");
  ExpectPoint(arc.arc.start, {8, 0}, "F1");
  ExpectPoint(arc.arc.end, X, "F2");
  EXPECT_EQ(arc.arc.direction, 2);
  ExpectPoint(ArcMidPoint(arc), {K.x + 1.8, K.y + 2.4}, "extreme point");
  const LengthDimRecord dimA = relief::LengthDimension(DimensionOf(Relief().dimensions, kParamProtrude));
  ExpectPoint({dimA.p2.x, dimA.p2.y}, {8.6, 0.8}, "dimension A second point");
  EXPECT_EQ(dimA.offset, -10.0);
  relief::ExpectOutline(outline, {Line({0, 0}, {8, 0}), Arc(K, {8, 0}, X, 3, 2), Line(X, {0, 6}), Line({0, 6}, {0, 0})});
}

// The same relief on the rectangle turned and mirrored: the geometry follows the outline, and
// a mirror turns the running sense of the arc and the side of dimension A.
TEST_F(ArcPatternTest, FollowsTheOutlineWhenRotatedOrMirrored) {
  const std::vector<kit::Placement> placements = {
      {"as drawn", 0, false}, {"turned 37 degrees", 37, false}, {"turned 90 degrees", 90, false},
      {"mirrored", 0, true},  {"mirrored and turned 200 degrees", 200, true},
  };
  for (const kit::Placement& p : placements) {
    for (const int pattern : {1, 5}) {
      SCOPED_TRACE(std::string(p.name) + (pattern == 1 ? ", overcut" : ", undercut"));
      auto place = [&](Point2 q) { return kit::Place(p, q); };
      sim::Reset();
      ResetPluginState();
      relief::UseSettings(pattern, 1.0, 3.0, 0.0);
      sim::AddPolygon({place({0, 0}), place({10, 0}), place({10, 6}), place({0, 6})});
      relief::StartCommand();
      sim::Pick(place({1, 0.2}));
      ASSERT_TRUE(sim::IsRunning());
      ExpectSound();
      relief::ExpectPickedOutlineClosed();

      const double below = pattern == 1 ? -1.0 : 1.0;  // the worked relief's side on the unturned drawing
      const FigureRecord& arc = Relief().shapeMemory.shapeRecord;
      ExpectPoint(arc.arc.center, place({kRoot5, -2 * below}), "center K");
      ExpectPoint(arc.arc.start, place({0, 0}), "F1");
      ExpectPoint(arc.arc.end, place({2 * kRoot5, 0}), "F2");
      const bool rightOfLine = (pattern == 1) != p.mirrored;
      EXPECT_EQ(arc.arc.direction, rightOfLine ? 2 : 1);
      ExpectPoint(ArcMidPoint(arc), place({kRoot5, below}), "extreme point");
      const LengthDimRecord dimA = relief::LengthDimension(DimensionOf(Relief().dimensions, kParamProtrude));
      ExpectPoint({dimA.p2.x, dimA.p2.y}, place({0, below}), "dimension A second point");
      EXPECT_EQ(dimA.offset, rightOfLine ? -10.0 : 10.0);
    }
  }
}

// C rounds the junction at X. The overcut's outline turns clockwise there (up out of the bulge,
// then right along the line), so the fillet of radius 0.1 lies outside: center at y = -0.1 and
// 3 + 0.1 from K = (sqrt 5, 2), so its x is sqrt(5) + sqrt(3.1^2 - 2.1^2) = sqrt(5) + sqrt(5.2).
TEST_F(ArcPatternTest, RoundsTheFarJunctionWithCornerRadiusC) {
  relief::UseSettings(1, 1.0, 3.0, 0.1);
  const SegmentId outline = relief::AddRectangle();
  relief::StartCommand();
  sim::Pick({1, 0.2});
  ASSERT_TRUE(sim::IsRunning());
  ExpectSound();

  const ShapeMemory& memory = Relief().shapeMemory;
  ASSERT_NE(memory.cornerId, -1);
  const ElementRef cornerRef{1, memory.cornerId};
  FigureRecord corner{};
  ASSERT_EQ(OrvFigGetFigure(&cornerRef, &corner), 0);
  EXPECT_EQ(corner.kind, kKindRoundCorner);
  ExpectPoint(corner.arc.center, {kRoot5 + std::sqrt(5.2), -0.1}, "end corner center");
  EXPECT_NEAR(corner.arc.radius, 0.1, 1e-6);
  EXPECT_EQ(relief::ListingOf(outline).size(), 6u);

  // The marking lists the arc and the end corner.
  AttributeValue listed{};
  ASSERT_NE(OrvSgmGetAttribute(outline, attrShapeElements, &listed), -1);
  EXPECT_EQ(platform::ToUtf8(listed.text),
            std::to_string(memory.shapeRef.elementId) + "," + std::to_string(memory.cornerId));
}

// Rounded or chamfered corners everywhere (size 1 on the 10 x 6 rectangle). The bottom line's
// listing runs (1,0) -> (9,0); the corner element at V becomes a plain element and the relief
// starts where it ends, the three far corners stay corner elements exactly as they were.
TEST_F(ArcPatternTest, KeepsTheFarCornersOfARoundedOrChamferedOutline) {
  for (const int cornerType : {0, 1}) {
    for (const bool atStart : {true, false}) {
      SCOPED_TRACE(std::string(cornerType == 0 ? "rounded" : "chamfered") + (atStart ? ", at the start" : ", at the end"));
      sim::Reset();
      ResetPluginState();
      relief::UseSettings(1, 1.0, 3.0, 0.0);
      const SegmentId outline = relief::AddRectangle();
      relief::AddCornersEverywhere(outline, cornerType, 1.0);
      std::vector<FigureRecord> before = relief::ListingOf(outline);
      ASSERT_EQ(before.size(), 8u);
      const auto bottom = std::find_if(before.begin(), before.end(), [](const FigureRecord& r) {
        return r.kind == kKindLine && relief::Near(r.line.start, {1, 0});
      });
      ASSERT_NE(bottom, before.end());
      std::rotate(before.begin(), bottom, before.end());
      relief::StartCommand();
      sim::Pick({atStart ? 2.0 : 8.0, 0.1});
      ASSERT_TRUE(sim::IsRunning());
      ExpectSound();

      // Listing order: bottom, corner (10,0), right, corner (10,6), top, corner (0,6), left, corner (0,0).
      auto plain = [&](FigureRecord r) {
        if (r.kind == kKindRoundCorner) {
          r.kind = kKindArc;
        } else {
          r.kind = kKindLine;
        }
        return r;
      };
      std::vector<FigureRecord> expected;
      if (atStart) {
        const Point2 X{1 + 2 * kRoot5, 0};
        expected = {plain(before[7]), Arc({1 + kRoot5, 2}, {1, 0}, X, 3, 2), Line(X, {9, 0}),
                    before[1], before[2], before[3], before[4], before[5], before[6]};
      } else {
        const Point2 X{9 - 2 * kRoot5, 0};
        expected = {Line({1, 0}, X), Arc({9 - kRoot5, 2}, X, {9, 0}, 3, 2), plain(before[1]),
                    before[2], before[3], before[4], before[5], before[6], before[7]};
      }
      relief::ExpectOutline(outline, expected);
    }
  }
}

// Refusals before anything is changed: the message, the run ended, the drawing as it was and
// no created element left in the shape memory.
TEST_F(ArcPatternTest, RefusesReliefsThatDoNotFitWithoutChangingTheDrawing) {
  struct Refusal {
    const char* name;
    int pattern;
    double a, b;
    Point2 pick;
    const char* message;
  };
  const std::vector<Refusal> cases = {
      {"B as long as the line, overcut", 1, 1.0, 10.0, {1, 0.2}, "오버컷 폭이 너무 큽니다."},
      {"B longer than the line, undercut", 5, 1.0, 12.0, {1, 0.2}, "언더컷 폭이 너무 큽니다."},
      {"A more than twice B", 1, 7.0, 3.0, {1, 0.2}, "구성하는 원호를 산출할 수 없습니다."},
      {"A of zero", 1, 0.0, 3.0, {1, 0.2}, "구성하는 원호를 산출할 수 없습니다."},
      {"A negative", 5, -1.0, 3.0, {1, 0.2}, "구성하는 원호를 산출할 수 없습니다."},
      // On the 6 long side, A = B = 5 gives the chord 2*sqrt(5*5) = 10, beyond the far corner.
      {"chord past the line's far end", 1, 5.0, 5.0, {10.2, 1}, "오버컷 폭이 너무 큽니다."},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Reset();
    ResetPluginState();
    relief::UseSettings(c.pattern, c.a, c.b, 0.1);
    const SegmentId outline = relief::AddRectangle();
    const std::vector<FigureRecord> before = relief::ListingOf(outline);
    relief::StartCommand();
    Relief().shapeMemory.shapeRef.elementId = 77;  // as an earlier relief would have left it
    Relief().shapeMemory.cornerId = 78;
    sim::Pick(c.pick);
    EXPECT_FALSE(sim::IsRunning());
    ASSERT_FALSE(relief::Errors().empty());
    EXPECT_EQ(relief::Errors().back(), c.message);
    relief::ExpectOutline(outline, before);
    EXPECT_EQ(relief::LiveAnnotationCount(), 0);
    EXPECT_EQ(Relief().shapeMemory.shapeRef.elementId, -1);
    EXPECT_EQ(Relief().shapeMemory.cornerId, -1);
  }
}

// An arc side has no corner of its own: the pick on it is refused before anything changes.
TEST_F(ArcPatternTest, RefusesAPickedArc) {
  relief::UseSettings(1, 1.0, 3.0, 0.1);
  // A slot: bottom line, right half circle, top line, left line.
  const SegmentId outline = sim::AddFigure({Line({0, 0}, {10, 0}), Arc({10, 3}, {10, 0}, {10, 6}, 3, 2),
                                            Line({10, 6}, {0, 6}), Line({0, 6}, {0, 0})},
                                           true);
  ASSERT_NE(outline, -1);
  const std::vector<FigureRecord> before = relief::ListingOf(outline);
  relief::StartCommand();
  sim::Pick({13, 3});
  EXPECT_FALSE(sim::IsRunning());
  EXPECT_EQ(relief::Errors(), std::vector<std::string>{"직선요소를 선택하셔야 합니다."});
  relief::ExpectOutline(outline, before);
}

// An end corner C too large for the junction at X is left out, as its value change does, and
// said on the prompt line, for the arc and the corner patterns
// alike; the C annotation is then the "NONE" leader.
TEST_F(ArcPatternTest, AnEndCornerTooLargeIsSaidOnThePromptLine) {
  for (const int pattern : {1, 2}) {
    SCOPED_TRACE(pattern);
    sim::Reset();
    ResetPluginState();
    relief::BuildOnRectangle(pattern, 1.0, 2.0, 40.0, {1, 0.2});
    ASSERT_TRUE(sim::IsRunning());
    ExpectSound();
    relief::ExpectPickedOutlineClosed();
    EXPECT_EQ(Relief().shapeMemory.cornerId, -1);
    const sim::Element* leader = relief::Annotation(DimensionOf(Relief().dimensions, kParamCornerR));
    ASSERT_NE(leader, nullptr);
    EXPECT_EQ(leader->leaderText, u"NONE");
    EXPECT_EQ(relief::Texts(sim::TranscriptKind::Message), std::vector<std::string>{"코너를 작성할 수 없습니다."});
    EXPECT_EQ(relief::LastPrompt(), relief::kChangePrompt);
  }
}

}  // namespace
