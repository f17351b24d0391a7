// Every host refusal an arc relief or its value change can meet, reached by fault injection:
// the message it prints, what the command does next, and what the drawing holds afterwards.
#include <algorithm>
#include <string>
#include <vector>

#include "annotate/shape_marking.h"
#include "plugin/failure_table.h"
#include "plugin/plugin_fixture.h"
#include "plugin/relief_support.h"

namespace {

class ArcFailuresTest : public PluginTest {};

enum class Phase { Create, ChangeA, ChangeB, ChangeC };

// What the drawing holds after the refusal.
enum class Left {
  AsBefore,       // the outline and the annotations exactly as before the step
  Open,           // the outline cut open part-way through the rebuild
  ClosedUnmarked, // the relief built and closed, but not (fully) annotated and not marked
  ClosedBare,     // value change: the relief closed, its annotations deleted
};

struct FailureCase {
  const char* message;  // the last error line ("" for none)
  int pattern;
  bool atStart;
  Phase phase;
  const char* operation;  // the host call made to fail ...
  int nth;                // ... the nth time it is called in the step
  const char* after;      // counted from the first call of this operation, when given
  Left left;
  int corners = -1;  // corner elements everywhere: -1 none, 0 rounded, 1 chamfered
  double c = 0.1;
  const char* notice = nullptr;  // a prompt-line notice expected as well
};

const FailureCase kCases[] = {
    // Reading the corner.
    {"형상의 요소정보를 확인할 수 없습니다.(21)", 1, true, Phase::Create, "OrvFigGetFigure", 1, nullptr, Left::AsBefore},
    {"형상의 요소정보를 확인할 수 없습니다.(21)", 1, true, Phase::Create, "OrvElmGetSegment", 1, nullptr, Left::AsBefore},
    {"형상의 요소정보를 확인할 수 없습니다.(21)", 1, true, Phase::Create, "OrvSgmGetElementCount", 1, nullptr, Left::AsBefore},
    {"형상의 요소정보를 확인할 수 없습니다.(21)", 1, true, Phase::Create, "OrvSgmGetTailElementId", 1, nullptr, Left::AsBefore},
    {"형상의 요소정보를 확인할 수 없습니다.(21)", 1, true, Phase::Create, "OrvFigGetFigure", 2, nullptr, Left::AsBefore},
    {"형상의 요소정보를 확인할 수 없습니다.(22)", 1, true, Phase::Create, "OrvFigGetFigure2", 1, nullptr, Left::AsBefore},
    // The in/out test reads no listing of its own: no read is left after OrvSgmGetLayer to refuse.
    {"선속성을 참조할 수 없습니다.(21)", 1, true, Phase::Create, "OrvFigGetLineType", 1, nullptr, Left::AsBefore},
    {"선속성을 참조할 수 없습니다.(22)", 1, true, Phase::Create, "OrvFigGetLineType2", 1, nullptr, Left::AsBefore},
    {"레이어를 참조할 수 없습니다.(21)", 1, true, Phase::Create, "OrvSgmGetLayer", 1, nullptr, Left::AsBefore},
    // The arc.
    {"구성하는 원호를 산출할 수 없습니다.", 5, true, Phase::Create, "OrvAriTanCirPntLin", 1, nullptr, Left::AsBefore},
    {"교점을 산출할 수 없습니다.", 5, true, Phase::Create, "OrvAriItsLinArc", 1, nullptr, Left::AsBefore},
    // Reshaping the outline.
    {"도형을 분할할 수 없습니다.(31)", 1, true, Phase::Create, "OrvFigDivide", 1, nullptr, Left::AsBefore},
    {"도형을 분할할 수 없습니다.(32)", 1, false, Phase::Create, "OrvFigDivide", 1, nullptr, Left::AsBefore},
    {"형상의 요소정보를 확인할 수 없습니다.(32)", 1, true, Phase::Create, "OrvSgmGetHeadElementId", 1, "OrvFigDivide", Left::Open},
    {"형상의 요소정보를 확인할 수 없습니다.(34)", 1, true, Phase::Create, "OrvFigGetFigure2", 1, "OrvElmDeleteElement", Left::Open},
    {"형상의 요소정보를 확인할 수 없습니다.(34)", 1, false, Phase::Create, "OrvFigGetFigure2", 1, "OrvElmDeleteElement", Left::Open},
    {"요소를 삭제할 수 없습니다.(32)", 1, true, Phase::Create, "OrvElmDeleteElement", 1, nullptr, Left::Open},
    {"요소를 삭제할 수 없습니다.(33)", 1, false, Phase::Create, "OrvElmDeleteElement", 1, nullptr, Left::Open},
    {"요소를 작성할 수 없습니다.(31)", 1, true, Phase::Create, "OrvFigCreateFigure", 1, nullptr, Left::Open},
    {"요소를 작성할 수 없습니다.(31)", 1, true, Phase::Create, "OrvSgmCreateSegment", 1, nullptr, Left::Open},
    {"레이어를 변경할 수 없습니다.", 1, true, Phase::Create, "OrvSgmChangeLayer", 1, nullptr, Left::Open},
    {"도형을 결합할 수 없습니다.(1)", 1, true, Phase::Create, "OrvFigConcat", 1, nullptr, Left::Open},
    {"도형을 폐도형화할 수 없습니다.", 1, true, Phase::Create, "OrvFigSetClosed", 1, nullptr, Left::Open},
    // Annotations: the relief stays built but unmarked.
    {"", 1, true, Phase::Create, "OrvSgmCreateSegment", 2, nullptr, Left::ClosedUnmarked},
    {"치수작성에러01.", 1, true, Phase::Create, "OrvDimCreateLineLength", 1, nullptr, Left::ClosedUnmarked},
    {"치수작성에러03", 1, true, Phase::Create, "OrvCmtCreateLeader", 1, nullptr, Left::ClosedUnmarked, -1, 0.0},
    {"코너치수 참조불가", 1, true, Phase::Create, "OrvFigGetFigure", 1, "OrvFigAddCorner", Left::ClosedUnmarked},
    // A corner element at V that the host will not turn into a plain one: the notice, and nothing
    // is cut (the corner would go with the piece under the relief and leave the outline open).
    {"", 1, true, Phase::Create, "OrvFigChangeCorner", 1, nullptr, Left::AsBefore, 0, 0.1,
     "코너를 원호로 변경할 수 없습니다.(11)"},
    {"", 5, false, Phase::Create, "OrvFigChangeCorner", 1, nullptr, Left::AsBefore, 0, 0.1,
     "코너를 원호로 변경할 수 없습니다.(12)"},
    {"", 1, true, Phase::Create, "OrvFigChangeCorner", 1, nullptr, Left::AsBefore, 1, 0.1,
     "모따기요소를 변경할 수 없습니다.(11)"},
    {"", 5, false, Phase::Create, "OrvFigChangeCorner", 1, nullptr, Left::AsBefore, 1, 0.1,
     "모따기요소를 변경할 수 없습니다.(12)"},

    // Value change: before anything is changed.
    {"선속성을 참조할 수 없습니다.", 1, true, Phase::ChangeA, "OrvFigGetLineType2", 1, nullptr, Left::AsBefore},
    {"레이어를 참조할 수 없습니다.", 1, true, Phase::ChangeC, "OrvSgmGetLayer", 1, nullptr, Left::AsBefore},
    {"구성하는 원호를 산출할 수 없습니다.", 1, true, Phase::ChangeA, "OrvAriTanCirPntLin", 1, nullptr, Left::AsBefore},
    {"교점을 산출할 수 없습니다.", 1, false, Phase::ChangeB, "OrvAriItsLinArc", 1, nullptr, Left::AsBefore},
    // ... and after the old annotations and corner are gone (three dimension deletions first).
    {"요소를 삭제할 수 없습니다.(11)", 1, true, Phase::ChangeA, "OrvElmDeleteElement", 4, nullptr, Left::ClosedBare},
    {"요소를 삭제할 수 없습니다.(21)", 1, false, Phase::ChangeA, "OrvElmDeleteElement", 4, nullptr, Left::ClosedBare},
    {"직선요소를 수정할 수 없습니다.(12)", 1, true, Phase::ChangeB, "OrvFigAmendFigure", 1, nullptr, Left::Open},
    {"직선요소를 수정할 수 없습니다.(22)", 1, false, Phase::ChangeB, "OrvFigGetFigure", 1, "OrvElmDeleteElement", Left::Open},
    {"요소를 작성할 수 없습니다.(13)", 1, true, Phase::ChangeA, "OrvFigCreateFigure", 1, nullptr, Left::Open},
    {"요소를 작성할 수 없습니다.(23)", 5, false, Phase::ChangeB, "OrvFigCreateFigure", 1, nullptr, Left::Open},
    {"레이어를 변경할 수 없습니다.", 1, true, Phase::ChangeA, "OrvSgmChangeLayer", 1, nullptr, Left::Open},
    {"도형을 결합할 수 없습니다.(2)", 1, true, Phase::ChangeA, "OrvFigConcat", 1, nullptr, Left::Open},
    {"도형을 결합할 수 없습니다.(3)", 1, false, Phase::ChangeA, "OrvFigConcat", 1, nullptr, Left::Open},
    {"도형을 결합할 수 없습니다.(4)", 5, true, Phase::ChangeA, "OrvFigConcat", 1, nullptr, Left::Open},
    {"도형을 결합할 수 없습니다.(5)", 5, false, Phase::ChangeA, "OrvFigConcat", 1, nullptr, Left::Open},
    {"도형을 결합할 수 없습니다.(6)", 1, true, Phase::ChangeB, "OrvFigConcat", 1, nullptr, Left::Open},
    {"도형을 결합할 수 없습니다.(7)", 1, false, Phase::ChangeB, "OrvFigConcat", 1, nullptr, Left::Open},
    {"도형을 결합할 수 없습니다.(8)", 5, true, Phase::ChangeB, "OrvFigConcat", 1, nullptr, Left::Open},
    {"도형을 결합할 수 없습니다.(9)", 5, false, Phase::ChangeB, "OrvFigConcat", 1, nullptr, Left::Open},
    {"도형을 폐도형화할 수 없습니다.", 1, true, Phase::ChangeB, "OrvFigSetClosed", 1, nullptr, Left::Open},
    {"", 1, true, Phase::ChangeA, "OrvSgmCreateSegment", 2, nullptr, Left::ClosedBare},
    {"치수작성에러03", 1, true, Phase::ChangeC, "OrvCmtCreateLeader", 1, nullptr, Left::ClosedBare},
};

Point2 PickFor(const FailureCase& c) { return c.atStart ? Point2{1.5, 0.1} : Point2{8.5, 0.1}; }

// The drawing and the command up to the step that is to fail. Returns the outline.
SegmentId Arrange(const FailureCase& c) {
  sim::Reset();
  ResetPluginState();
  relief::UseSettings(c.pattern, 1.0, 3.0, c.c);
  const SegmentId outline = relief::AddRectangle();
  if (c.corners >= 0) relief::AddCornersEverywhere(outline, c.corners, 1.0);
  relief::StartCommand();
  if (c.phase != Phase::Create) {
    sim::Pick(PickFor(c));
    EXPECT_TRUE(sim::IsRunning());
    const int parameter = c.phase == Phase::ChangeA ? 1 : c.phase == Phase::ChangeB ? 2 : 3;
    relief::PickDimension(parameter);
  }
  sim::ClearCallLog();
  return outline;
}

void Act(const FailureCase& c) {
  switch (c.phase) {
    case Phase::Create:
      sim::Pick(PickFor(c));
      break;
    case Phase::ChangeA:
      sim::KeyIn(u"2");
      break;
    case Phase::ChangeB:
      sim::KeyIn(u"5");
      break;
    case Phase::ChangeC:
      sim::KeyIn(u"0");
      break;
  }
}

bool HasArcOf(const std::vector<FigureRecord>& listing, double radius) {
  for (const FigureRecord& r : listing) {
    if (r.kind == kKindArc && relief::Near(r.arc.radius, radius)) return true;
  }
  return false;
}

class ArcFailureRow : public PluginTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ArcFailureRow, ReportsTheHostRefusalAndLeavesTheDrawingAsFarAsItGot) {
  {
    const FailureCase& c = GetParam();
    SCOPED_TRACE(std::string(c.operation) + " #" + std::to_string(c.nth) + (c.after ? std::string(" after ") + c.after : "") +
                 ": " + c.message);
    const int nth = failure_table::CallToFail(c, [&] {
      Arrange(c);
      Act(c);
    });
    const SegmentId outline = Arrange(c);
    const std::vector<FigureRecord> before = relief::ListingOf(outline);
    const int annotationsBefore = relief::LiveAnnotationCount();
    const bool markedBefore = failure_table::Marked(outline);
    const size_t errorsBefore = relief::Errors().size();
    sim::FailCall(c.operation, nth);
    Act(c);

