// Putting an angle undercut's tilted line back, on hand-built outlines: the line runs from S to
// E again and the neighbours are pulled back to those points, with corner elements kept sound.
#include <cmath>
#include <string>
#include <vector>

#include "annotate/shape_deletion.h"
#include "command/plugin_state.h"
#include "outline_compare.h"
#include "plugin_fixture.h"

namespace {

using namespace outline;

std::vector<std::string> Errors() {
  std::vector<std::string> out;
  for (const auto& entry : sim::Transcript()) {
    if (entry.kind == sim::TranscriptKind::Error) out.push_back(entry.text);
  }
  return out;
}

// The delete step's pick: on the outline's last element (the left line in these drawings).
void PickOn(const HandUndercut& u, int32_t instanceId = 1) {
  PickRecord& pick = Relief().pick;
  pick.elementId = u.chain.back();
  pick.segmentId = u.segment;
  pick.instanceId = instanceId;
}

HandUndercut FromRecords(const std::vector<FigureRecord>& records, Point2 start, Point2 end, Outline plain) {
  HandUndercut u;
  u.segment = sim::AddFigure(records, true);
  u.chain = Chain(u.segment);
  u.tilted = u.chain[0];
  u.start = start;
  u.end = end;
  u.plain = std::move(plain);
  return u;
}

// The tilted bottom of TiltedBottom with a chamfer of setback 1 at the pivot (10,0), as the
// undercut puts it back there. Restored, the chamfer runs from (9,0) to (10,1).
HandUndercut TiltedToChamfer() {
  HandUndercut u = FromRecords(Polygon({{0, 1}, {10, 0}, {10, 6}, {0, 6}}), {0, 0}, {10, 0},
                               Closed({Line({0, 0}, {9, 0}), Chamfer({9, 0}, {10, 1}), Line({10, 1}, {10, 6}),
                                       Line({10, 6}, {0, 6}), Line({0, 6}, {0, 0})}));
  OrvFigAddCorner(u.chain[0], u.chain[1], 1, 1.0);
  u.chain = Chain(u.segment);
  return u;
}

// A tilted line from (0,0.5) to (10,-0.5) with a rounded corner of radius 2 between it and the
// right line, whose own record starts at their vertex (10,-0.5), as the undercut leaves a
// rounded corner turned back into a corner element. Restoring the line (0,0)-(10,0) moves that
// vertex: the right line must start at (10,0) again, and the corner becomes the fillet about
// (8,2) from (8,0) to (10,2).
HandUndercut TiltedToRoundCorner(Point2 end = {10, 0}) {
  HandUndercut u = FromRecords(Polygon({{0, 0.5}, {10, -0.5}, {10, 6}, {0, 6}}), {0, 0}, end,
                               Closed({Line({0, 0}, {8, 0}), RoundCorner({8, 2}, 2, {8, 0}, {10, 2}, false),
                                       Line({10, 2}, {10, 6}), Line({10, 6}, {0, 6}), Line({0, 6}, {0, 0})}));
  OrvFigAddCorner(u.chain[0], u.chain[1], 0, 2.0);
  u.chain = Chain(u.segment);
  return u;
}

// TiltedBottom with a rounded corner of radius 0.5 between the left line and the tilted line:
// the corner stays and the left line is pulled down to (0,0), so that it becomes the fillet
// about (0.5,0.5).
HandUndercut RoundCornerAtTheMovingEnd() {
  HandUndercut u =
      FromRecords(Polygon({{0, 1}, {10, 0}, {10, 6}, {0, 6}}), {0, 0}, {10, 0},
                  Closed({Line({0.5, 0}, {10, 0}), Line({10, 0}, {10, 6}), Line({10, 6}, {0, 6}),
                          Line({0, 6}, {0, 0.5}), RoundCorner({0.5, 0.5}, 0.5, {0, 0.5}, {0.5, 0}, false)}));
  OrvFigAddCorner(u.chain[3], u.chain[0], 0, 0.5);
  u.chain = Chain(u.segment);
  return u;
}

struct RestoreCase {
  const char* name;
  HandUndercut (*build)();
};

class RestoreTest : public PluginTest, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(RestoreTest, GivesBackTheReplacedLine) {
  const HandUndercut u = GetParam().build();
  ASSERT_NE(u.segment, -1);
  PickOn(u);
  ASSERT_TRUE(RestoreAngleUndercut(Relief().pick, u.tilted, u.start, u.end));
  EXPECT_TRUE(SameOutline(u.plain, Take(u.segment)));
  EXPECT_TRUE(Errors().empty());
  ExpectSound();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RestoreTest,
    ::testing::Values(RestoreCase{"PointPivotBetweenLines", TiltedBottom},
                      RestoreCase{"TangentPivotOnAnArc", TiltedToArc},
                      RestoreCase{"ChamferAtThePivotIsKept", TiltedToChamfer},
                      RestoreCase{"RoundCornerAtThePivotIsKept", [] { return TiltedToRoundCorner(); }},
                      RestoreCase{"RoundCornerAtTheMovingEndIsKept", RoundCornerAtTheMovingEnd}),
    [](const ::testing::TestParamInfo<RestoreCase>& param) { return std::string(param.param.name); });

using RestoreRefusalTest = PluginTest;

// Each refusal comes before the first change: the outline stays exactly as it was.
TEST_F(RestoreRefusalTest, ChangesNothing) {
  struct Row {
    const char* name;
    HandUndercut (*build)();
    std::vector<std::string> errors;
  };
  const Row rows[] = {
      {"the element beyond a corner does not reach the replaced end",
       [] {
         return TiltedToRoundCorner({10.5, 0});
       },
       {"형상을 복원할 수 없습니다.(32)"}},
      {"a line with a corner beyond it would leave its line",
       [] {
         HandUndercut u = TiltedBottom();
         OrvFigAddCorner(u.chain[2], u.chain[3], 0, 1.0);  // top-left corner
         u.chain = Chain(u.segment);
         u.start = {0.5, 0};
         return u;
       },
       {"형상을 복원할 수 없습니다.(31)"}},
      {"a neighbour of another kind",
       [] {
         FigureRecord opaque{};
         opaque.kind = kKindOpaque5;
         opaque.arc.start = {10, 0};
         opaque.arc.end = {10, 6};
         return FromRecords({Line({0, 1}, {10, 0}), opaque, Line({10, 6}, {0, 6}), Line({0, 6}, {0, 1})}, {0, 0},
                            {10, 0}, {});
       },
       {}},
      {"a replaced line of no length",
       [] {
         HandUndercut u = TiltedBottom();
         u.end = u.start;
         return u;
       },
       {"형상을 복원할 수 없습니다.(30)"}},
      {"a tilted line that is no longer there",
       [] {
         HandUndercut u = TiltedBottom();
         u.tilted = 9999;
         return u;
       },
       {"형상의 요소정보를 확인할 수 없습니다.(1)"}},
      {"a tilted line in another outline",
       [] {
         HandUndercut u = TiltedBottom();
         u.tilted = Chain(sim::AddFigure(Polygon({{20, 0}, {30, 0}, {30, 6}}), true))[0];
         return u;
       },
       {"형상의 요소정보를 확인할 수 없습니다.(1)"}},
      {"an element that is not a line",
       [] {
         HandUndercut u = TiltedToArc();
         u.tilted = u.chain[1];
         return u;
       },
       {"형상의 요소정보를 확인할 수 없습니다.(1)"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    sim::Reset();
    ResetPluginState();
    const HandUndercut u = row.build();
    ASSERT_NE(u.segment, -1);
    const Outline before = Take(u.segment);
    PickOn(u);
    EXPECT_FALSE(RestoreAngleUndercut(Relief().pick, u.tilted, u.start, u.end));
    EXPECT_EQ(Errors(), row.errors);
    EXPECT_TRUE(SameOutline(before, Take(u.segment)));
    ExpectSound();
  }
}

TEST_F(RestoreRefusalTest, ReferencesCarryThePicksInstance) {
  sim::host().drawing.instanceId = 7;
  const HandUndercut u = TiltedBottom();
  PickOn(u, 1);
  EXPECT_FALSE(RestoreAngleUndercut(Relief().pick, u.tilted, u.start, u.end));
  EXPECT_EQ(Errors(), std::vector<std::string>{"형상의 요소정보를 확인할 수 없습니다.(1)"});
  PickOn(u, 7);
  EXPECT_TRUE(RestoreAngleUndercut(Relief().pick, u.tilted, u.start, u.end));
  EXPECT_TRUE(SameOutline(u.plain, Take(u.segment)));
  ExpectSound();
}

}  // namespace
