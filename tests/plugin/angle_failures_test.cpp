// Every way the angle undercut can fail, mostly reached by making one host call refuse: the
// message it prints, that the run ends, what the drawing holds afterwards, and that a failed
// finish takes the outline's attributes away. Each drawing is also run mirrored in x = 5 and
// round the other way, so that the pick moves the end E instead of S.
#include <optional>
#include <string>
#include <vector>

#include "annotate/shape_marking.h"
#include "plugin/angle_support.h"
#include "plugin/failure_table.h"
#include "plugin/plugin_fixture.h"
#include "plugin/relief_support.h"

namespace {

using relief::Arc;
using relief::Line;

class AngleFailuresTest : public PluginTest {};

struct CornerPlan {
  size_t first;  // indices into the records, neighbours in the chain
  size_t second;
  int32_t type;  // 0 rounded, 1 chamfer
  double size;
};

struct DrawingPlan {
  std::vector<FigureRecord> records;  // the picked line first, counter-clockwise
  std::vector<CornerPlan> corners;
  Point2 pick;  // near the line's start
};

enum class Drawing {
  Square,
  FilletAtV,
  ChamferAtV,
  CornerAtM,
  FilletAtVCornerAtM,
  ArcAtM,
  TwoArcsAtM,
  ArcAtVTwoArcsAtM,
};

DrawingPlan PlanOf(Drawing d) {
  const std::vector<FigureRecord> square = {Line({0, 0}, {10, 0}), Line({10, 0}, {10, 10}), Line({10, 10}, {0, 10}),
                                            Line({0, 10}, {0, 0})};
  // Two arcs in a row before the picked line: (0, 4) -> (2, 2) -> (4, 0).
  const FigureRecord arc1 = Arc({2, 4}, {0, 4}, {2, 2}, 2, kArcCounterClockwise);
  const FigureRecord arc2 = Arc({2, 0}, {2, 2}, {4, 0}, 2, kArcClockwise);
  switch (d) {
    case Drawing::Square:
      return {square, {}, {1, 0}};
    case Drawing::FilletAtV:
      return {square, {{0, 1, 0, 2.0}}, {1, 0}};
    case Drawing::ChamferAtV:
      return {square, {{0, 1, 1, 1.0}}, {1, 0}};
    case Drawing::CornerAtM:
      return {square, {{3, 0, 0, 1.0}}, {2, 0}};
    case Drawing::FilletAtVCornerAtM:
      return {square, {{0, 1, 0, 2.0}, {3, 0, 0, 1.0}}, {2, 0}};
    case Drawing::ArcAtM:
      return {{Line({2, 0}, {10, 0}), Line({10, 0}, {10, 10}), Line({10, 10}, {0, 10}), Line({0, 10}, {0, 2}),
               Arc({2, 2}, {0, 2}, {2, 0}, 2, kArcCounterClockwise)},
              {},
              {3, 0}};
    case Drawing::TwoArcsAtM:
      return {{Line({4, 0}, {10, 0}), Line({10, 0}, {10, 10}), Line({10, 10}, {0, 10}), Line({0, 10}, {0, 4}), arc1,
               arc2},
              {},
              {5, 0}};
    case Drawing::ArcAtVTwoArcsAtM:
      return {{Line({4, 0}, {8, 0}), Arc({8, 2}, {8, 0}, {10, 2}, 2, kArcCounterClockwise), Line({10, 2}, {10, 10}),
               Line({10, 10}, {0, 10}), Line({0, 10}, {0, 4}), arc1, arc2},
              {},
              {5, 0}};
  }
  return {};
}

// Mirrored in x = 5 and run the other way round: still counter-clockwise, arcs keep their
// direction word (the mirror and the reversal each turn it), the picked line comes last.
FigureRecord Mirrored(FigureRecord r) {
  auto m = [](Point2 p) { return Point2{10 - p.x, p.y}; };
  if (r.kind == kKindLine) {
    const Point2 start = r.line.start;
    r.line.start = m(r.line.end);
    r.line.end = m(start);
  } else {
    const Point2 start = r.arc.start;
    r.arc.start = m(r.arc.end);
    r.arc.end = m(start);
    r.arc.center = m(r.arc.center);
  }
  return r;
}

SegmentId Build(Drawing d, bool mirrored, Point2* pick) {
  DrawingPlan plan = PlanOf(d);
  const size_t n = plan.records.size();
  std::vector<FigureRecord> records = plan.records;
  if (mirrored) {
    records.clear();
    for (size_t i = n; i-- > 0;) records.push_back(Mirrored(plan.records[i]));
    for (CornerPlan& c : plan.corners) c = {n - 1 - c.second, n - 1 - c.first, c.type, c.size};
    plan.pick.x = 10 - plan.pick.x;
  }
  const SegmentId outline = sim::AddFigure(records, true);
  EXPECT_NE(outline, -1);
  // Elements follow their segment's id in creation order.
  for (const CornerPlan& c : plan.corners) {
    angle::AddCorner(outline + 1 + static_cast<ElementId>(c.first), outline + 1 + static_cast<ElementId>(c.second),
                     c.type, c.size);
  }
  *pick = plan.pick;
  return outline;
}

enum class Phase { Preview, Finish };

enum class Left {
  AsBefore,  // the outline exactly as it was
  Changed,   // edited part-way
  Finished,  // the undercut built all the same
};

struct FailureCase {
  const char* message;  // "" for none
  Drawing drawing;
  bool mirrored;
  Phase phase;
  const char* operation;  // the host call made to fail; nullptr: the drawing itself fails
  int nth;                // counted from the start of the phase
  Left left;
  std::optional<Point2> pick = std::nullopt;  // instead of the drawing's own pick
};

constexpr auto S = Drawing::Square;
constexpr auto P = Phase::Preview;
constexpr auto F = Phase::Finish;
constexpr auto Same = Left::AsBefore;

const FailureCase kCases[] = {
    // The preview reads the line, its neighbours and two elements further out.
    {"형상의 요소정보를 확인할 수 없습니다.(1)", S, false, P, "OrvFigGetFigure", 1, Same},
    {"형상의 요소정보를 확인할 수 없습니다.(1)", S, false, P, "OrvElmGetSegment", 1, Same},
    {"형상의 요소정보를 확인할 수 없습니다.(1)", S, false, P, "OrvSgmGetElementCount", 1, Same},
    {"형상의 요소정보를 확인할 수 없습니다.(1)", S, false, P, "OrvSgmGetTailElementId", 1, Same},
    {"형상의 요소정보를 확인할 수 없습니다.(1)", S, true, P, "OrvSgmGetHeadElementId", 1, Same},
    {"형상의 요소정보를 확인할 수 없습니다.(1)", S, false, P, "OrvFigGetFigure", 2, Same},
    {"형상의 요소정보를 확인할 수 없습니다.(1)", S, false, P, "OrvFigGetFigure", 3, Same},
    // The listing is read once; each record is looked up in it by the element's order.
    {"형상의 요소정보를 확인할 수 없습니다.(2)", S, false, P, "OrvFigGetFigure2", 1, Same},
    {"형상의 요소정보를 확인할 수 없습니다.(2)", S, false, P, "OrvElmGetElementOrder", 2, Same},
    {"형상의 요소정보를 확인할 수 없습니다.(3)", S, false, P, "OrvFigGetFigure", 4, Same},
    {"형상의 요소정보를 확인할 수 없습니다.(3)", S, true, P, "OrvFigGetFigure", 5, Same},
    {"형상의 요소정보를 확인할 수 없습니다.(4)", S, false, P, "OrvElmGetElementOrder", 4, Same},
    {"형상의 요소정보를 확인할 수 없습니다.(4)", S, true, P, "OrvElmGetElementOrder", 5, Same},
    // A picked arc is no line to tilt.
    {"직선요소를 선택하셔야 합니다.", Drawing::ArcAtM, false, P, nullptr, 0, Same, Point2{0.6, 0.6}},
    // The candidates, point pivot: the neighbour at M (a line) and, past a corner element, the
    // side beyond it. Each tilt and each moving end has its number.
    {"직선과 직선의 교점을 찾을 수 없습니다.(12)", S, false, P, "OrvAriItsLinLin", 1, Same},
    {"직선과 직선의 교점을 찾을 수 없습니다.(15)", S, false, P, "OrvAriItsLinLin", 2, Same},
    {"직선과 직선의 교점을 찾을 수 없습니다.(25)", S, true, P, "OrvAriItsLinLin", 1, Same},
    {"직선과 직선의 교점을 찾을 수 없습니다.(27)", S, true, P, "OrvAriItsLinLin", 2, Same},
    {"직선과 직선의 교점을 찾을 수 없습니다.(14)", Drawing::CornerAtM, false, P, "OrvAriItsLinLin", 1, Same},
    {"직선과 직선의 교점을 찾을 수 없습니다.(17)", Drawing::CornerAtM, false, P, "OrvAriItsLinLin", 2, Same},
    {"직선과 직선의 교점을 찾을 수 없습니다.(27)", Drawing::CornerAtM, true, P, "OrvAriItsLinLin", 1, Same},
    {"직선과 직선의 교점을 찾을 수 없습니다.(29)", Drawing::CornerAtM, true, P, "OrvAriItsLinLin", 2, Same},
    {"이전 요소는 직선이어야 합니다.(13)", Drawing::TwoArcsAtM, false, P, nullptr, 0, Same},
    {"이전 요소는 직선이어야 합니다.(26)", Drawing::TwoArcsAtM, true, P, nullptr, 0, Same},
    // ... tangent pivot.
    {"원호와 직선의 접점을 찾을 수 없습니다.(5)", Drawing::FilletAtV, false, P, "OrvAriTanLinAngArc", 1, Same},
    {"원호와 직선의 접점을 찾을 수 없습니다.(5)", Drawing::FilletAtV, false, P, "OrvAriTanLinAngArc", 2, Same},
    {"원호와 직선의 접점을 찾을 수 없습니다.(18)", Drawing::FilletAtV, true, P, "OrvAriTanLinAngArc", 1, Same},
    {"직선과 직선의 교점을 찾을 수 없습니다.(6)", Drawing::FilletAtV, false, P, "OrvAriItsLinLin", 1, Same},
    {"직선과 직선의 교점을 찾을 수 없습니다.(9)", Drawing::FilletAtV, false, P, "OrvAriItsLinLin", 2, Same},
    {"직선과 직선의 교점을 찾을 수 없습니다.(19)", Drawing::FilletAtV, true, P, "OrvAriItsLinLin", 1, Same},
    {"직선과 직선의 교점을 찾을 수 없습니다.(22)", Drawing::FilletAtV, true, P, "OrvAriItsLinLin", 2, Same},
    {"직선과 직선의 교점을 찾을 수 없습니다.(8)", Drawing::FilletAtVCornerAtM, false, P, "OrvAriItsLinLin", 1, Same},
    {"직선과 직선의 교점을 찾을 수 없습니다.(11)", Drawing::FilletAtVCornerAtM, false, P, "OrvAriItsLinLin", 2, Same},
    {"직선과 직선의 교점을 찾을 수 없습니다.(21)", Drawing::FilletAtVCornerAtM, true, P, "OrvAriItsLinLin", 1, Same},
    {"직선과 직선의 교점을 찾을 수 없습니다.(24)", Drawing::FilletAtVCornerAtM, true, P, "OrvAriItsLinLin", 2, Same},
    {"이전 요소는 직선이어야 합니다.(7)", Drawing::ArcAtVTwoArcsAtM, false, P, nullptr, 0, Same},
    {"이전 요소는 직선이어야 합니다.(20)", Drawing::ArcAtVTwoArcsAtM, true, P, nullptr, 0, Same},

    // The finish reads the drawing again, and the picked line's line types and layer.
    {"형상의 요소정보를 확인할 수 없습니다.(1)", S, false, F, "OrvFigGetFigure", 1, Same},
    {"형상의 요소정보를 확인할 수 없습니다.(2)", S, false, F, "OrvFigGetFigure2", 1, Same},
    {"형상의 요소정보를 확인할 수 없습니다.(3)", S, false, F, "OrvFigGetFigure", 4, Same},
    {"형상의 요소정보를 확인할 수 없습니다.(4)", S, false, F, "OrvElmGetElementOrder", 4, Same},
    {"선속성을 참조할 수 없습니다.(21)", S, false, F, "OrvFigGetLineType", 1, Same},
    {"선속성을 참조할 수 없습니다.(22)", S, false, F, "OrvFigGetLineType2", 1, Same},
    {"레이어를 참조할 수 없습니다.(21)", S, false, F, "OrvSgmGetLayer", 1, Same},
    // A corner element at M is deleted first, and the records read again.
    {"모따기요소를 삭제할 수 없습니다.", Drawing::CornerAtM, false, F, "OrvElmDeleteElement", 1, Same},
    {"형상의 요소정보를 확인할 수 없습니다.(3)", Drawing::CornerAtM, false, F, "OrvFigGetFigure", 6, Left::Changed},
    {"형상의 요소정보를 확인할 수 없습니다.(3)", Drawing::CornerAtM, true, F, "OrvFigGetFigure", 6, Left::Changed},
    {"형상의 요소정보를 확인할 수 없습니다.", Drawing::FilletAtVCornerAtM, false, F, "OrvFigGetFigure", 6,
     Left::Changed},
    {"형상의 요소정보를 확인할 수 없습니다.(3)", Drawing::FilletAtVCornerAtM, true, F, "OrvFigGetFigure", 6,
     Left::Changed},
    // An arc at M: the preview reaches the line beyond it, the finish refuses to remove the arc.
    {"이전 요소는 직선이어야 합니다.", Drawing::ArcAtM, false, F, nullptr, 0, Same},
    {"이전 요소는 직선이어야 합니다.", Drawing::ArcAtM, true, F, nullptr, 0, Same},
    // Geometry that fails now although the preview worked: said, before anything changes.
    {"직선과 직선의 교점을 찾을 수 없습니다.(12)", S, false, F, "OrvAriItsLinLin", 1, Same},
    // The edits, in their order.
    {"모따기요소를 삭제할 수 없습니다.", Drawing::ChamferAtV, false, F, "OrvElmDeleteElement", 1, Same},
    {"코너요소를 원호로 바꿀수 없습니다.", Drawing::FilletAtV, false, F, "OrvFigChangeCorner", 1, Same},
    {"형상의 요소정보를 확인할 수 없습니다.", Drawing::FilletAtV, false, F, "OrvFigGetFigure", 6, Left::Changed},
    // The outline's listing, read to judge the tilted line before the first change.
    {"형상의 요소정보를 확인할 수 없습니다.", Drawing::FilletAtV, true, F, "OrvFigGetFigure2", 2, Same},
    {"직선요소를 삭제할 수 없습니다.", S, false, F, "OrvElmDeleteElement", 1, Same},
    {"직선요소를 수정할 수 없습니다.", S, false, F, "OrvFigAmendFigure", 1, Left::Changed},
    {"직선요소를 수정할 수 없습니다.", S, true, F, "OrvFigGetFigure", 6, Left::Changed},
    {"원호요소를 수정할 수 없습니다.", Drawing::FilletAtV, false, F, "OrvFigAmendFigure", 2, Left::Changed},
    {"요소를 작성할 수 없습니다.", S, false, F, "OrvSgmCreateSegment", 1, Left::Changed},
    {"요소를 작성할 수 없습니다.", S, true, F, "OrvFigCreateFigure", 1, Left::Changed},
    {"레이어를 변경할 수 없습니다.", S, false, F, "OrvSgmChangeLayer", 1, Left::Changed},
    {"도형을 결합할 수 없습니다.", S, false, F, "OrvFigConcat", 1, Left::Changed},
    {"도형을 폐도형화할 수 없습니다.", S, true, F, "OrvFigSetClosed", 1, Left::Changed},
    {"코너요소를 원호로 바꿀수 없습니다.", Drawing::FilletAtV, true, F, "OrvFigChangeCorner", 2, Left::Changed},
    // Refusals the undercut goes on past: a chamfer whose setback cannot be measured, or that
    // the host will not put back, leaves the corner sharp.
    {"", Drawing::ChamferAtV, false, F, "OrvFigGetFigure", 6, Left::Finished},
    {"", Drawing::ChamferAtV, true, F, "OrvFigAddCorner", 1, Left::Finished},
};

constexpr int32_t kForeignAttribute = 12345;

class AngleFailureRow : public PluginTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(AngleFailureRow, ReportsTheFailureEndsTheRunAndLeavesTheDrawingAsFarAsItGot) {
  {
    const FailureCase& c = GetParam();
    const char* phase = c.phase == Phase::Preview ? " in the preview: " : " in the finish: ";
    SCOPED_TRACE(std::string(c.operation ? c.operation : "geometry") + " #" + std::to_string(c.nth) +
                 (c.mirrored ? " mirrored" : "") + phase + c.message);
    sim::Reset();
    ResetPluginState();
    Point2 pick{};
    const SegmentId outline = Build(c.drawing, c.mirrored, &pick);
    if (c.pick) pick = *c.pick;
    {
      sim::QuietCalls quiet;
      AttributeValue other{};
      other.valueType = kAttrInteger;
      other.integer = 7;
      ASSERT_NE(OrvSgmSetAttribute(outline, kForeignAttribute, &other), -1);
    }
    const std::vector<FigureRecord> before = relief::ListingOf(outline);
    angle::StartCommand();
    if (c.phase == Phase::Preview) {
      if (c.operation) sim::FailCall(c.operation, c.nth);
      sim::Pick(pick);
    } else {
      sim::Pick(pick);
      ASSERT_TRUE(sim::IsRunning()) << relief::Errors().front();
      if (c.operation) sim::FailCall(c.operation, c.nth);
      sim::BarePoint({5, -1});
    }

    failure_table::ExpectReported(0, c.message, nullptr);
    EXPECT_FALSE(sim::IsRunning());
    EXPECT_TRUE(angle::PreviewLines().empty());
    const sim::Segment* s = sim::FindSegment(outline);
    ASSERT_NE(s, nullptr);
    switch (c.left) {
      case Left::AsBefore:
        EXPECT_TRUE(relief::IsClosed(outline));
        relief::ExpectOutline(outline, before);
        break;
      case Left::Changed:
        EXPECT_NE(relief::Text(relief::ListingOf(outline)), relief::Text(before));
        break;
      case Left::Finished:
        ExpectSound();
        EXPECT_EQ(s->attributes.count(attrUndercutElement), 1u);
        break;
    }
    // A failed finish takes every attribute off the outline; a failed preview leaves them.
    const bool failedFinish = c.phase == Phase::Finish && c.left != Left::Finished;
    EXPECT_EQ(s->attributes.count(kForeignAttribute), failedFinish ? 0u : 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, AngleFailureRow, ::testing::ValuesIn(kCases), failure_table::RowName<FailureCase>);

}  // namespace
