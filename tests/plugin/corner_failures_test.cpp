// Every way a round corner relief or its rebuild can be refused: by its input, which leaves
// the drawing exactly as it was, and by the host, reached through fault injection: the message,
// the result, and what the drawing holds afterwards.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "annotate/shape_marking.h"
#include "plugin/failure_table.h"
#include "plugin/plugin_fixture.h"
#include "plugin/corner_support.h"
#include "plugin/relief_support.h"
#include "shapes/corner_pattern.h"

namespace {

using relief::Arc;
using relief::Line;
using namespace corner_support;

class CornerFailuresTest : public PluginTest {};

bool Build(int pattern, SegmentId outline, Point2 pick, double a, double b, double c) {
  return BuildCorner(pattern, outline, ElementAt(outline, pick), pick, a, b, c);
}

using failure_table::Marked;

bool HasArcOf(const std::vector<FigureRecord>& listing, double radius) {
  for (const FigureRecord& r : listing) {
    if (r.kind == kKindArc && relief::Near(r.arc.radius, radius)) return true;
  }
  return false;
}

// Builds that their input refuses: one error line, and the drawing exactly as it was.
TEST_F(CornerFailuresTest, RefusesReliefsThatDoNotFitWithoutChangingTheDrawing) {
  struct Refusal {
    const char* name;
    int pattern;
    std::vector<Point2> polygon;
    int corners;  // -1 none; 0 rounded, 1 chamfered corners of size 1 at every vertex
    Point2 pick;
    double a, b;
    const char* message;
  };
  // The square's left side and an arc over the top in place of its top line.
  const std::vector<FigureRecord> arcTop = {Line({0, 0}, {10, 0}), Line({10, 0}, {10, 6}),
                                            Arc({5, 1}, {10, 6}, {0, 6}, std::sqrt(50.0), 2), Line({0, 6}, {0, 0})};
  const std::vector<Refusal> cases = {
      {"B as long as the line", 2, kSquare, -1, {1, 0.2}, 1, 10, "오버컷 폭이 너무 큽니다."},
      {"B longer than the line, undercut: the same text", 6, kEll, -1, {5, 5.5}, 0.3, 5.5, "오버컷 폭이 너무 큽니다."},
      // A = 7 > 2B: the circle about (3, -4) stays below y = 0.
      {"A above 2B", 2, kSquare, -1, {1, 0.2}, 7, 3, "교점을 산출할 수 없습니다."},
      // The undercut's circle on a convex corner lies beyond the inner parallel: center (3, 4).
      {"undercut on a convex corner", 6, kSquare, -1, {1, 0.2}, 1, 3, "교점을 산출할 수 없습니다."},
      // ... and the overcut's on a concave one beyond the outer parallel: center (8.3, 8).
      {"overcut on a concave corner", 2, kEll, -1, {5, 5.5}, 0.3, 3, "교점을 산출할 수 없습니다."},
      {"a rounded corner element at V", 2, kSquare, 0, {2, 0.2}, 1, 3, "라인요소사이에서만 작성할 수 있습니다."},
      {"a chamfer at V", 2, kSquare, 1, {8, 0.2}, 1, 3, "라인요소사이에서만 작성할 수 있습니다."},
      {"B of 0", 2, kSquare, -1, {1, 0.2}, 1, 0, "구성하는 원호를 산출할 수 없습니다."},
      {"A of 0", 2, kSquare, -1, {1, 0.2}, 0, 3, "구성하는 원호를 산출할 수 없습니다."},
      {"negative A", 2, kSquare, -1, {1, 0.2}, -1, 3, "구성하는 원호를 산출할 수 없습니다."},
      // On the 4 x 10 rectangle X = (3 + sqrt 5, 0) lies beyond the bottom line's end (4, 0).
      {"X beyond the far end of the line",
       2,
       {{0, 0}, {4, 0}, {4, 10}, {0, 10}},
       -1,
       {1, 0.2},
       1,
       3,
       "오버컷 폭이 너무 큽니다."},
      // On the 10 x 1.5 rectangle T = (0, 2) lies beyond G's far end (0, 1.5).
      {"T beyond the far end of G",
       2,
       {{0, 0}, {10, 0}, {10, 1.5}, {0, 1.5}},
       -1,
       {1, 0.2},
       1,
       3,
       "오버컷 폭이 너무 큽니다."},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Reset();
    ResetPluginState();
    const SegmentId outline = sim::AddPolygon(c.polygon);
    if (c.corners >= 0) relief::AddCornersEverywhere(outline, c.corners, 1.0);
    const std::vector<FigureRecord> before = relief::ListingOf(outline);
    sim::ClearCallLog();

    EXPECT_FALSE(Build(c.pattern, outline, c.pick, c.a, c.b, 0.1));
    const std::vector<std::string> errors = relief::Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], c.message);
    EXPECT_TRUE(relief::Texts(sim::TranscriptKind::Message).empty());
    relief::ExpectOutline(outline, before);
    EXPECT_EQ(relief::LiveAnnotationCount(), 0);
    EXPECT_FALSE(Marked(outline));
    EXPECT_EQ(Relief().shapeMemory.shapeRef.elementId, -1);
    EXPECT_EQ(Relief().shapeMemory.cornerId, -1);
    for (const sim::CallRecord& call : sim::CallLog()) {
      EXPECT_NE(call.operation, "OrvFigChangeCorner") << "a refused build changed a corner element";
    }
    ExpectSound();
  }

  // The neighbour at the corner an arc: refused, although the other neighbour is a line.
  for (const bool overcut : {true, false}) {
    sim::Reset();
    ResetPluginState();
    const SegmentId outline = sim::AddFigure(arcTop, true);
    ASSERT_NE(outline, -1);
    const std::vector<FigureRecord> before = relief::ListingOf(outline);
    EXPECT_FALSE(Build(overcut ? 2 : 6, outline, {10.2, 5}, 1, 3, 0.0));
    ASSERT_EQ(relief::Errors().size(), 1u);
    EXPECT_EQ(relief::Errors()[0], "라인요소사이에서만 작성할 수 있습니다.");
    relief::ExpectOutline(outline, before);
    // A picked arc is no line to build on.
    sim::Reset();
    ResetPluginState();
    const SegmentId again = sim::AddFigure(arcTop, true);
    EXPECT_FALSE(Build(overcut ? 2 : 6, again, {5, 1 + std::sqrt(50.0)}, 1, 3, 0.0));
    ASSERT_EQ(relief::Errors().size(), 1u);
    EXPECT_EQ(relief::Errors()[0], "직선요소를 선택하셔야 합니다.");
    relief::ExpectOutline(again, before);
    ExpectSound();
  }
}

