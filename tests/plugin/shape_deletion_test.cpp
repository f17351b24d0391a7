// The delete step driven by the simulated host: picks on marked outlines, the two records, and
// every failure message a host failure can cause.
#include "annotate/shape_deletion.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "annotate/shape_marking.h"
#include "command/plugin_state.h"
#include "host/orv_lib.h"
#include "outline_compare.h"
#include "plugin_fixture.h"
#include "plugin/relief_support.h"

namespace {

using namespace outline;

// A plug-in whose command starts in the delete step.
uint8_t ORVAPI TestInit(void) { return 0; }
int32_t ORVAPI TestEnd(void) { return 0; }

// Registers the delete step's own ready function and passes the host's arg4 on untouched. The
// registration call counts as successful only with a positive result, which becomes 0 here; zero
// or a negative result becomes -1, and Start() accepts nothing but 0 from the load.
int32_t ORVAPI DeleteStepStartup(void*, void*, void*, void* arg4) {
  return OrvCtlRegisterOrvLib2(DeletePickReady, TestInit, TestEnd, arg4) > 0 ? 0 : -1;
}

// For fault injection: the same step, but the fault is armed only once the host has accepted
// the pick, so that the calls of the compare function are not counted.
struct PendingFault {
  // Name of the host function to fail, spelled as in kFaultRows.
  std::string operation;
  int nth = 0;
};
// Filled by the test after the command has started and emptied by ArmingCompare once it arms the
// fault. An empty value after the pick is therefore the proof that the pick was accepted.
std::optional<PendingFault> pendingFault;

// The real filter runs first and the fault is armed after it, so the filter's own calls of, say,
// OrvSgmGetAttribute do not use up the count. Resetting the optional makes the arming happen once,
// even if the host offers further candidates for the same pick.
int32_t ORVAPI ArmingCompare(ElementId candidate) {
  const int32_t accepted = IsMarkedShapeElement(candidate);
  if (accepted == 1 && pendingFault) {
    sim::FailCall(pendingFault->operation, pendingFault->nth);
    pendingFault.reset();
  }
  return accepted;
}

// DeletePickReady has to run first: ArmingCompare must be the last compare function set, or the
// fault would not be armed. The rest of the step stays the real one.
int32_t ORVAPI ArmingReady(void* reserved, Point2* hostPoint) {
  DeletePickReady(reserved, hostPoint);
  OrvEvtSetCompareFunction(ArmingCompare);
  return 0;
}

int32_t ORVAPI ArmingStartup(void*, void*, void*, void* arg4) {
  return OrvCtlRegisterOrvLib2(ArmingReady, TestInit, TestEnd, arg4) > 0 ? 0 : -1;
}

// Keeps the order of the transcript. Tests compare the whole vector, so a missing message, an
// extra one or two in the wrong order all fail.
std::vector<std::string> Errors() {
  std::vector<std::string> out;
  for (const auto& entry : sim::Transcript()) {
    if (entry.kind == sim::TranscriptKind::Error) out.push_back(entry.text);
  }
  return out;
}

// Counts over the whole transcript, not since the last pick. A refused pick shows as an unchanged
// number: 1 after the first accepted pick and still 1 after a pick that the filter turned away.
int EventsDelivered() {
  int n = 0;
  for (const auto& entry : sim::Transcript()) n += entry.kind == sim::TranscriptKind::Event ? 1 : 0;
  return n;
}

// Searches from the end for the newest event and gives -1 if there was none. In these tests 3 goes
// with a step that waits for another pick and 0 with one that has ended. A refused pick adds no
// event, so the code of the earlier one is returned again.
int32_t LastCode() {
  for (auto it = sim::Transcript().rbegin(); it != sim::Transcript().rend(); ++it) {
    if (it->kind == sim::TranscriptKind::Event) return it->code;
  }
  return -1;
}

// Also false for a segment that does not exist, so a false result alone does not show that the
// outline survived. The tests compare the outline as well.
bool HasAttributes(SegmentId segment) {
  const sim::Segment* s = sim::FindSegment(segment);
  return s && !s->attributes.empty();
}

class DeleteStepTest : public PluginTest {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    // The variable is global and outlives a test, so a fault left over from a test that stopped
    // before its pick must not reach the next one.
    pendingFault.reset();
  }
  // Each drawing is made before this call. The function returns void because the ASSERT macros
  // leave it with a plain return.
  static void Start() {
    ASSERT_EQ(sim::LoadPlugin(DeleteStepStartup), 0);
    ASSERT_TRUE(sim::StartCommand());
  }
};