    failure_table::ExpectInjected();
    failure_table::ExpectReported(errorsBefore, c.message, c.notice);
    // A failed build ends the run; a failed value change keeps the value step for another value.
    EXPECT_EQ(sim::IsRunning(), c.phase != Phase::Create);
    if (c.phase != Phase::Create) {
      EXPECT_EQ(relief::Texts(sim::TranscriptKind::Prompt).back(), "변경수치 입력 :");
    }

    switch (c.left) {
      case Left::AsBefore:
        relief::ExpectOutline(outline, before);
        EXPECT_EQ(relief::LiveAnnotationCount(), annotationsBefore);
        EXPECT_EQ(failure_table::Marked(outline), markedBefore);
        break;
      case Left::Open:
        EXPECT_FALSE(relief::IsClosed(outline));
        break;
      case Left::ClosedUnmarked:
        EXPECT_TRUE(relief::IsClosed(outline));
        EXPECT_TRUE(HasArcOf(relief::ListingOf(outline), 3.0));
        EXPECT_FALSE(failure_table::Marked(outline));
        EXPECT_LT(relief::LiveAnnotationCount(), 3);
        break;
      case Left::ClosedBare:
        EXPECT_TRUE(relief::IsClosed(outline));
        EXPECT_TRUE(HasArcOf(relief::ListingOf(outline), 3.0));
        EXPECT_LT(relief::LiveAnnotationCount(), 3);
        break;
    }
    // Whatever was left, it is a drawing the host can stand behind.
    ExpectSound();
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, ArcFailureRow, ::testing::ValuesIn(kCases), failure_table::RowName<FailureCase>);

}  // namespace