enum class Phase { Create, ChangeA, ChangeB, ChangeC };

// What the drawing holds after the refusal.
enum class Left {
  AsBefore,        // the outline, annotations, marking (and shape memory) exactly as before
  Open,            // the outline cut open part-way through the rebuild
  ClosedUnmarked,  // the relief built and closed, not (fully) annotated, not marked
  ClosedBare,      // value change: the relief closed, its annotations gone
  Built,           // the step succeeded all the same
};

// The four reliefs the failures are reached on.
enum class Scene { SquareStart, SquareEnd, EllStart, EllEnd };

struct SceneSetup {
  int pattern;
  const std::vector<Point2>* polygon;
  Point2 pick;
  double a, b;
};

SceneSetup SetupOf(Scene scene) {
  switch (scene) {
    case Scene::SquareStart:
      return {2, &kSquare, {2, 0.2}, 1, 3};
    case Scene::SquareEnd:
      return {2, &kSquare, {8, 0.2}, 1, 3};
    case Scene::EllStart:
      return {6, &kEll, {5, 5.5}, 0.3, 0.75};
    case Scene::EllEnd:
      return {6, &kEll, {5.5, 5}, 0.3, 0.75};
  }
  return {};
}

using enum Scene;
using enum Phase;
using enum Left;

struct FailureCase {
  const char* message;  // the last error line ("" for none)
  Scene scene;
  Phase phase;
  const char* operation;  // the host call made to fail ...
  int nth;                // ... the nth time it is called in the step
  const char* after;      // counted from the first call of this operation, when given
  Left left;
  double c = 0.1;
  int corners = -1;              // corner elements at every vertex but the relief's: 0 rounded, 1 chamfered
  const char* notice = nullptr;  // a prompt-line notice expected as well
};