TEST_F(DeleteStepTest, RemovesThePickedReliefAndStaysForTheNextPick) {
  const HandRelief r = PerpendicularNotch();
  // A second outline without the tag, placed at x 20 to 30 so that the pick at (25,6) can only
  // mean this one.
  const SegmentId untagged = sim::AddFigure(Polygon({{20, 0}, {30, 0}, {30, 6}, {20, 6}}), true);
  Start();
  bool prompted = false;
  for (const auto& entry : sim::Transcript()) {
    prompted |= entry.kind == sim::TranscriptKind::Prompt && entry.text == "삭제형상(오버컷ㆍ언더컷형상) 지시 :";
  }
  EXPECT_TRUE(prompted);

  sim::Pick({25, 6});  // the untagged outline cannot be picked
  EXPECT_EQ(EventsDelivered(), 0);

  sim::Pick({5, 6});
  EXPECT_EQ(EventsDelivered(), 1);
  EXPECT_EQ(LastCode(), 3);
  EXPECT_TRUE(sim::IsRunning());
  EXPECT_TRUE(SameOutline(r.plain, Take(r.segment)));
  EXPECT_FALSE(HasAttributes(r.segment));
  EXPECT_TRUE(Errors().empty());
  ExpectSound();
  // The pick memory still names the segment after the relief and its attributes are gone.
  EXPECT_EQ(Relief().pick.segmentId, r.segment);

  sim::Pick({5, 6});  // its tag is gone with the relief
  // Still 1: the deletion took the tag away, so the filter refuses the same point that it accepted
  // before.
  EXPECT_EQ(EventsDelivered(), 1);

  sim::EndButton();
  EXPECT_EQ(LastCode(), 0);
  EXPECT_FALSE(sim::IsRunning());
  EXPECT_TRUE(SameOutline(Closed(Polygon({{20, 0}, {30, 0}, {30, 6}, {20, 6}})), Take(untagged)));
}

// The outline carries both records at once. Taking the undercut record would put the line
// (0,0)-(10,0) back for the first element; getting the plain outline shows that the element list
// was used. The attributes of both records must be gone afterwards, since HasAttributes looks at
// the whole set.
TEST_F(DeleteStepTest, ShapeRecordIsTakenBeforeTheUndercutRecord) {
  const HandRelief r = LineThenArc(10);
  MarkUndercut(r.segment, r.chain[0], 15.0, {0, 0}, {10, 0});
  Start();
  sim::Pick({5, 6});
  EXPECT_EQ(LastCode(), 3);
  EXPECT_TRUE(SameOutline(r.plain, Take(r.segment)));
  EXPECT_FALSE(HasAttributes(r.segment));
  ExpectSound();
}

TEST_F(DeleteStepTest, ElementListBeyondNineIdsIsTakenWhole) {
  // The bottom edge in 30 collinear pieces; the 28 in the middle are the relief.
  std::vector<FigureRecord> records;
  // Piece i runs from i/3 to (i+1)/3, so piece 0 ends at 1/3 and piece 29 runs from 29/3 to 10.
  for (int i = 0; i < 30; ++i) records.push_back(Line({i / 3.0, 0}, {(i + 1) / 3.0, 0}));
  records.push_back(Line({10, 0}, {10, 6}));
  records.push_back(Line({10, 6}, {0, 6}));
  records.push_back(Line({0, 6}, {0, 0}));
  const SegmentId seg = sim::AddFigure(records, true);
  const std::vector<ElementId> c = Chain(seg);
  // The range is half open: chain positions 1 to 28 are listed, and pieces 0 and 29 stay as the
  // neighbours to be joined into one bottom edge. A reader that stopped early would leave some of
  // the middle pieces behind.
  MarkShapeElements(seg, {c.begin() + 1, c.begin() + 29});
  Start();
  sim::Pick({5, 6});
  EXPECT_EQ(LastCode(), 3);
  EXPECT_TRUE(SameOutline(Closed(Rectangle()), Take(seg)));
  ExpectSound();
}

