// The angle undercut checked against hand-worked geometry. On the square (0,0) (10,0) (10,10)
// (0,10) the bottom line picked near (0, 0) turns about V = (10, 0): from V the direction to
// M = (0, 0) is pi, the two tilts pi + 15 deg and pi - 15 deg meet the left side x = 0 at
// y = -10 tan 15 and +10 tan 15 (t = 2.679492).
//
// A fillet of radius 2 at (10, 0) (center (8, 2)) makes the tilted line a tangent instead. A
// line of direction a touches the circle at center +- r (-sin a, cos a); of the two, the one
// nearer the arc's middle (at -45 deg from the center):
//   a = 195 deg: T+ = (8 + 2 sin 15, 2 - 2 cos 15), at -75 deg;
//   a = 165 deg: T- = (8 - 2 sin 15, 2 - 2 cos 15), at -105 deg (past the arc's old start,
//   which grows to meet it).
// The line through T with direction a meets x = 0 at y = T.y + T.x tan(a - pi), that is
// T+.y - T+.x tan 15 and T-.y + T-.x tan 15.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "annotate/shape_marking.h"
#include "geometry/navigation.h"
#include "plugin/angle_support.h"
#include "plugin/plugin_fixture.h"
#include "plugin/relief_support.h"

namespace {

using angle::kCos15;
using angle::kSin15;
using angle::kTan15;
using relief::Arc;
using relief::Line;

class AngleUndercutTest : public PluginTest {};

const double t = 10 * kTan15;

FigureRecord Corner(Point2 center, Point2 from, Point2 to, double radius, int32_t direction) {
  FigureRecord r = Arc(center, from, to, radius, direction);
  r.kind = kKindRoundCorner;
  return r;
}

FigureRecord Chamfer(Point2 from, Point2 to) {
  FigureRecord r = Line(from, to);
  r.kind = kKindChamfer;
  return r;
}

// Square element ids: segment 1, then bottom 2, right 3, top 4, left 5.
constexpr ElementId kBottom = 2, kRight = 3, kTop = 4, kLeft = 5;

SegmentId Square() { return angle::AddSquare(); }

SegmentId SquareWithCorner(ElementId first, ElementId second, int32_t type, double size) {
  const SegmentId s = angle::AddSquare();
  angle::AddCorner(first, second, type, size);
  return s;
}

// The bottom line meets a plain arc of radius 2 at (8, 0), which runs up to the right side.
SegmentId SquareWithArcAtRight() {
  return sim::AddFigure({Line({0, 0}, {8, 0}), Arc({8, 2}, {8, 0}, {10, 2}, 2, kArcCounterClockwise),
                         Line({10, 2}, {10, 10}), Line({10, 10}, {0, 10}), Line({0, 10}, {0, 0})},
                        true);
}

// An arc from (0, 2) to (2, 0) stands between the left side and the bottom line, which starts at
// (2, 0).
SegmentId SquareWithArcAtLeft() {
  return sim::AddFigure({Line({2, 0}, {10, 0}), Line({10, 0}, {10, 10}), Line({10, 10}, {0, 10}), Line({0, 10}, {0, 2}),
                         Arc({2, 2}, {0, 2}, {2, 0}, 2, kArcCounterClockwise)},
                        true);
}

// A chamfer cutting 1 off the bottom and 2 off the right side at (10, 0): the plain line
// (9, 0) -> (10, 2) turned into a chamfer element.
SegmentId SquareWithUnequalChamfer() {
  const SegmentId s = sim::AddPolygon({{0, 0}, {9, 0}, {10, 2}, {10, 10}, {0, 10}});
  sim::QuietCalls quiet;
  EXPECT_NE(OrvFigChangeCorner(3), -1);
  return s;
}

struct UndercutCase {
  const char* name;
  std::function<SegmentId()> drawing;
  Point2 pick;
  Point2 direction;
  FigureRecord plus;  // the preview's two candidates
  FigureRecord minus;
  std::vector<FigureRecord> outline;  // after the finish, from any element round
};

TEST_F(AngleUndercutTest, BuildsTheWorkedUndercuts) {
  const FigureRecord right = Line({10, 0}, {10, 10});
  const FigureRecord top = Line({10, 10}, {0, 10});
  const Point2 low{0, -t};
  const Point2 high{0, t};
  const FigureRecord plusOnSquare = Line(low, {10, 0});
  const FigureRecord minusOnSquare = Line(high, {10, 0});
  const std::vector<FigureRecord> plusSquare = {plusOnSquare, right, top, Line({0, 10}, low)};

  // The fillet at (10, 0), worked in the header.
  const Point2 Tp{8 + 2 * kSin15, 2 - 2 * kCos15};
  const Point2 Tm{8 - 2 * kSin15, 2 - 2 * kCos15};
  const Point2 Xp{0, Tp.y - Tp.x * kTan15};
  const Point2 Xm{0, Tm.y + Tm.x * kTan15};
  const FigureRecord rightAboveFillet = Line({10, 2}, {10, 10});

  // The fillet at (0, 0) (center (2, 2)) with the bottom line picked near (10, 0): V = S, the
  // direction V -> M is 0, and the tilts 15 deg and -15 deg touch at (2 + 2 sin 15, 2 - 2 cos 15)
  // and (2 - 2 sin 15, 2 - 2 cos 15) and meet x = 10 at y = T.y +- (10 - T.x) tan 15.
  const Point2 Sp{2 + 2 * kSin15, 2 - 2 * kCos15};
  const Point2 Sm{2 - 2 * kSin15, 2 - 2 * kCos15};
  const Point2 Ep{10, Sp.y + (10 - Sp.x) * kTan15};
  const Point2 Em{10, Sm.y - (10 - Sm.x) * kTan15};

  // A chamfer of setback 1 at V = (10, 0) comes back 1 from V along the tilted line, whose
  // direction from V is 195 deg: at (10 - cos 15, -sin 15).
  const Point2 Q{10 - kCos15, -kSin15};
  // At V = (0, 0) with the tilt -15 deg: at (cos 15, -sin 15), and 1 up the left side.
  const Point2 Q0{kCos15, -kSin15};

  const auto filletAtE = [] { return SquareWithCorner(kBottom, kRight, 0, 2); };
  const auto filletAtS = [] { return SquareWithCorner(kLeft, kBottom, 0, 2); };
  const auto chamferAtE = [] { return SquareWithCorner(kBottom, kRight, 1, 1); };
  const auto chamferAtS = [] { return SquareWithCorner(kLeft, kBottom, 1, 1); };
  const auto roundAtS = [] { return SquareWithCorner(kLeft, kBottom, 0, 1); };
  const auto roundAtTopLeft = [] { return SquareWithCorner(kTop, kLeft, 0, 1); };
  const std::vector<UndercutCase> cases = {
      {"square, point below: the + tilt", Square, {1, 0}, {5, -1}, plusOnSquare, minusOnSquare, plusSquare},
      {"square, point above: the - tilt", Square, {1, 0}, {5, 1}, plusOnSquare, minusOnSquare,
       {minusOnSquare, right, top, Line({0, 10}, high)}},
      {"a pick half-way moves E: V = (0, 0), tilts 15 and -15 deg meet x = 10", Square, {5, 0}, {5, -1},
       Line({0, 0}, {10, t}), Line({0, 0}, {10, -t}),
       {Line({0, 0}, {10, -t}), Line({10, -t}, {10, 10}), top, Line({0, 10}, {0, 0})}},
      {"fillet at V, point below: tangent at T+, the corner element stays", filletAtE,
       {1, 0}, {5, -1}, Line(Xp, Tp), Line(Xm, Tm),
       {Line(Xp, Tp), Corner({8, 2}, Tp, {10, 2}, 2, kArcCounterClockwise), rightAboveFillet, top, Line({0, 10}, Xp)}},
      {"fillet at V, point above: the fillet grows back to T-", filletAtE,
       {1, 0}, {5, 1}, Line(Xp, Tp), Line(Xm, Tm),
       {Line(Xm, Tm), Corner({8, 2}, Tm, {10, 2}, 2, kArcCounterClockwise), rightAboveFillet, top, Line({0, 10}, Xm)}},
      {"fillet at V = S, pick near E", filletAtS, {9, 0}, {6, -1},
       Line(Sp, Ep), Line(Sm, Em),
       {Line({0, 10}, {0, 2}), Corner({2, 2}, {0, 2}, Sm, 2, kArcCounterClockwise), Line(Sm, Em), Line(Em, {10, 10}),
        top}},
      {"plain arc at V: its start moves to T+", SquareWithArcAtRight, {1, 0}, {5, -1}, Line(Xp, Tp), Line(Xm, Tm),
       {Line(Xp, Tp), Arc({8, 2}, Tp, {10, 2}, 2, kArcCounterClockwise), rightAboveFillet, top, Line({0, 10}, Xp)}},
      {"chamfer at V comes back with its setback", chamferAtE, {1, 0},
       {5, -1}, plusOnSquare, minusOnSquare,
       {Line(low, Q), Chamfer(Q, {10, 1}), Line({10, 1}, {10, 10}), top, Line({0, 10}, low)}},
      {"chamfer at V = S, pick near E", chamferAtS, {9, 0}, {5, -1},
       Line({0, 0}, {10, t}), Line({0, 0}, {10, -t}),
       {Line({0, 10}, {0, 1}), Chamfer({0, 1}, Q0), Line(Q0, {10, -t}), Line({10, -t}, {10, 10}), top}},
      // Setback 0 is no chamfer: the host refuses it and the corner stays sharp.
      {"chamfer with setbacks 1 and 2 at V is not put back", SquareWithUnequalChamfer, {1, 0}, {5, -1}, plusOnSquare,
       minusOnSquare, plusSquare},
      {"rounded corner at M is deleted; the tilt meets the side beyond", roundAtS,
       {2, 0}, {5, -1}, plusOnSquare, minusOnSquare, plusSquare},
      {"chamfer at M is deleted; the tilt meets the side beyond", chamferAtS,
       {2, 0}, {5, -1}, plusOnSquare, minusOnSquare, plusSquare},
      {"rounded corner at the far end of the moving side stays as it was", roundAtTopLeft,
       {1, 0}, {5, -1}, plusOnSquare, minusOnSquare,
       {plusOnSquare, right, Line({10, 10}, {1, 10}), Corner({1, 9}, {1, 10}, {0, 9}, 1, kArcCounterClockwise),
        Line({0, 9}, low)}},
  };
  for (const UndercutCase& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Reset();
    ResetPluginState();
    const SegmentId outline = c.drawing();
    ASSERT_NE(outline, -1);
    angle::StartCommand();
    sim::Pick(c.pick);
    ASSERT_TRUE(sim::IsRunning()) << "the preview failed";
    EXPECT_TRUE(relief::Errors().empty()) << relief::Errors().front();
    ExpectSound();
    const std::vector<FigureRecord> preview = angle::PreviewLines();
    ASSERT_EQ(preview.size(), 2u);
    EXPECT_TRUE(relief::SameRecord(preview[0], c.plus)) << "plus: " << relief::Text(preview[0]);
    EXPECT_TRUE(relief::SameRecord(preview[1], c.minus)) << "minus: " << relief::Text(preview[1]);

    sim::BarePoint(c.direction);
    EXPECT_FALSE(sim::IsRunning());
    EXPECT_TRUE(relief::Errors().empty()) << relief::Errors().front();
    ExpectSound();
    relief::ExpectOutline(outline, c.outline);
    EXPECT_TRUE(angle::PreviewLines().empty());
  }
}

// An arc at M with a line beyond it: the preview runs on to that line, but the finish refuses
// before changing anything. Building it would remove the arc and stretch the line beyond, which
// taking the undercut out again could not undo: it only pulls the two neighbours back to S and E.
TEST_F(AngleUndercutTest, RefusesToRemoveAnArcAtTheMovingEnd) {
  const SegmentId outline = SquareWithArcAtLeft();
  const std::vector<FigureRecord> before = relief::ListingOf(outline);
  angle::StartCommand();
  sim::Pick({3, 0});
  ASSERT_TRUE(sim::IsRunning());
  const std::vector<FigureRecord> preview = angle::PreviewLines();
  ASSERT_EQ(preview.size(), 2u);
  EXPECT_TRUE(relief::SameRecord(preview[0], Line({0, -t}, {10, 0}))) << relief::Text(preview[0]);
  EXPECT_TRUE(relief::SameRecord(preview[1], Line({0, t}, {10, 0}))) << relief::Text(preview[1]);

  sim::BarePoint({5, -1});
  EXPECT_FALSE(sim::IsRunning());
  EXPECT_EQ(relief::Errors(), (std::vector<std::string>{"이전 요소는 직선이어야 합니다."}));
  relief::ExpectOutline(outline, before);
  ExpectSound();
}

// Pointing exactly between the two middles takes the - candidate. With the middle picked, V is
// (0, 0) and the direction V -> M is 0, so the tilts +-15 deg mirror each other in the x axis
// and the direction point (5, 0) is as far from both middles (5, +-t/2).
TEST_F(AngleUndercutTest, PointingHalfWayTakesTheMinusCandidate) {
  const SegmentId outline = Square();
  angle::StartCommand();
  sim::Pick({5, 0});
  ASSERT_TRUE(sim::IsRunning());
  const AnglePreviewState& preview = ThePluginState().anglePreview;
  ASSERT_EQ(preview.previewLinePlus.line.end.y, -preview.previewLineMinus.line.end.y) << "not mirrored exactly";
  sim::BarePoint({5, 0});
  ExpectSound();
  relief::ExpectOutline(outline, {Line({0, 0}, {10, -t}), Line({10, -t}, {10, 10}), Line({10, 10}, {0, 10}),
                                  Line({0, 10}, {0, 0})});
}

// A tilt that would carry the corner along the side at M to the side's far end, or past it, has
// no undercut: the side would shrink to nothing or run backwards across the outline. The
// preview refuses it with the message of that tilt, and nothing changes. On the square the
// bottom line picked near (0, 0) turns about (10, 0) and meets x = 0 at y = -+10 tan a: the -
// tilt by 45 degrees reaches the left side's far end (0, 10), by 50 degrees (0, 11.92). Picked
// near (10, 0) it turns about (0, 0) and the + tilt meets x = 10 at y = 10 tan a. A rounded
// corner of radius 2 at (0, 10) ends the left side at (0, 8), below 10 tan 40 = 8.39; past a
// rounded corner of radius 1 at M the tilt meets the left side beyond it.
TEST_F(AngleUndercutTest, RefusesATiltThatCarriesTheCornerToOrPastTheSidesFarEnd) {
  struct TooSteep {
    const char* name;
    std::function<SegmentId()> drawing;
    Point2 pick;
    const char16_t* angle;
    const char* message;  // nullptr: the preview is drawn
  };
  const auto cornerAtTopLeft = [] { return SquareWithCorner(kTop, kLeft, 0, 2); };
  const auto roundAtM = [] { return SquareWithCorner(kLeft, kBottom, 0, 1); };
  const TooSteep cases[] = {
      {"to the far end", Square, {1, 0}, u"45", "직선과 직선의 교점을 찾을 수 없습니다.(15)"},
      {"past the far end", Square, {1, 0}, u"50", "직선과 직선의 교점을 찾을 수 없습니다.(15)"},
      {"short of the far end", Square, {1, 0}, u"40", nullptr},
      {"moving end E", Square, {9, 0}, u"45", "직선과 직선의 교점을 찾을 수 없습니다.(25)"},
      {"past a corner at the far end", cornerAtTopLeft, {1, 0}, u"40",
       "직선과 직선의 교점을 찾을 수 없습니다.(15)"},
      {"beyond a corner at M", roundAtM, {2, 0}, u"50", "직선과 직선의 교점을 찾을 수 없습니다.(17)"},
  };
  for (const TooSteep& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Reset();
    ResetPluginState();
    const SegmentId outline = c.drawing();
    const std::vector<FigureRecord> before = relief::ListingOf(outline);
    angle::StartCommand();
    sim::Pick(c.pick);
    ASSERT_TRUE(sim::IsRunning());
    sim::KeyIn(c.angle);
    if (!c.message) {
      EXPECT_TRUE(sim::IsRunning());
      EXPECT_TRUE(relief::Errors().empty());
      EXPECT_EQ(angle::PreviewLines().size(), 2u);
      continue;
    }
    EXPECT_FALSE(sim::IsRunning());
    EXPECT_EQ(relief::Errors(), (std::vector<std::string>{c.message}));
    EXPECT_TRUE(angle::PreviewLines().empty());
    relief::ExpectOutline(outline, before);
  }
}

// The marking names the new line, the angle it was built with and the line it replaced.
TEST_F(AngleUndercutTest, MarksTheOutlineWithTheNewLineAngleAndReplacedLine) {
  const SegmentId outline = SquareWithCorner(kBottom, kRight, 0, 2);
  angle::StartCommand();
  sim::Pick({1, 0});
  sim::KeyIn(u"20");
  sim::BarePoint({5, -1});
  ASSERT_FALSE(sim::IsRunning());
  ExpectSound();

  sim::QuietCalls quiet;
  AttributeValue value{};
  ASSERT_NE(OrvSgmGetAttribute(outline, attrShapeTag, &value), -1);
  EXPECT_EQ(platform::ToUtf8(value.text), "SymbolShoulder");
  ASSERT_NE(OrvSgmGetAttribute(outline, attrUndercutElement, &value), -1);
  const sim::Element* newLine = sim::FindFigureElement(value.integer);
  ASSERT_NE(newLine, nullptr);
  EXPECT_EQ(newLine->segment, outline);
  // Turned 20 deg below the bottom line towards the fillet: it runs up at 20 deg.
  EXPECT_NEAR(DirectionAngle(newLine->own.line.start, newLine->own.line.end), 20 * angle::kDegree, 1e-9);
  EXPECT_NEAR(newLine->own.line.start.x, 0.0, 1e-9);
  const std::pair<int32_t, double> reals[] = {
      {attrUndercutAngle, 20.0}, {attrUndercutStartX, 0.0}, {attrUndercutStartY, 0.0},
      {attrUndercutEndX, 10.0},  {attrUndercutEndY, 0.0},
  };
  for (const auto& [id, expected] : reals) {
    ASSERT_NE(OrvSgmGetAttribute(outline, id, &value), -1) << id;
    EXPECT_EQ(value.valueType, kAttrReal) << id;
    EXPECT_DOUBLE_EQ(value.real, expected) << id;
  }
}

}  // namespace