const FailureCase kCases[] = {
    // Reading the corner.
    {"형상의 요소정보를 확인할 수 없습니다.(21)", SquareStart, Create, "OrvFigGetFigure", 1, nullptr, AsBefore},
    {"형상의 요소정보를 확인할 수 없습니다.(21)", SquareStart, Create, "OrvElmGetSegment", 1, nullptr, AsBefore},
    {"형상의 요소정보를 확인할 수 없습니다.(21)", SquareStart, Create, "OrvSgmGetElementCount", 1, nullptr, AsBefore},
    {"형상의 요소정보를 확인할 수 없습니다.(21)", SquareStart, Create, "OrvSgmGetTailElementId", 1, nullptr, AsBefore},
    {"형상의 요소정보를 확인할 수 없습니다.(21)", SquareStart, Create, "OrvFigGetFigure", 2, nullptr, AsBefore},
    {"형상의 요소정보를 확인할 수 없습니다.(21)", SquareEnd, Create, "OrvFigGetFigure", 3, nullptr, AsBefore},
    {"형상의 요소정보를 확인할 수 없습니다.(22)", SquareStart, Create, "OrvFigGetFigure2", 1, nullptr, AsBefore},
    // The listing is read once (the in/out test reads no listing of its own); the line's
    // neighbours are looked up in it by the line's order.
    {"형상의 요소정보를 확인할 수 없습니다.(22)", SquareEnd, Create, "OrvElmGetElementOrder", 3, nullptr, AsBefore},
    {"선속성을 참조할 수 없습니다.(21)", SquareStart, Create, "OrvFigGetLineType", 1, nullptr, AsBefore},
    {"선속성을 참조할 수 없습니다.(22)", SquareStart, Create, "OrvFigGetLineType2", 1, nullptr, AsBefore},
    {"레이어를 참조할 수 없습니다.(21)", SquareStart, Create, "OrvSgmGetLayer", 1, nullptr, AsBefore},
    // The relief circle and its cut.
    {"구성하는 원호를 산출할 수 없습니다.", SquareStart, Create, "OrvAriTanCir2Lins", 1, nullptr, AsBefore},
    {"교점을 산출할 수 없습니다.", EllStart, Create, "OrvAriItsLinArc", 1, nullptr, AsBefore},
    // The element beyond the neighbour.
    {"형상의 요소정보를 확인할 수 없습니다.(201)", SquareStart, Create, "OrvElmGetSegment", 1, "OrvAriItsLinArc",
     AsBefore},
    {"형상의 요소정보를 확인할 수 없습니다.(201)", SquareStart, Create, "OrvFigIsClosed", 2, "OrvAriItsLinArc",
     AsBefore},
    {"형상의 요소정보를 확인할 수 없습니다.(201)", SquareStart, Create, "OrvFigGetFigure", 1, "OrvAriItsLinArc",
     AsBefore},
    {"형상의 요소정보를 확인할 수 없습니다.(202)", SquareEnd, Create, "OrvSgmGetElementCount", 3, "OrvAriItsLinArc",
     AsBefore},
    {"형상의 요소정보를 확인할 수 없습니다.(202)", EllEnd, Create, "OrvFigGetFigure", 1, "OrvAriItsLinArc", AsBefore},
    // A corner element beyond the neighbour that the host will not make plain: a notice, and the build goes on.
    {"", SquareStart, Create, "OrvFigChangeCorner", 1, nullptr, Built, 0.1, 0, "코너를 원호로 변경할 수 없습니다.(12)"},
    {"", SquareStart, Create, "OrvFigChangeCorner", 1, nullptr, Built, 0.1, 1, "모따기요소를 변경할 수 없습니다.(12)"},
    {"", SquareEnd, Create, "OrvFigChangeCorner", 1, nullptr, Built, 0.1, 0, "코너를 원호로 변경할 수 없습니다.(22)"},
    {"", SquareEnd, Create, "OrvFigChangeCorner", 1, nullptr, Built, 0.1, 1, "모따기요소를 변경할 수 없습니다.(22)"},
    // Reshaping the outline.
    {"도형을 분할할 수 없습니다.(31)", SquareStart, Create, "OrvFigDivide", 1, nullptr, AsBefore},
    {"도형을 분할할 수 없습니다.(32)", EllEnd, Create, "OrvFigDivide", 1, nullptr, AsBefore},
    {"형상의 요소정보를 확인할 수 없습니다.(32)", SquareStart, Create, "OrvSgmGetHeadElementId", 1, "OrvFigDivide",
     Open},
    {"형상의 요소정보를 확인할 수 없습니다.(32)", SquareEnd, Create, "OrvFigGetFigure2", 1, "OrvFigDivide", Open},
    {"요소를 삭제할 수 없습니다.(32)", SquareStart, Create, "OrvElmDeleteElement", 1, nullptr, Open},
    {"요소를 삭제할 수 없습니다.(33)", SquareEnd, Create, "OrvElmDeleteElement", 1, nullptr, Open},
    {"형상의 요소정보를 확인할 수 없습니다.(34)", SquareStart, Create, "OrvFigGetFigure2", 1, "OrvElmDeleteElement",
     Open},
    {"형상의 요소정보를 확인할 수 없습니다.(34)", EllEnd, Create, "OrvFigGetFigure2", 1, "OrvElmDeleteElement", Open},
    {"직선요소를 수정할 수 없습니다.(35)", SquareStart, Create, "OrvFigAmendFigure", 1, nullptr, Open},
    {"직선요소를 수정할 수 없습니다.(35)", EllEnd, Create, "OrvFigGetFigure", 1, "OrvElmDeleteElement", Open},
    {"요소를 작성할 수 없습니다.(31)", SquareStart, Create, "OrvFigCreateFigure", 1, nullptr, Open},
    {"요소를 작성할 수 없습니다.(31)", SquareStart, Create, "OrvSgmCreateSegment", 1, nullptr, Open},
    {"레이어를 변경할 수 없습니다.", SquareStart, Create, "OrvSgmChangeLayer", 1, nullptr, Open},
    {"도형을 결합할 수 없습니다.(10)", EllStart, Create, "OrvFigConcat", 1, nullptr, Open},
    {"도형을 폐도형화할 수 없습니다.", SquareStart, Create, "OrvFigSetClosed", 1, nullptr, Open},
    // The end corner and the annotations: the relief stays built, unmarked unless the step goes on.
    {"", SquareStart, Create, "OrvFigAddCorner", 1, nullptr, Built, 0.1, -1, "코너를 작성할 수 없습니다."},
    {"", SquareStart, Create, "OrvSgmCreateSegment", 2, nullptr, ClosedUnmarked},
    {"치수작성에러01.", SquareStart, Create, "OrvDimCreateLineLength", 1, nullptr, ClosedUnmarked},
    {"치수작성에러02", SquareStart, Create, "OrvDimCreateRadius", 1, nullptr, Built},
    {"치수작성에러03", SquareStart, Create, "OrvCmtCreateLeader", 1, nullptr, ClosedUnmarked, 0.0},
    {"치수작성에러04", EllStart, Create, "OrvDimCreateRadius", 2, nullptr, Built, 0.05},
    {"코너치수 참조불가", SquareStart, Create, "OrvFigGetFigure", 1, "OrvFigAddCorner", ClosedUnmarked},

    // Value change: before anything is changed.
    {"선속성을 참조할 수 없습니다.", SquareStart, ChangeA, "OrvFigGetLineType2", 1, nullptr, AsBefore},
    {"레이어를 참조할 수 없습니다.", SquareStart, ChangeC, "OrvSgmGetLayer", 1, nullptr, AsBefore},
    {"레이어를 참조할 수 없습니다.", EllEnd, ChangeB, "OrvElmGetSegment", 1, nullptr, AsBefore},
    {"직선의 교점을 산출할 수 없습니다.", SquareEnd, ChangeA, "OrvAriItsLinLin", 1, nullptr, AsBefore},
    {"구성하는 원호를 산출할 수 없습니다.", EllStart, ChangeB, "OrvAriTanCir2Lins", 1, nullptr, AsBefore},
    {"교점을 산출할 수 없습니다.", SquareStart, ChangeA, "OrvAriItsLinArc", 1, nullptr, AsBefore},
    // ... and after the old annotations and end corner are gone (three annotation deletions first).
    {"요소를 삭제할 수 없습니다.(11)", SquareStart, ChangeA, "OrvElmDeleteElement", 4, nullptr, ClosedBare},
    {"직선요소를 수정할 수 없습니다.(12)", SquareStart, ChangeB, "OrvFigAmendFigure", 1, nullptr, Open},
    {"직선요소를 수정할 수 없습니다.(12)", EllEnd, ChangeA, "OrvFigGetFigure", 1, "OrvElmDeleteElement", Open},
    {"직선요소를 수정할 수 없습니다.(13)", SquareEnd, ChangeB, "OrvFigAmendFigure", 2, nullptr, Open},
    {"요소를 작성할 수 없습니다.(13)", SquareStart, ChangeA, "OrvFigCreateFigure", 1, nullptr, Open},
    {"레이어를 변경할 수 없습니다.", EllStart, ChangeB, "OrvSgmChangeLayer", 1, nullptr, Open},
    {"도형을 결합할 수 없습니다.(11)", SquareStart, ChangeA, "OrvFigConcat", 1, nullptr, Open},
    {"도형을 결합할 수 없습니다.(12)", SquareEnd, ChangeA, "OrvFigConcat", 1, nullptr, Open},
    {"도형을 결합할 수 없습니다.(13)", EllStart, ChangeA, "OrvFigConcat", 1, nullptr, Open},
    {"도형을 결합할 수 없습니다.(14)", EllEnd, ChangeA, "OrvFigConcat", 1, nullptr, Open},
    {"도형을 결합할 수 없습니다.(15)", SquareStart, ChangeB, "OrvFigConcat", 1, nullptr, Open},
    {"도형을 결합할 수 없습니다.(16)", SquareEnd, ChangeB, "OrvFigConcat", 1, nullptr, Open},
    {"도형을 결합할 수 없습니다.(17)", EllStart, ChangeB, "OrvFigConcat", 1, nullptr, Open},
    {"도형을 결합할 수 없습니다.(18)", EllEnd, ChangeB, "OrvFigConcat", 1, nullptr, Open},
    {"도형을 폐도형화할 수 없습니다.", SquareEnd, ChangeA, "OrvFigSetClosed", 1, nullptr, Open},
    {"", SquareStart, ChangeA, "OrvSgmCreateSegment", 2, nullptr, ClosedBare},
    {"치수작성에러01.", SquareStart, ChangeB, "OrvDimCreateLineLength", 1, nullptr, ClosedBare},
    {"", SquareStart, ChangeA, "OrvFigAddCorner", 1, nullptr, Built},
    // A change of C: only the end corner and its annotation.
    {"치수작성에러03", SquareStart, ChangeC, "OrvCmtCreateLeader", 1, nullptr, ClosedBare},
    {"코너치수 참조불가", SquareEnd, ChangeC, "OrvFigGetFigure", 1, "OrvFigAddCorner", ClosedBare, 0.0},
    // A corner the host will not add: said on the prompt line, the relief as it was, C not taken.
    {"", EllStart, ChangeC, "OrvFigAddCorner", 1, nullptr, AsBefore, 0.0, -1, "코너를 작성할 수 없습니다."},
};