TEST_F(DeleteStepTest, ListThatIsNotOneRunLeavesEverythingAndWaits) {
  const HandRelief r = PerpendicularNotch();
  const SegmentId other = sim::AddFigure(Polygon({{20, 0}, {30, 0}, {30, 6}}), true);
  // Three ways for a list not to be one run: an id from another segment, an id that no element
  // has, and two elements of the right outline with chain[1] missing between them.
  const std::vector<ElementId> lists[] = {{r.chain[1], Chain(other)[0]}, {r.chain[1], 9999}, {r.chain[0], r.chain[2]}};
  const Outline before = Take(r.segment);
  Start();
  // One command run serves all three lists because the step keeps waiting after each refusal. The
  // list is rewritten before each pick, and the outline is compared only at the end, so damage
  // from any round would show.
  for (const auto& list : lists) {
    MarkShapeElements(r.segment, list);
    sim::Pick({5, 6});
    EXPECT_EQ(LastCode(), 3);
  }
  EXPECT_TRUE(sim::IsRunning());
  EXPECT_TRUE(Errors().empty());
  EXPECT_TRUE(SameOutline(before, Take(r.segment)));
  EXPECT_TRUE(HasAttributes(r.segment));
}

TEST_F(DeleteStepTest, ReliefThatCannotBeRejoinedEndsTheStepAndKeepsItsRecord) {
  // Without the slanted line (10,0)-(11,5) its neighbours are the line y = 0 and an arc about
  // (8,5) with radius 3. The centre is 5 away from that line, more than the radius, so the two
  // never meet and there is no corner to restore.
  const HandRelief r = Build({Line({0, 0}, {10, 0}), Line({10, 0}, {11, 5}), Arc({8, 5}, {11, 5}, {8, 8}, 3, kArcCounterClockwise),
                              Line({8, 8}, {0, 8}), Line({0, 8}, {0, 0})},
                             {1}, {});
  const Outline before = Take(r.segment);
  Start();
  sim::Pick({5, 8});
  EXPECT_EQ(LastCode(), 0);
  // The specific message comes first and the general one of the step second.
  EXPECT_EQ(Errors(),
            (std::vector<std::string>{"형상을 복원할 수 없습니다.(105)", "요소삭제를 진행할 수 없습니다.(1)"}));
  EXPECT_TRUE(SameOutline(before, Take(r.segment)));
  EXPECT_TRUE(HasAttributes(r.segment));
  ExpectSound();
}

// This outline has the angle undercut's record, so the line comes back from the stored values and
// not by joining the neighbours of removed elements.
TEST_F(DeleteStepTest, AngleUndercutGivesBackTheReplacedLine) {
  const HandUndercut u = TiltedBottom();
  Start();
  sim::Pick({5, 6});
  EXPECT_EQ(LastCode(), 3);
  EXPECT_TRUE(SameOutline(u.plain, Take(u.segment)));
  EXPECT_FALSE(HasAttributes(u.segment));
  EXPECT_TRUE(Errors().empty());
  ExpectSound();
}

TEST_F(DeleteStepTest, MissingUndercutAttributeIsReported) {
  for (int32_t missing : {attrUndercutElement, attrUndercutAngle, attrUndercutStartX, attrUndercutStartY,
                          attrUndercutEndX, attrUndercutEndY}) {
    SCOPED_TRACE(missing);
    // All six rounds share one test, so the simulator and the plug-in state are cleared by hand.
    // Otherwise the messages of earlier rounds would add up and the exact comparison below would
    // fail.
    sim::Reset();
    ResetPluginState();
    const HandUndercut u = TiltedBottom();
    // Erased directly in the simulated drawing, with the segment id as index, so the other
    // attributes stay and the tag still lets the pick through.
    sim::host().drawing.segments[static_cast<size_t>(u.segment)].attributes.erase(missing);
    const Outline before = Take(u.segment);
    Start();
    sim::Pick({5, 6});
    EXPECT_EQ(LastCode(), 0);
    EXPECT_EQ(Errors(), std::vector<std::string>{"AppData정보를 확인할 수 없습니다."});
    EXPECT_TRUE(SameOutline(before, Take(u.segment)));
  }
}

