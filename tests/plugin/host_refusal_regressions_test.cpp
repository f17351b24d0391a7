// Host refusals that once left a broken or silently opened outline, each at the place it was
// found: a dimension the host keeps while the element under it goes, an amend refused half-way
// through a closed outline, a neighbour read that fails at the seam, a deletion the host refuses.
// After each the drawing is sound, the user is told, and where nothing needed to change nothing
// did.
#include <functional>
#include <string>
#include <vector>

#include "platform/dialog_headless.h"
#include "plugin/angle_support.h"
#include "plugin/outline_compare.h"
#include "plugin/plugin_fixture.h"
#include "plugin/relief_support.h"

namespace {

constexpr int32_t kDeleteButton = 12001;

class HostRefusalTest : public PluginTest {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    platform::ClearDialogActions();
  }
  void TearDown() override {
    platform::ClearDialogActions();
    PluginTest::TearDown();
  }
};

// The outline's own records and closed flag, to tell "unchanged" apart.
struct OutlineState {
  std::vector<ElementId> chain;
  std::vector<FigureRecord> own;
  bool closed = false;
  size_t attributes = 0;
};

OutlineState StateOf(SegmentId segment) {
  OutlineState state;
  const sim::Segment* s = sim::FindSegment(segment);
  if (!s) return state;
  state.chain = s->chain;
  for (ElementId id : s->chain) state.own.push_back(sim::FindElement(id)->own);
  state.closed = s->closed;
  state.attributes = s->attributes.size();
  return state;
}

void ExpectUnchanged(const OutlineState& before, SegmentId segment) {
  const OutlineState after = StateOf(segment);
  EXPECT_EQ(after.chain, before.chain);
  EXPECT_EQ(after.closed, before.closed);
  EXPECT_EQ(after.attributes, before.attributes);
  ASSERT_EQ(after.own.size(), before.own.size());
  for (size_t i = 0; i < after.own.size(); ++i) {
    EXPECT_TRUE(relief::SameRecord(after.own[i], before.own[i]))
        << "element " << after.chain[i] << ": " << relief::Text(after.own[i]) << ", was " << relief::Text(before.own[i]);
  }
}

std::vector<std::string> ErrorsSince(size_t from) {
  const std::vector<std::string> all = relief::Errors();
  return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end());
}