// The drawing and the command up to the step that is to fail: the first step waiting for the
// pick, or the relief built and its dimension picked, the value step waiting for the key-in.
// Returns the outline.
SegmentId Arrange(const FailureCase& c) {
  sim::Reset();
  ResetPluginState();
  const SceneSetup s = SetupOf(c.scene);
  const SegmentId outline = sim::AddPolygon(*s.polygon);
  if (c.corners >= 0) {
    // Every vertex but the relief's: the one the pick is nearest to.
    sim::QuietCalls quiet;
    const std::vector<ElementId> lines = relief::ChainOf(outline);
    const size_t n = lines.size();
    const size_t skip = c.scene == Scene::SquareStart ? n - 1 : 0;  // line i ends at vertex i + 1
    for (size_t i = 0; i < n; ++i) {
      if (i == skip) continue;
      EXPECT_NE(OrvFigAddCorner(lines[i], lines[(i + 1) % n], c.corners, 1.0), -1);
    }
  }
  relief::UseSettings(s.pattern, s.a, s.b, c.c);
  relief::StartCommand();
  if (c.phase != Phase::Create) {
    sim::Pick(s.pick);
    EXPECT_TRUE(sim::IsRunning()) << "the relief was not built";
    const int parameter = c.phase == Phase::ChangeA ? 1 : c.phase == Phase::ChangeB ? 2 : 3;
    relief::PickDimension(parameter);
  }
  sim::ClearCallLog();
  return outline;
}