// --- Round trips: a relief built by the plug-in and deleted again -----------------------------

// The element of the segment whose line runs through the point.
ElementId ElementAt(SegmentId segment, Point2 p) {
  // The outline's records and the chain of ids are walked side by side: chain[i] is taken as the
  // id of records[i].
  const Outline o = Take(segment);
  const std::vector<ElementId> chain = Chain(segment);
  for (size_t i = 0; i < chain.size(); ++i) {
    const FigureRecord& r = o.records[i];
    if (r.kind != kKindLine) continue;
    const double dx = r.line.end.x - r.line.start.x;
    const double dy = r.line.end.y - r.line.start.y;
    // Position along the line as a fraction of its length, from the dot product. For the point
    // (1,0) on (0,0)-(10,0) it is 10 / 100 = 0.1.
    const double t = ((p.x - r.line.start.x) * dx + (p.y - r.line.start.y) * dy) / (dx * dx + dy * dy);
    // Distance from the endless line: the cross product divided by the line's length.
    const double off = std::fabs((p.x - r.line.start.x) * dy - (p.y - r.line.start.y) * dx) / std::hypot(dx, dy);
    // The ends are left out, because at a corner two lines would both fit and the answer would
    // depend on the chain's order.
    if (t > 0 && t < 1 && off < 1e-9) return chain[i];
  }
  return -1;
}

struct ArcRoundTrip {
  const char* name;
  std::vector<Point2> polygon;
  Point2 pick;  // on the picked line, near the corner
  // Chooses the first argument of BuildByPick: 1 if true, 5 if false.
  bool overcut;
  // Passed to BuildByPick as they stand. A c above 0 makes the relief add two elements to the
  // outline instead of one.
  double a, b, c;
};

// The rectangle (0,0)-(10,6) and an L whose corner (4,4) is concave, both counter-clockwise.
const std::vector<Point2> kRectangle = {{0, 0}, {10, 0}, {10, 6}, {0, 6}};
const std::vector<Point2> kEll = {{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 8}, {0, 8}};

class ArcRoundTripTest : public DeleteStepTest, public ::testing::WithParamInterface<ArcRoundTrip> {};