// A value change whose first, second or third dimension deletion the host refuses stops before
// the outline changes: the dimension stays attached to a live element, keeps its id for the end
// of the run, and the arc under it stays.
TEST_F(HostRefusalTest, AValueChangeStopsWhereADimensionCannotBeDeleted) {
  struct Case {
    const char* name;
    int pattern;
    Point2 pick;
    int parameter;
    const char16_t* value;
    int nth;  // of the dimension deletions in the step
    const char* message;
  };
  const Case cases[] = {
      {"arc relief, A, dimension A kept", 1, {1.5, 0.1}, 1, u"2", 1, "요소를 삭제할 수 없습니다.(11)"},
      {"arc relief at the end, B, dimension C kept", 1, {8.5, 0.1}, 2, u"5", 3, "요소를 삭제할 수 없습니다.(21)"},
      {"arc relief, C, dimension C kept", 1, {1.5, 0.1}, 3, u"0.5", 1, "요소를 삭제할 수 없습니다.(11)"},
      {"corner relief, B, dimension B kept", 2, {1.5, 0.1}, 2, u"2.5", 2, "요소를 삭제할 수 없습니다.(11)"},
      {"corner relief, C, dimension C kept", 2, {1.5, 0.1}, 3, u"0", 1, "요소를 삭제할 수 없습니다.(11)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Reset();
    ResetPluginState();
    const SegmentId outline = relief::BuildOnRectangle(c.pattern, 1.0, 3.0, 0.1, c.pick);
    const OutlineState before = StateOf(outline);
    const PluginState& state = ThePluginState();
    const ReliefDimensions dims = state.relief.dimensions;
    const ElementId kept = c.parameter == 3 ? DimensionOf(state.relief.dimensions, kParamCornerR) : dims[c.nth - 1];
    const size_t from = relief::Errors().size();
    sim::PickAnnotation(relief::AnnotationNumber(DimensionOf(dims, c.parameter)));
    sim::FailCall("OrvElmDeleteElement", c.nth);
    sim::KeyIn(c.value);

    EXPECT_EQ(ErrorsSince(from), std::vector<std::string>{c.message});
    ExpectSound();
    ExpectUnchanged(before, outline);
    EXPECT_NE(relief::Annotation(kept), nullptr);
    EXPECT_TRUE(sim::IsRunning());
    // The end of the run takes every temporary dimension away, the kept one too.
    sim::EndButton();
    ExpectSound();
    EXPECT_EQ(relief::LiveAnnotationCount(), 0);
  }
}

// A new relief picked in the change step replaces the shown dimensions; one the host keeps then
// is taken away at the end of the run all the same, not left in the drawing for good.
TEST_F(HostRefusalTest, ADimensionTheHostKeepsForANewReliefGoesAtTheEndOfTheRun) {
  relief::BuildOnRectangle(1, 1.0, 3.0, 0.1, {1.5, 0.1});
  ASSERT_EQ(relief::LiveAnnotationCount(), 3);
  sim::FailCall("OrvElmDeleteElement", 1);  // dimension A of the first relief
  sim::Pick({8.5, 5.9});                    // the top line: a second relief
  ASSERT_TRUE(sim::IsRunning());
  ExpectSound();
  EXPECT_EQ(relief::LiveAnnotationCount(), 4);
  sim::EndButton();
  ExpectSound();
  EXPECT_EQ(relief::LiveAnnotationCount(), 0);
}

// The angle undercut removes a corner element at the moving end, but only once both candidates
// are computed: a candidate the host fails to compute is told, and the outline stays whole.
TEST_F(HostRefusalTest, AnAngleFinishThatFailsAfterTheCornerWentSaysSo) {
  relief::UseSettings(9, 1.0, 3.0, 0.1);
  angle::AddSquare();
  angle::AddCorner(5, 2, 0, 1.0);  // rounded corner between the left side and the bottom line
  relief::StartCommand();
  sim::Pick({2, 0});  // M = S = (0, 0), the corner at M; the pivot (10, 0) is a point
  ASSERT_TRUE(sim::IsRunning());
  const size_t from = relief::Errors().size();
  sim::FailCall("OrvAriItsLinLin", 1);  // the + tilt meeting the left side
  sim::BarePoint({5, -1});
  // Past the corner at M the tilted line meets the side beyond it: that side's message.
  EXPECT_EQ(ErrorsSince(from), std::vector<std::string>{"직선과 직선의 교점을 찾을 수 없습니다.(14)"});
  ExpectSound();
  relief::ExpectPickedOutlineClosed();
  EXPECT_FALSE(sim::IsRunning());
}

// Where the host lists an element in two records, the plug-in cannot find an opaque element's
// record by its own record; a relief at a vertex next to one is refused before the outline is
// cut, not after its piece is gone.
TEST_F(HostRefusalTest, AReliefNextToAnUnreadableNeighbourIsRefusedBeforeTheCut) {
  for (const int pattern : {1, 3}) {
    SCOPED_TRACE("pattern " + std::to_string(pattern));
    sim::Reset();
    ResetPluginState();
    FigureRecord opaque{};
    opaque.kind = 4;
    opaque.arc.start = {10, 0};
    opaque.arc.end = {10, 6};
    const SegmentId outline = sim::AddFigure(
        {relief::Line({0, 0}, {10, 0}), opaque, relief::Line({10, 6}, {0, 6}), relief::Line({0, 6}, {0, 0})}, true);
    ASSERT_NE(outline, -1);
    sim::host().drawing.listOpaqueTwice = true;
    const OutlineState before = StateOf(outline);
    relief::UseSettings(pattern, 1.0, 3.0, 0.0);
    relief::StartCommand();
    sim::Pick({8.5, 0.1});  // near (10, 0), where the opaque element begins
    EXPECT_EQ(relief::Errors(), std::vector<std::string>{"형상의 요소정보를 확인할 수 없습니다.(34)"});
    ExpectSound();
    ExpectUnchanged(before, outline);
  }
}

// A notch so deep that its points lose its width (A = 1e308 off a slanted line) gives lines the
// host refuses; that is found while the outline is whole.
TEST_F(HostRefusalTest, ASquareNotchTooDeepForItsWidthIsRefusedBeforeTheCut) {
  const SegmentId outline = sim::AddPolygon({{0, 0}, {10, 1}, {3, 8}});
  const OutlineState before = StateOf(outline);
  relief::UseSettings(3, 1.0, 3.0, 0.0);
  ASSERT_TRUE(SaveSetting(settingsSubkey, ORV_T("mMainProtrude"), ORV_T("1e308")));
  relief::StartCommand();
  sim::Pick({1.5, 0.15});
  EXPECT_EQ(relief::Errors(), std::vector<std::string>{"요소를 작성할 수 없습니다.(31)"});
  ExpectSound();
  ExpectUnchanged(before, outline);
}

// Found by a random session: the angle undercut's tilted line touches the arc at its pivot end
// short of the chamfer at the arc's far end. Moving the arc's end there would leave the chamfer
// nothing to stand on; the preview refuses it before anything is drawn.
TEST_F(HostRefusalTest, AnAngleUndercutThatWouldUseUpThePivotArcIsRefused) {
  const SegmentId outline = sim::AddFigure(
      {relief::Arc({-39.55726592025298, 35.806807441518345}, {-40.33130751768568, 34.388072550105974},
                   {-37.94533659525334, 35.92356761397967}, 1.616152556743026, kArcCounterClockwise),
       relief::Line({-37.94533659525334, 35.92356761397967}, {-33.14048696516055, 35.08420463362007}),
       relief::Line({-33.14048696516055, 35.08420463362007}, {-35.188934825988824, 28.698008722352842}),
       relief::Line({-35.188934825988824, 28.698008722352842}, {-39.64208102974074, 29.571001039198286}),
       relief::Line({-39.64208102974074, 29.571001039198286}, {-40.33130751768568, 34.388072550105974})},
      true);
  ASSERT_NE(outline, -1);
  {
    sim::QuietCalls quiet;
    ASSERT_NE(OrvFigAddCorner(6, 2, 1, 0.377279477957462), -1);  // the chamfer before the arc
  }
  const OutlineState before = StateOf(outline);
  relief::UseSettings(9, 1.0, 3.0, 0.0);
  relief::StartCommand();
  sim::Pick({-33.904407451130787, 35.217654507232318});  // near the line's end: M = E, V = S on the arc
  sim::BarePoint({-34.736069806960835, 28.006493726792488});
  EXPECT_EQ(relief::Errors(), std::vector<std::string>{"원호와 직선의 접점을 찾을 수 없습니다.(18)"});
  ExpectSound();
  ExpectUnchanged(before, outline);
}

// A relief built on a closed outline, the run ended, and the delete step entered through the
// dialog's delete button. Returns the outline.
SegmentId BuildAndEnterDeleteStep(int pattern, Point2 pick, std::function<SegmentId()> drawing,
                                    std::function<void()> finish = nullptr) {
  relief::UseSettings(pattern, 1.0, 3.0, 0.1);
  const SegmentId outline = drawing();
  relief::StartCommand();
  sim::Pick(pick);
  if (finish) finish();
  if (sim::IsRunning()) sim::EndButton();
  const sim::Segment* s = sim::FindSegment(outline);
  EXPECT_TRUE(s && !s->attributes.empty()) << "no relief";
  platform::QueueDialogAction(platform::DialogAction::Click(kDeleteButton));
  EXPECT_TRUE(sim::StartCommand());
  sim::EndButton();
  EXPECT_TRUE(sim::IsRunning()) << "no delete step";
  return outline;
}

// The delete step keeps a relief whose outline it cannot re-join: a closed outline's neighbour
// that cannot be read is no open end, and a run element the host keeps stops the removal before
// the neighbours move round it.
TEST_F(HostRefusalTest, TheDeleteStepKeepsAReliefItCannotTakeOutWhole) {
  struct Case {
    const char* name;
    int pattern;
    Point2 relief;  // a point on the relief's first element
    const char* operation;
    int nth;
  };
  // With A = 1 and B = 3 at (0, 0): the arc relief's arc about (sqrt 5, 2) of radius 3 runs from
  // (0, 0) below the bottom line to (2 sqrt 5, 0); the corner relief's arc about (3, 2) from (0, 2)
  // round to (3 + sqrt 5, 0); the notch's first leg from (0, 0) to (0, -1).
  const Case cases[] = {
      {"arc relief, the closed flag unread at the seam", 1, {1.0, -0.8}, "OrvFigIsClosed", 1},
      {"arc relief, the element count unread", 1, {1.0, -0.8}, "OrvSgmGetElementCount", 2},
      {"corner relief, its arc kept by the host", 2, {0.5, 0.0}, "OrvElmDeleteElement", 1},
      {"square notch, its last leg kept by the host", 3, {0.0, -0.5}, "OrvElmDeleteElement", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Reset();
    ResetPluginState();
    platform::ClearDialogActions();
    const SegmentId outline = BuildAndEnterDeleteStep(c.pattern, {1.5, 0.1}, relief::AddRectangle);
    const OutlineState before = StateOf(outline);
    const size_t from = relief::Errors().size();
    sim::FailCall(c.operation, c.nth);
    sim::Pick(c.relief);
    ExpectSound();
    const std::vector<std::string> errors = ErrorsSince(from);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(), "요소삭제를 진행할 수 없습니다.(1)");
    EXPECT_NE(StateOf(outline).attributes, 0u) << "the marking went";
    EXPECT_TRUE(relief::IsClosed(outline) || c.nth > 1);
    if (c.nth == 1) ExpectUnchanged(before, outline);
  }
}

// On an open outline a relief may end it; one in its middle whose neighbour cannot be read is
// no end, and the outline is not cut in two.
TEST_F(HostRefusalTest, AReliefInTheMiddleOfAnOpenOutlineIsNoEnd) {
  const SegmentId outline = sim::AddFigure({relief::Line({0, 0}, {4, 0}), relief::Arc({5, 0}, {4, 0}, {6, 0}, 1, 1),
                                            relief::Line({6, 0}, {10, 0}), relief::Line({10, 0}, {10, 6})},
                                           false);
  ASSERT_NE(outline, -1);
  const ElementId arc = relief::ChainOf(outline)[1];
  outline::MarkShapeElements(outline, {arc});
  const OutlineState before = StateOf(outline);
  platform::QueueDialogAction(platform::DialogAction::Click(kDeleteButton));
  relief::StartCommand();
  sim::EndButton();
  ASSERT_TRUE(sim::IsRunning()) << "no delete step";
  const size_t from = relief::Errors().size();
  sim::FailCall("OrvElmGetNextElementId", 1);  // the arc's next element
  sim::Pick({5, 1});
  EXPECT_EQ(ErrorsSince(from), std::vector<std::string>{"요소삭제를 진행할 수 없습니다.(1)"});
  ExpectSound();
  ExpectUnchanged(before, outline);
}

// Taking an angle undercut out amends its neighbours and the tilted line one after the other in
// the closed outline; a refusal puts the ones already amended back.
TEST_F(HostRefusalTest, ARefusedRestoreOfAnAngleUndercutLeavesItAsItWas) {
  for (int nth = 1; nth <= 3; ++nth) {
    SCOPED_TRACE("amend #" + std::to_string(nth));
    sim::Reset();
    ResetPluginState();
    platform::ClearDialogActions();
    const SegmentId outline = BuildAndEnterDeleteStep(9, {1, 0}, angle::AddSquare, [] { sim::BarePoint({5, -1}); });
    const OutlineState before = StateOf(outline);
    const size_t from = relief::Errors().size();
    sim::FailCall("OrvFigAmendFigure", nth);
    sim::Pick({5, -1.3});  // on the tilted line from (0, -10 tan 15) to (10, 0)
    ExpectSound();
    const std::vector<std::string> errors = ErrorsSince(from);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "직선요소를 수정할 수 없습니다.");
    EXPECT_EQ(errors[1], "요소삭제를 진행할 수 없습니다.(2)");
    ExpectUnchanged(before, outline);
  }
}

}  // namespace