// The step itself: the pick of the line, or a value typed for A (twice as much), B (two thirds)
// or C. True when the command went on: to the change step after a build, back to it after a
// value.
bool Act(const FailureCase& c) {
  const SceneSetup s = SetupOf(c.scene);
  switch (c.phase) {
    case Phase::Create:
      sim::Pick(s.pick);
      return sim::IsRunning();
    case Phase::ChangeA:
      return relief::TypeValue(relief::TypedNumber(2 * s.a));
    case Phase::ChangeB:
      return relief::TypeValue(relief::TypedNumber(s.b * 2 / 3));
    case Phase::ChangeC:
      return relief::TypeValue(relief::TypedNumber(c.c > 0 ? 0.0 : 0.2));
  }
  return false;
}

class CornerFailureRow : public PluginTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CornerFailureRow, ReportsTheHostRefusalAndLeavesTheDrawingAsFarAsItGot) {
  {
    const FailureCase& c = GetParam();
    SCOPED_TRACE(std::string(c.operation) + " #" + std::to_string(c.nth) +
                 (c.after ? std::string(" after ") + c.after : "") + ": " + c.message);
    const int nth = failure_table::CallToFail(c, [&] {
      Arrange(c);
      Act(c);
    });
    const SegmentId outline = Arrange(c);
    const std::vector<FigureRecord> before = relief::ListingOf(outline);
    const int annotationsBefore = relief::LiveAnnotationCount();
    const bool markedBefore = Marked(outline);
    const ShapeMemory memoryBefore = Relief().shapeMemory;
    const size_t errorsBefore = relief::Errors().size();
    sim::FailCall(c.operation, nth);
    const bool result = Act(c);
    failure_table::ExpectInjected();