// Runs two commands on one drawing: the first builds the relief, the second deletes it. The same
// point serves both picks, since the deletion's filter asks for the tag of the whole segment and
// not for a certain element.
TEST_P(ArcRoundTripTest, DeletingTheReliefGivesBackTheOutline) {
  const ArcRoundTrip& rt = GetParam();
  const SegmentId seg = sim::AddFigure(Polygon(rt.polygon), true);
  const Outline original = Take(seg);
  const ElementId line = ElementAt(seg, rt.pick);
  ASSERT_NE(line, -1);
  // Built through the command, whose end takes the temporary dimensions away.
  ASSERT_TRUE(relief::BuildByPick(rt.overcut ? 1 : 5, rt.a, rt.b, rt.c, rt.pick)) << ::testing::PrintToString(Errors());
  // Makes sure the command took the line that the case means and not the other one at the corner.
  ASSERT_EQ(Relief().pick.elementId, line);
  ExpectSound();
  sim::EndButton();
  ASSERT_FALSE(sim::IsRunning());
  EXPECT_EQ(relief::LiveAnnotationCount(), 0);
  // Without this check a build that changed nothing would let the comparison after the deletion
  // pass for no reason.
  ASSERT_FALSE(SameOutline(original, Take(seg)));
  ASSERT_EQ(Take(seg).records.size(), original.records.size() + (rt.c > 0 ? 2 : 1));

  Start();
  sim::Pick(rt.pick);
  EXPECT_EQ(LastCode(), 3);
  EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
  EXPECT_TRUE(SameOutline(original, Take(seg)));
  EXPECT_FALSE(HasAttributes(seg));
  ExpectSound();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArcRoundTripTest,
    ::testing::Values(ArcRoundTrip{"RectangleOvercutAtTheStart", kRectangle, {1, 0}, true, 1, 3, 0},
                      ArcRoundTrip{"RectangleUndercutAtTheStart", kRectangle, {1, 0}, false, 1, 3, 0.5},
                      ArcRoundTrip{"RectangleOvercutAtTheEnd", kRectangle, {9, 0}, true, 1, 3, 0.5},
                      ArcRoundTrip{"RectangleUndercutAtTheEnd", kRectangle, {9, 0}, false, 0.5, 2, 0},
                      ArcRoundTrip{"RectangleOvercutUpTheSide", kRectangle, {10, 5}, true, 1, 2, 0.3},
                      ArcRoundTrip{"EllConcaveOvercutAtTheEnd", kEll, {5, 4}, true, 0.5, 1.5, 0},
                      ArcRoundTrip{"EllConcaveUndercutAtTheEnd", kEll, {5, 4}, false, 0.5, 1.5, 0.3},
                      ArcRoundTrip{"EllConcaveOvercutAtTheStart", kEll, {4, 5}, true, 0.5, 1.5, 0.3},
                      ArcRoundTrip{"EllConcaveUndercutAtTheStart", kEll, {4, 5}, false, 0.5, 1.5, 0},
                      ArcRoundTrip{"EllConvexOvercut", kEll, {9, 4}, true, 1, 2, 0.5},
                      ArcRoundTrip{"EllConvexUndercut", kEll, {4, 7}, false, 1, 2, 0}),
    [](const ::testing::TestParamInfo<ArcRoundTrip>& param) { return std::string(param.param.name); });

// --- Every failure message a host failure can cause -----------------------------------------

struct Drawing {
  // Stays -1 until one of the functions below has built its figure.
  SegmentId segment = -1;
  Point2 pick{};
};

// These functions add their figure to the simulator at the moment of the call. The table therefore
// holds pointers to them and not finished drawings, which the reset before each row would wipe
// out.
Drawing Notch() { return {PerpendicularNotch().segment, {5, 6}}; }
Drawing Collinear() { return {CollinearNotch().segment, {5, 6}}; }
Drawing RoundCornerNotch() { return {NotchAfterRoundCorner().segment, {5, 6}}; }
Drawing ChamferNotch() { return {NotchAfterChamfer().segment, {5, 6}}; }
Drawing RoundCornerRelief() { return {ReliefAfterRoundCorner().segment, {5, 6}}; }
Drawing LineArc() { return {LineThenArc(10).segment, {5, 6}}; }
Drawing ArcLine() { return {ArcThenLine().segment, {5, 6}}; }
// The deletion's host failures start from a simple outline (the crossing arcs are not one).
Drawing Arcs() { return {ArcsShortOfTheirCrossing().segment, {4, -1}}; }
Drawing Tilted() { return {TiltedBottom().segment, {5, 6}}; }
Drawing TiltedArc() { return {TiltedToArc().segment, {5, 6}}; }

struct FaultRow {
  Drawing (*drawing)();
  const char* operation;
  int nth;  // counted from the moment the pick is accepted
  // The complete list in order. An empty one means that the failure is silent and the step goes on
  // waiting.
  std::vector<std::string> errors;
  bool unchanged;  // refused before the drawing was touched
};

// Closes the message list when removing listed elements fails; kRestoreFailed does the same for
// the angle undercut. A record that cannot be read gives its AppData message alone.
const char* const kRemovalFailed = "요소삭제를 진행할 수 없습니다.(1)";
const char* const kRestoreFailed = "요소삭제를 진행할 수 없습니다.(2)";

