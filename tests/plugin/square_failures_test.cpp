// Every message a host failure can cause while a square notch is built or reshaped, reached by
// making one host call fail: the message, the false result and what the drawing holds then.
// Nothing is undone: a failure leaves the outline as far as it had been changed.
#include <string>
#include <vector>

#include "annotate/shape_marking.h"
#include "plugin/failure_table.h"
#include "plugin/plugin_fixture.h"
#include "plugin/relief_support.h"
#include "shapes/square_pattern.h"

namespace {

using relief::Line;

class SquareFailuresTest : public PluginTest {};

// The overcut's builder called on the plug-in's run: A = 2, B = 3 on the bottom line.
bool BuildSquare(Point2 pick, SegmentId outline) {
  ReliefRun& run = ReliefAt(pick, relief::ChainOf(outline)[0], outline, 1);
  run.parameters = ReliefParameters{2.0, 3.0, 0.0};
  return CreateSquareOvercut(run);
}

using failure_table::Marked;

double ShownValue(ElementId dimension) {
  const sim::Element* e = relief::Annotation(dimension);
  return e ? sim::AnnotationValue(*e) : -1.0;
}

struct BuildFailure {
  const char* operation;
  int nth;
  bool atStart;
  const char* message;  // nullptr: none
  // Afterwards:
  bool closed;
  int elements;  // in the outline's chain
  int annotations;
  bool remembered;  // the notch's lines are in the shape memory
};
const BuildFailure kBuildFailures[] = {
    {"OrvFigGetFigure", 1, true, "형상의 요소정보를 확인할 수 없습니다.(1)", true, 4, 0, false},
    {"OrvElmGetSegment", 1, true, "형상의 요소정보를 확인할 수 없습니다.(1)", true, 4, 0, false},
    {"OrvSgmGetElementCount", 1, true, "형상의 요소정보를 확인할 수 없습니다.(1)", true, 4, 0, false},
    {"OrvFigGetFigure", 2, true, "형상의 요소정보를 확인할 수 없습니다.(1)", true, 4, 0, false},
    {"OrvFigGetFigure", 3, true, "형상의 요소정보를 확인할 수 없습니다.(1)", true, 4, 0, false},
    // One listing read, the line and its neighbours looked up in it by the line's order.
    {"OrvFigGetFigure2", 1, true, "형상의 요소정보를 확인할 수 없습니다.(2)", true, 4, 0, false},
    {"OrvElmGetElementOrder", 2, true, "형상의 요소정보를 확인할 수 없습니다.(2)", true, 4, 0, false},
    {"OrvElmGetElementOrder", 3, true, "형상의 요소정보를 확인할 수 없습니다.(2)", true, 4, 0, false},
    {"OrvFigGetLineType", 1, true, "선속성을 참조할 수 없습니다.", true, 4, 0, false},
    {"OrvFigGetLineType2", 1, true, "선속성을 참조할 수 없습니다.", true, 4, 0, false},
    {"OrvSgmGetLayer", 1, true, "레이어를 참조할 수 없습니다.", true, 4, 0, false},
    {"OrvFigDivide", 1, true, "도형을 분할할 수 없습니다.(31)", true, 4, 0, false},
    {"OrvFigDivide", 1, false, "도형을 분할할 수 없습니다.(32)", true, 4, 0, false},
    // Divided at G and open, the piece still there.
    {"OrvSgmGetHeadElementId", 3, true, "형상의 요소정보를 확인할 수 없습니다.(32)", false, 5, 0, false},
    {"OrvElmDeleteElement", 1, true, "요소를 삭제할 수 없습니다.(32)", false, 5, 0, false},
    {"OrvElmDeleteElement", 1, false, "요소를 삭제할 수 없습니다.(33)", false, 5, 0, false},
    // The piece deleted, the notch not joined.
    {"OrvSgmGetTailElementId", 4, true, "형상의 요소정보를 확인할 수 없습니다.(34)", false, 4, 0, false},
    {"OrvSgmGetHeadElementId", 3, false, "형상의 요소정보를 확인할 수 없습니다.(34)", false, 4, 0, false},
    {"OrvSgmCreateSegment", 1, true, "요소를 작성할 수 없습니다.(31)", false, 4, 0, false},
    {"OrvFigCreateFigure", 1, true, "요소를 작성할 수 없습니다.(31)", false, 4, 0, false},
    {"OrvFigInsertFigure", 1, true, "요소를 삽입할 수 없습니다.(31)", false, 4, 0, false},
    {"OrvFigInsertFigure", 2, true, "요소를 삽입할 수 없습니다.(32)", false, 4, 0, false},
    {"OrvSgmChangeLayer", 1, true, "레이어를 변경할 수 없습니다.", false, 4, 0, false},
    {"OrvFigConcat", 1, true, "도형을 결합할 수 없습니다.(19)", false, 4, 0, false},
    // Joined but open.
    {"OrvFigSetClosed", 1, true, "도형을 폐도형화할 수 없습니다.", false, 7, 0, false},
    // Built and remembered, without its full set of dimensions and unmarked.
    {"OrvSgmCreateSegment", 2, true, nullptr, true, 7, 0, true},
    {"OrvDimCreateLineLength", 1, true, "치수작성에러01.", true, 7, 0, true},
    {"OrvSgmCreateSegment", 3, true, nullptr, true, 7, 1, true},
    {"OrvDimCreateLineLength", 2, true, "치수작성에러01.", true, 7, 1, true},
};

// The call numbers count from the start of the build on the plain rectangle: the listing of the
// segment is read three times for the picked line's own and neighbouring records, then a fourth
// time whole; with a start pick the tail is looked up for the previous element, the piece and
// the new tail.
class SquareBuildFailure : public PluginTest, public ::testing::WithParamInterface<BuildFailure> {};

TEST_P(SquareBuildFailure, LeavesTheOutlineAsFarAsItWasChanged) {
  {
    const BuildFailure& c = GetParam();
    SCOPED_TRACE(std::string(c.operation) + " #" + std::to_string(c.nth) + (c.atStart ? " at the start" : " at the end"));
    sim::Reset();
    ResetPluginState();
    const SegmentId outline = relief::AddRectangle();
    sim::FailCall(c.operation, c.nth);
    EXPECT_FALSE(BuildSquare(c.atStart ? Point2{1, 0.1} : Point2{9, 0.1}, outline));
    failure_table::ExpectReported(0, c.message ? c.message : "", nullptr);
    EXPECT_EQ(relief::IsClosed(outline), c.closed);
    EXPECT_EQ(relief::ChainOf(outline).size(), static_cast<size_t>(c.elements));
    EXPECT_EQ(relief::LiveAnnotationCount(), c.annotations);
    EXPECT_FALSE(Marked(outline));
    EXPECT_EQ(Relief().shapeMemory.shapeRef.elementId != -1, c.remembered);
    if (c.elements == 4 && c.closed) {
      relief::ExpectOutline(outline, {Line({0, 0}, {10, 0}), Line({10, 0}, {10, 6}), Line({10, 6}, {0, 6}),
                                      Line({0, 6}, {0, 0})});
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, SquareBuildFailure, ::testing::ValuesIn(kBuildFailures), failure_table::RowName<BuildFailure>);

// A corner element at the vertex that the host will not make plain: the notice on the prompt
// line, and nothing is cut (the corner would go with the piece under the notch and leave the
// outline open).
TEST_F(SquareFailuresTest, ARefusedCornerConversionCutsNothing) {
  for (const int cornerType : {0, 1}) {
    for (const bool atStart : {true, false}) {
      SCOPED_TRACE(std::string(cornerType == 0 ? "rounded" : "chamfered") + (atStart ? ", at the start" : ", at the end"));
      sim::Reset();
      ResetPluginState();
      const SegmentId outline = relief::AddRectangle();
      relief::AddCornersEverywhere(outline, cornerType, 1.0);
      const std::vector<FigureRecord> before = relief::ListingOf(outline);
      sim::FailCall("OrvFigChangeCorner", 1);
      EXPECT_FALSE(BuildSquare(atStart ? Point2{2, 0.1} : Point2{8, 0.1}, outline));
      const char* const notices[2][2] = {{"코너를 원호로 변경할 수 없습니다.(12)", "코너를 원호로 변경할 수 없습니다.(11)"},
                                         {"모따기요소를 변경할 수 없습니다.(12)", "모따기요소를 변경할 수 없습니다.(11)"}};
      EXPECT_EQ(relief::Texts(sim::TranscriptKind::Message), std::vector<std::string>{notices[cornerType][atStart]});
      EXPECT_TRUE(relief::Errors().empty());
      relief::ExpectOutline(outline, before);
      EXPECT_EQ(relief::LiveAnnotationCount(), 0);
    }
  }
}

// Value changes, typed into the value step: the host refuses one amend, read or dimension move.
// The amends made before it stay, later ones are not made, and the step waits for another value.
// A refused amend of a line puts back the lines amended before it, so that the closed outline is
// never broken between two of them; once the lines stand, a refused dimension leaves them moved.
struct ValueChangeFailure {
  const char* operation;
  int nth;
  bool atStart;
  int parameter;
  const char* message;
  std::vector<FigureRecord> outline;  // own records in chain order, from the notch's first leg
  double shownA, shownB;
  const char* after = nullptr;  // the calls are counted from the key-in
};

std::vector<ValueChangeFailure> ValueChangeFailures() {
  const FigureRecord right = Line({10, 0}, {10, 6});
  const FigureRecord top = Line({10, 6}, {0, 6});
  const FigureRecord left = Line({0, 6}, {0, 0});
  // Built at the start: (0,0) -> (0,-2) -> (3,-2) -> (3,0); A = 5 moves the parallel to y = -5,
  // B = 4 moves leg 2 to x = 4. Built at the end: (7,0) -> (7,-2) -> (10,-2) -> (10,0); B = 4
  // moves leg 1 to x = 6.
  const FigureRecord leg1 = Line({0, 0}, {0, -2}), leg1A = Line({0, 0}, {0, -5});
  const FigureRecord parallel = Line({0, -2}, {3, -2}), parallelA = Line({0, -5}, {3, -5}), parallelB = Line({0, -2}, {4, -2});
  const FigureRecord leg2 = Line({3, -2}, {3, 0}), leg2A = Line({3, -5}, {3, 0}), leg2B = Line({4, -2}, {4, 0});
  const FigureRecord rest = Line({3, 0}, {10, 0}), restB = Line({4, 0}, {10, 0});
  const FigureRecord endLeg1 = Line({7, 0}, {7, -2}), endLeg1B = Line({6, 0}, {6, -2});
  const FigureRecord endParallel = Line({7, -2}, {10, -2}), endParallelB = Line({6, -2}, {10, -2});
  const FigureRecord endLeg2 = Line({10, -2}, {10, 0});
  const FigureRecord endRest = Line({0, 0}, {7, 0}), endRestB = Line({0, 0}, {6, 0});
  // The value step reads the picked dimension before the change: the change's own reads of a
  // dimension are the second and third.
  return {
      {"OrvFigAmendFigure", 1, true, 1, "직선요소를 수정할 수 없습니다.(11)", {leg1, parallel, leg2, rest, right, top, left}, 2, 3},
      {"OrvFigAmendFigure", 2, true, 1, "직선요소를 수정할 수 없습니다.(12)", {leg1, parallel, leg2, rest, right, top, left}, 2, 3},
      {"OrvFigAmendFigure", 3, true, 1, "직선요소를 수정할 수 없습니다.(13)", {leg1, parallel, leg2, rest, right, top, left}, 2, 3},
      {"OrvDimGetDimension", 2, true, 1, "치수요소를 참조할 수 없습니다.", {leg1A, parallelA, leg2A, rest, right, top, left}, 2, 3},
      {"OrvDimAmendDimension", 1, true, 1, "치수요소를 수정할 수 없습니다.(01)", {leg1A, parallelA, leg2A, rest, right, top, left}, 2, 3},
      {"OrvDimGetDimension", 3, true, 1, "치수요소를 참조할 수 없습니다.", {leg1A, parallelA, leg2A, rest, right, top, left}, 5, 3},
      {"OrvDimAmendDimension", 2, true, 1, "치수요소를 수정할 수 없습니다.(02)", {leg1A, parallelA, leg2A, rest, right, top, left}, 5, 3},
      {"OrvFigAmendFigure", 1, true, 2, "직선요소를 수정할 수 없습니다.(23)", {leg1, parallel, leg2, rest, right, top, left}, 2, 3},
      {"OrvFigAmendFigure", 2, true, 2, "직선요소를 수정할 수 없습니다.(24)", {leg1, parallel, leg2, rest, right, top, left}, 2, 3},
      {"OrvFigAmendFigure", 3, true, 2, "직선요소를 수정할 수 없습니다.(25)", {leg1, parallel, leg2, rest, right, top, left}, 2, 3},
      {"OrvFigGetFigure", 1, true, 2, "직선요소를 수정할 수 없습니다.(25)", {leg1, parallel, leg2, rest, right, top, left}, 2, 3},
      {"OrvDimAmendDimension", 2, true, 2, "치수요소를 수정할 수 없습니다.(02)", {leg1, parallelB, leg2B, restB, right, top, left}, 2, 3},
      {"OrvFigAmendFigure", 1, false, 2, "직선요소를 수정할 수 없습니다.(33)",
       {endLeg1, endParallel, endLeg2, right, top, left, endRest}, 2, 3},
      {"OrvFigAmendFigure", 2, false, 2, "직선요소를 수정할 수 없습니다.(34)",
       {endLeg1, endParallel, endLeg2, right, top, left, endRest}, 2, 3},
      {"OrvFigAmendFigure", 3, false, 2, "직선요소를 수정할 수 없습니다.(35)",
       {endLeg1, endParallel, endLeg2, right, top, left, endRest}, 2, 3},
      {"OrvDimGetDimension", 3, false, 2, "치수요소를 참조할 수 없습니다.",
       {endLeg1B, endParallelB, endLeg2, right, top, left, endRestB}, 2, 3},
  };
}

// The notch built through the command at the row's end of the bottom line and the row's
// dimension picked: the value step waits for the key-in. Returns the outline.
SegmentId Arrange(const ValueChangeFailure& c) {
  sim::Reset();
  ResetPluginState();
  const SegmentId outline = relief::AddRectangle();
  EXPECT_TRUE(relief::BuildByPick(3, 2.0, 3.0, 0.0, c.atStart ? Point2{1, 0.1} : Point2{9, 0.1}));
  relief::PickDimension(c.parameter);
  sim::ClearCallLog();
  return outline;
}

// The step itself: A typed as 5 or B as 4. True when the value step took it.
bool Act(const ValueChangeFailure& c) {
  return relief::TypeValue(c.parameter == 1 ? u"5" : u"4");
}

class SquareValueChangeFailure : public PluginTest, public ::testing::WithParamInterface<ValueChangeFailure> {};

TEST_P(SquareValueChangeFailure, LeavesTheOutlineWhole) {
  {
    const ValueChangeFailure& c = GetParam();
    SCOPED_TRACE(std::string(c.operation) + " #" + std::to_string(c.nth) + ", parameter " + std::to_string(c.parameter) +
                 (c.atStart ? " at the start" : " at the end") + ": " + c.message);
    const int nth = failure_table::CallToFail(c, [&] {
      Arrange(c);
      Act(c);
    });
    const SegmentId outline = Arrange(c);
    const std::vector<ElementId> chain = relief::ChainOf(outline);
    sim::FailCall(c.operation, nth);
    EXPECT_FALSE(Act(c));
    failure_table::ExpectInjected();
    failure_table::ExpectReported(0, c.message, nullptr);
    EXPECT_EQ(relief::ChainOf(outline), chain);

    // Own records round the chain, starting at the notch's first leg.
    std::vector<FigureRecord> own;
    {
      sim::QuietCalls quiet;
      for (const ElementId id : chain) {
        FigureRecord record{};
        const ElementRef ref{1, id};
        OrvFigGetFigure(&ref, &record);
        own.push_back(record);
      }
    }
    size_t first = 0;
    while (first < chain.size() && chain[first] != Relief().shapeMemory.shapeRef.elementId) ++first;
    ASSERT_LT(first, chain.size());
    ASSERT_EQ(own.size(), c.outline.size());
    for (size_t i = 0; i < own.size(); ++i) {
      EXPECT_TRUE(relief::SameRecord(own[(first + i) % own.size()], c.outline[i]))
          << "element " << i << ": " << relief::Text(own[(first + i) % own.size()]) << ", expected "
          << relief::Text(c.outline[i]);
    }
    EXPECT_NEAR(ShownValue(DimensionOf(Relief().dimensions, kParamProtrude)), c.shownA, 1e-6);
    EXPECT_NEAR(ShownValue(DimensionOf(Relief().dimensions, kParamWidth)), c.shownB, 1e-6);
    // Whatever was left, it is a drawing the host can stand behind.
    ExpectSound();
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, SquareValueChangeFailure, ::testing::ValuesIn(ValueChangeFailures()),
                         failure_table::RowName<ValueChangeFailure>);

}  // namespace