    EXPECT_EQ(result, c.left == Left::Built);
    failure_table::ExpectReported(errorsBefore, c.message, c.notice);

    const double radius = c.phase == Phase::ChangeB ? SetupOf(c.scene).b * 2 / 3 : SetupOf(c.scene).b;
    switch (c.left) {
      case Left::AsBefore:
        relief::ExpectOutline(outline, before);
        EXPECT_EQ(relief::LiveAnnotationCount(), annotationsBefore);
        EXPECT_EQ(Marked(outline), markedBefore);
        if (c.phase != Phase::Create) {
          EXPECT_TRUE(SameMemory(Relief().shapeMemory, memoryBefore));
        }
        break;
      case Left::Open:
        EXPECT_FALSE(relief::IsClosed(outline));
        break;
      case Left::ClosedUnmarked:
        EXPECT_TRUE(relief::IsClosed(outline));
        EXPECT_TRUE(HasArcOf(relief::ListingOf(outline), radius));
        EXPECT_FALSE(Marked(outline));
        EXPECT_LT(relief::LiveAnnotationCount(), 3);
        break;
      case Left::ClosedBare:
        EXPECT_TRUE(relief::IsClosed(outline));
        EXPECT_TRUE(HasArcOf(relief::ListingOf(outline), radius));
        EXPECT_LT(relief::LiveAnnotationCount(), 3);
        break;
      case Left::Built:
        EXPECT_TRUE(relief::IsClosed(outline));
        EXPECT_TRUE(HasArcOf(relief::ListingOf(outline), radius));
        EXPECT_TRUE(Marked(outline));
        break;
    }
    // Whatever was left, it is a drawing the host can stand behind.
    ExpectSound();
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, CornerFailureRow, ::testing::ValuesIn(kCases), failure_table::RowName<FailureCase>);

}  // namespace