const FaultRow kFaultRows[] = {
    // Reading the record and the neighbours.
    {Notch, "OrvSgmGetAttribute", 1, {"AppData정보를 확인할 수 없습니다."}, true},
    {Notch, "OrvElmGetSegment", 1, {}, true},
    {Notch, "OrvFigGetFigure", 1, {kRemovalFailed}, true},
    // Both neighbours from one listing read, each looked up in it by its order.
    {Notch, "OrvFigGetFigure2", 1, {kRemovalFailed}, true},
    {Notch, "OrvElmGetElementOrder", 2, {kRemovalFailed}, true},
    // Two lines.
    {Notch, "OrvAriItsLinLin", 1, {"교차점이 많습니다(1).", kRemovalFailed}, true},
    {Notch, "OrvFigAmendFigure", 1, {"직선요소를 수정할 수 없습니다.(9)", kRemovalFailed}, false},
    {Notch, "OrvFigAmendFigure", 2, {"직선요소를 수정할 수 없습니다.(10)", kRemovalFailed}, false},
    {Notch, "OrvFigSetClosed", 1, {"결합할 수 없습니다(11).", kRemovalFailed}, false},
    {Collinear, "OrvFigAmendFigure", 1, {"직선요소를 수정할 수 없습니다.(1)", kRemovalFailed}, false},
    {Collinear, "OrvFigSetClosed", 1, {"결합할 수 없습니다(2).", kRemovalFailed}, false},
    {RoundCornerNotch, "OrvFigSetClosed", 1, {"결합할 수 없습니다(1).", kRemovalFailed}, false},
    {RoundCornerNotch, "OrvFigChangeCorner", 1, {"형상을 복원할 수 없습니다.(5)", kRemovalFailed}, true},
    // A corner element as a neighbour.
    {ChamferNotch, "OrvFigChangeCorner", 1, {"형상을 복원할 수 없습니다.(5)", kRemovalFailed}, true},
    {RoundCornerRelief, "OrvFigGetFigure", 3, {kRemovalFailed}, true},
    // A line and an arc, either way round, and two arcs.
    {LineArc, "OrvAriItsLinArc", 1, {"형상을 복원할 수 없습니다.(105)", kRemovalFailed}, true},
    {LineArc, "OrvFigAmendFigure", 1, {"직선요소를 수정할 수 없습니다.(101)", kRemovalFailed}, false},
    {LineArc, "OrvFigAmendFigure", 2, {"원호요소를 수정할 수 없습니다.(102)", kRemovalFailed}, false},
    {LineArc, "OrvFigSetClosed", 1, {"결합할 수 없습니다(103).", kRemovalFailed}, false},
    {ArcLine, "OrvAriItsLinArc", 1, {"형상을 복원할 수 없습니다.(205)", kRemovalFailed}, true},
    {ArcLine, "OrvFigAmendFigure", 1, {"직선요소를 수정할 수 없습니다.(201)", kRemovalFailed}, false},
    {ArcLine, "OrvFigAmendFigure", 2, {"원호요소를 수정할 수 없습니다.(202)", kRemovalFailed}, false},
    {ArcLine, "OrvFigSetClosed", 1, {"결합할 수 없습니다(203).", kRemovalFailed}, false},
    {Arcs, "OrvAriItsArcArc", 1, {"형상을 복원할 수 없습니다.(305)", kRemovalFailed}, true},
    {Arcs, "OrvFigAmendFigure", 1, {"요소를 수정할 수 없습니다.(301)", kRemovalFailed}, false},
    {Arcs, "OrvFigAmendFigure", 2, {"원호요소를 수정할 수 없습니다.(302)", kRemovalFailed}, false},
    {Arcs, "OrvFigSetClosed", 1, {"결합할 수 없습니다(303).", kRemovalFailed}, false},
    // The angle undercut's record and its restore.
    {Tilted, "OrvSgmGetAttribute", 2, {"AppData정보를 확인할 수 없습니다."}, true},
    {Tilted, "OrvSgmGetAttribute", 7, {"AppData정보를 확인할 수 없습니다."}, true},
    {Tilted, "OrvElmGetSegment", 1, {"형상의 요소정보를 확인할 수 없습니다.(1)", kRestoreFailed}, true},
    {Tilted, "OrvFigGetFigure", 1, {"형상의 요소정보를 확인할 수 없습니다.(1)", kRestoreFailed}, true},
    {Tilted, "OrvFigGetFigure", 2, {"형상의 요소정보를 확인할 수 없습니다.(1)", kRestoreFailed}, true},
    {Tilted, "OrvFigGetFigure", 3, {"형상의 요소정보를 확인할 수 없습니다.(1)", kRestoreFailed}, true},
    {Tilted, "OrvFigGetFigure2", 1, {"형상의 요소정보를 확인할 수 없습니다.(2)", kRestoreFailed}, true},
    {Tilted, "OrvElmGetElementOrder", 3, {"형상의 요소정보를 확인할 수 없습니다.(2)", kRestoreFailed}, true},
    {Tilted, "OrvFigGetFigure", 4, {"형상의 요소정보를 확인할 수 없습니다.(3)", kRestoreFailed}, true},
    {Tilted, "OrvFigGetFigure", 5, {"형상의 요소정보를 확인할 수 없습니다.(3)", kRestoreFailed}, true},
    {Tilted, "OrvElmGetElementOrder", 4, {"형상의 요소정보를 확인할 수 없습니다.(4)", kRestoreFailed}, true},
    {Tilted, "OrvElmGetElementOrder", 5, {"형상의 요소정보를 확인할 수 없습니다.(4)", kRestoreFailed}, true},
    {Tilted, "OrvFigGetLineType", 1, {"선속성을 참조할 수 없습니다.(21)", kRestoreFailed}, true},
    {Tilted, "OrvFigGetLineType2", 1, {"선속성을 참조할 수 없습니다.(22)", kRestoreFailed}, true},
    {Tilted, "OrvSgmGetLayer", 1, {"레이어를 참조할 수 없습니다.(21)", kRestoreFailed}, true},
    {Tilted, "OrvFigAmendFigure", 1, {"직선요소를 수정할 수 없습니다.", kRestoreFailed}, false},
    {Tilted, "OrvFigAmendFigure", 2, {"직선요소를 수정할 수 없습니다.", kRestoreFailed}, false},
    {Tilted, "OrvFigAmendFigure", 3, {"직선요소를 수정할 수 없습니다.", kRestoreFailed}, false},
    {TiltedArc, "OrvFigAmendFigure", 2, {"원호요소를 수정할 수 없습니다.", kRestoreFailed}, false},
};

TEST_F(DeleteStepTest, HostFailuresAreReported) {
  for (const FaultRow& row : kFaultRows) {
    sim::Reset();
    ResetPluginState();
    // Must follow both resets, as the drawing lives in the simulator that they clear.
    const Drawing d = row.drawing();
    SCOPED_TRACE(std::string(row.operation) + " #" + std::to_string(row.nth) + " on segment " +
                 std::to_string(d.segment));
    const Outline before = Take(d.segment);
    ASSERT_EQ(sim::LoadPlugin(ArmingStartup), 0);
    ASSERT_TRUE(sim::StartCommand());
    // Set after the command has started and before the pick, the only moment at which
    // ArmingCompare should find it.
    pendingFault = PendingFault{row.operation, row.nth};
    sim::Pick(d.pick);
    // A fault still pending would be armed by the next row's pick, so this ends the whole table
    // and not just the row.
    ASSERT_FALSE(pendingFault.has_value()) << "the pick was not accepted";
    EXPECT_EQ(Errors(), row.errors);
    // Failures that leave the outline as it was keep the step (only the run's own checks);
    // reported ones end it.
    EXPECT_EQ(LastCode(), row.errors.empty() ? 3 : 0);
    // A false value only skips the comparison, because the step may already have written part of
    // its change; it does not demand that the outline differs. Where nothing was touched, the
    // record must survive too, so that the relief can still be deleted later.
    if (row.unchanged) {
      EXPECT_TRUE(SameOutline(before, Take(d.segment)));
      EXPECT_TRUE(HasAttributes(d.segment));
      ExpectSound();
    }
  }
}

}  // namespace
