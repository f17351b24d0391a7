// Taking a relief out of an outline and re-joining its neighbours, on hand-built drawings.
#include "geometry/shape_removal.h"

#include <string>
#include <vector>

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

SegmentRef Picked(SegmentId segment) { return {1, segment}; }

// The two steps as the delete step runs them.
bool FindAndRemove(const HandRelief& r) {
  ElementId prev = -1;
  ElementId next = -1;
  if (!FindShapeNeighbours(Picked(r.segment), r.shape, &prev, &next)) return false;
  return RemoveShapeAndRejoin(Picked(r.segment), r.shape, prev, next);
}

// The notch of PerpendicularNotch split into two arcs at 135 degrees, (10-sqrt2, sqrt2), with
// the chain starting at the second one: the relief runs across the seam of the closed chain.
HandRelief SeamNotch() {
  const double s = std::sqrt(2.0);
  return Build({Arc({10, 0}, {10 - s, s}, {10, 2}, 2, kArcClockwise), Line({10, 2}, {10, 6}), Line({10, 6}, {0, 6}),
                Line({0, 6}, {0, 0}), Line({0, 0}, {8, 0}), Arc({10, 0}, {8, 0}, {10 - s, s}, 2, kArcClockwise)},
               {5, 0}, Closed(Rectangle()));
}

// A bulge on the right end of the bottom line; the line after it runs back left at y = 2.
// The two lines are parallel with opposite directions and are merged: the next line runs from
// the bottom line's start (0,0) to its own end (4,2).
HandRelief OppositeParallel() {
  return Build({Line({0, 0}, {10, 0}), Arc({10, 1}, {10, 0}, {10, 2}, 1, kArcCounterClockwise), Line({10, 2}, {4, 2}),
                Line({4, 2}, {4, 5}), Line({4, 5}, {0, 5}), Line({0, 5}, {0, 0})},
               {1}, Closed({Line({0, 0}, {4, 2}), Line({4, 2}, {4, 5}), Line({4, 5}, {0, 5}), Line({0, 5}, {0, 0})}));
}

// The short line (0,0)-(1,0) before the relief and the line y = x after it meet at (0,0), the
// short line's far end: it is deleted, and the rounded corner of radius 0.5 before it first.
HandRelief DropOnFarEnd() {
  HandRelief r = Build({Line({0, 10}, {0, 0}), Line({0, 0}, {1, 0}), Line({1, 0}, {2, 2}), Line({2, 2}, {10, 10}),
                        Line({10, 10}, {0, 10})},
                       {2}, Closed({Line({0, 0}, {10, 10}), Line({10, 10}, {0, 10}), Line({0, 10}, {0, 0})}));
  OrvFigAddCorner(r.chain[0], r.chain[1], 0, 0.5);
  r.chain = Chain(r.segment);
  return r;
}

struct RejoinCase {
  const char* name;
  HandRelief (*build)();
};

class RejoinTest : public PluginTest, public ::testing::WithParamInterface<RejoinCase> {};

TEST_P(RejoinTest, GivesBackThePlainOutline) {
  const HandRelief r = GetParam().build();
  ASSERT_NE(r.segment, -1);
  ASSERT_TRUE(FindAndRemove(r));
  EXPECT_TRUE(SameOutline(r.plain, Take(r.segment)));
  EXPECT_TRUE(Errors().empty());
  ExpectSound();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RejoinTest,
    ::testing::Values(RejoinCase{"PerpendicularLines", [] { return PerpendicularNotch(); }},
                      RejoinCase{"SingleElementAtTheHead", [] { return PerpendicularNotch(1); }},
                      RejoinCase{"RunAcrossTheSeam", SeamNotch},
                      RejoinCase{"CollinearMergedListedOutOfOrder", CollinearNotch},
                      RejoinCase{"ParallelWithOppositeDirections", OppositeParallel},
                      RejoinCase{"RoundCornerBeforeThePreviousLine", NotchAfterRoundCorner},
                      RejoinCase{"ChamferAsThePreviousNeighbour", NotchAfterChamfer},
                      RejoinCase{"RoundCornerAsThePreviousNeighbour", ReliefAfterRoundCorner},
                      RejoinCase{"MeetingOnThePreviousLinesFarEnd", DropOnFarEnd},
                      RejoinCase{"LineThenArcNearerCrossing", [] { return LineThenArc(10); }},
                      RejoinCase{"LineThenArcFirstCrossing", [] { return LineThenArc(5); }},
                      RejoinCase{"LineThenArcEqualDistancesTakeTheSecond", [] { return LineThenArc(8); }},
                      RejoinCase{"ArcThenLine", ArcThenLine}, RejoinCase{"ArcsTrimmedBack", CrossingArcs},
                      RejoinCase{"ArcsExtendedToTheirCrossing", ArcsShortOfTheirCrossing}),
    [](const ::testing::TestParamInfo<RejoinCase>& param) { return std::string(param.param.name); });

// The line y=0 and a circle about (8,5) of radius 3 never meet.
HandRelief LineArcApart() {
  return Build({Line({0, 0}, {10, 0}), Line({10, 0}, {11, 5}), Arc({8, 5}, {11, 5}, {8, 8}, 3, kArcCounterClockwise),
                Line({8, 8}, {0, 8}), Line({0, 8}, {0, 0})},
               {1}, {});
}

// The line after the relief meets the bottom line's line at (-2,0), behind its start: the
// bottom line would have to turn round.
HandRelief MeetingBehindTheLine() {
  return Build({Line({0, 0}, {4, 0}), Line({4, 0}, {6, 1}), Line({6, 1}, {10, 1.5}), Line({10, 1.5}, {10, 6}),
                Line({10, 6}, {0, 6}), Line({0, 6}, {0, 0})},
               {1}, {});
}

// An opaque element of kind 5 before the relief: neither a line nor an arc.
HandRelief OpaqueNeighbour() {
  FigureRecord opaque{};
  opaque.kind = kKindOpaque5;
  opaque.arc.start = {0, 0};
  opaque.arc.end = {8, 0};
  return Build({opaque, Arc({10, 0}, {8, 0}, {10, 2}, 2, kArcClockwise), Line({10, 2}, {10, 6}), Line({10, 6}, {0, 6}),
                Line({0, 6}, {0, 0})},
               {1}, {});
}

struct RefusedCase {
  const char* name;
  HandRelief (*build)();
  const char* message;
};

class RefusedRejoinTest : public PluginTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedRejoinTest, ChangesNothing) {
  const HandRelief r = GetParam().build();
  ASSERT_NE(r.segment, -1);
  const Outline before = Take(r.segment);
  const std::vector<ElementId> chain = Chain(r.segment);
  EXPECT_FALSE(FindAndRemove(r));
  EXPECT_EQ(Errors(), std::vector<std::string>{GetParam().message});
  EXPECT_TRUE(SameOutline(before, Take(r.segment)));
  EXPECT_EQ(Chain(r.segment), chain);
  ExpectSound();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedRejoinTest,
    ::testing::Values(RefusedCase{"LineAndArcThatNeverMeet", LineArcApart, "형상을 복원할 수 없습니다.(105)"},
                      RefusedCase{"LinesMeetingBehindOne", MeetingBehindTheLine, "형상을 복원할 수 없습니다.(7)"},
                      RefusedCase{"NeighbourNeitherLineNorArc", OpaqueNeighbour, "형상을 복원할 수 없습니다.(5)"},
                      RefusedCase{"OpenOutline", [] { return PerpendicularNotch(0, false); },
                                  "형상을 복원할 수 없습니다.(6)"}),
    [](const ::testing::TestParamInfo<RefusedCase>& param) { return std::string(param.param.name); });

using ShapeRemovalTest = PluginTest;

TEST_F(ShapeRemovalTest, CornerNeighbourTheHostWillNotConvertChangesNothing) {
  const HandRelief r = NotchAfterChamfer();
  const Outline before = Take(r.segment);
  ElementId prev = -1;
  ElementId next = -1;
  ASSERT_TRUE(FindShapeNeighbours(Picked(r.segment), r.shape, &prev, &next));
  EXPECT_EQ(prev, r.chain[1]);  // the chamfer
  sim::FailCall("OrvFigChangeCorner", 1);
  EXPECT_FALSE(RemoveShapeAndRejoin(Picked(r.segment), r.shape, prev, next));
  EXPECT_EQ(Errors(), std::vector<std::string>{"형상을 복원할 수 없습니다.(5)"});
  EXPECT_TRUE(SameOutline(before, Take(r.segment)));
  ExpectSound();
}

TEST_F(ShapeRemovalTest, ConvertedCornerIsPutBackWhenItCannotBeReadAgain) {
  const HandRelief r = ReliefAfterRoundCorner();
  const Outline before = Take(r.segment);
  ElementId prev = -1;
  ElementId next = -1;
  ASSERT_TRUE(FindShapeNeighbours(Picked(r.segment), r.shape, &prev, &next));
  // Reads of the two neighbours, then the chamfer's read after it became a line.
  sim::FailCall("OrvFigGetFigure", 3);
  EXPECT_FALSE(RemoveShapeAndRejoin(Picked(r.segment), r.shape, prev, next));
  EXPECT_TRUE(Errors().empty());
  EXPECT_TRUE(SameOutline(before, Take(r.segment)));
  EXPECT_EQ(sim::FindElement(r.chain[1])->kind, kKindRoundCorner);
  ExpectSound();
}

// --- FindShapeNeighbours --------------------------------------------------------------------

TEST_F(ShapeRemovalTest, ListsThatAreNotOneRunAreRefused) {
  const SegmentId seg = sim::AddFigure(Rectangle(), true);
  const std::vector<ElementId> c = Chain(seg);
  const SegmentId other = sim::AddFigure(Polygon({{20, 0}, {30, 0}, {30, 5}}), true);
  const ElementId foreign = Chain(other)[0];

  struct Row {
    const char* name;
    std::vector<ElementId> list;
    bool outputsCleared;
  };
  const Row rows[] = {
      {"empty", {}, true},
      {"two separate elements", {c[0], c[2]}, true},
      {"the whole loop", {c[0], c[1], c[2], c[3]}, true},
      {"an element of another segment", {c[0], foreign}, false},
      {"an element that no longer exists", {c[1], 9999}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ElementId prev = 77;
    ElementId next = 88;
    EXPECT_FALSE(FindShapeNeighbours(Picked(seg), row.list, &prev, &next));
    EXPECT_EQ(prev, row.outputsCleared ? -1 : 77);
    EXPECT_EQ(next, row.outputsCleared ? -1 : 88);
  }
  EXPECT_TRUE(SameOutline(Closed(Rectangle()), Take(seg)));
}

TEST_F(ShapeRemovalTest, NeighboursWrapAcrossTheSeam) {
  const SegmentId seg = sim::AddFigure(Rectangle(), true);
  const std::vector<ElementId> c = Chain(seg);
  struct Row {
    std::vector<ElementId> list;
    ElementId prev;
    ElementId next;
  };
  const Row rows[] = {
      {{c[0]}, c[3], c[1]}, {{c[3]}, c[2], c[0]}, {{c[0], c[3]}, c[2], c[1]}, {{c[3], c[0]}, c[2], c[1]}};
  for (const Row& row : rows) {
    ElementId prev = -1;
    ElementId next = -1;
    EXPECT_TRUE(FindShapeNeighbours(Picked(seg), row.list, &prev, &next));
    EXPECT_EQ(prev, row.prev);
    EXPECT_EQ(next, row.next);
  }
}

// The bottom edge cut into 60 collinear pieces of 1/6; the 58 in the middle are listed, last
// first. Far more ids than the deletion step was ever given by the plug-in itself.
TEST_F(ShapeRemovalTest, LongListsAreHandledWhole) {
  std::vector<FigureRecord> records;
  for (int i = 0; i < 60; ++i) records.push_back(Line({i / 6.0, 0}, {(i + 1) / 6.0, 0}));
  for (const FigureRecord& r : Polygon({{10, 0}, {10, 6}, {0, 6}, {0, 0}})) {
    if (r.line.start.y != 0 || r.line.end.y != 0) records.push_back(r);
  }
  const SegmentId seg = sim::AddFigure(records, true);
  ASSERT_NE(seg, -1);
  const std::vector<ElementId> c = Chain(seg);
  std::vector<ElementId> list(c.rbegin() + static_cast<std::ptrdiff_t>(c.size() - 59), c.rend() - 1);
  ASSERT_EQ(list.size(), 58u);
  ElementId prev = -1;
  ElementId next = -1;
  ASSERT_TRUE(FindShapeNeighbours(Picked(seg), list, &prev, &next));
  EXPECT_EQ(prev, c[0]);
  EXPECT_EQ(next, c[59]);
  ASSERT_TRUE(RemoveShapeAndRejoin(Picked(seg), list, prev, next));
  EXPECT_TRUE(SameOutline(Closed(Rectangle()), Take(seg)));
  ExpectSound();
}

TEST_F(ShapeRemovalTest, RunAtAnOpenEndIsDeletedWithoutRejoin) {
  const SegmentId seg =
      sim::AddFigure({Line({0, 0}, {4, 0}), Line({4, 0}, {4, 1}), Line({4, 1}, {6, 1}), Line({6, 1}, {6, 0})}, false);
  const std::vector<ElementId> c = Chain(seg);
  const std::vector<ElementId> list = {c[1], c[0]};
  ElementId prev = 77;
  ElementId next = 88;
  ASSERT_TRUE(FindShapeNeighbours(Picked(seg), list, &prev, &next));
  EXPECT_EQ(prev, -1);
  EXPECT_EQ(next, c[2]);
  ASSERT_TRUE(RemoveShapeAndRejoin(Picked(seg), list, prev, next));
  EXPECT_TRUE(SameOutline({true, false, {Line({4, 1}, {6, 1}), Line({6, 1}, {6, 0})}}, Take(seg)));
  ExpectSound();
}

// --- Neighbours in two segments: the pieces are joined instead of closed ---------------------

struct JoinCase {
  const char* name;
  HandRelief (*build)();
  const char* failingJoin;  // the message when the host refuses the join
};

class JoinPathTest : public PluginTest, public ::testing::WithParamInterface<JoinCase> {
 protected:
  // The hand-built relief rebuilt as two open segments: everything up to the relief element,
  // and everything after it.
  struct Split {
    SegmentId first = -1;
    SegmentId second = -1;
    std::vector<ElementId> run;
    ElementId prev = -1;
    ElementId next = -1;
    Outline joined;
  };

  static Split MakeSplit() {
    const HandRelief r = GetParam().build();
    const std::vector<FigureRecord> records = Take(r.segment).records;
    const size_t at = static_cast<size_t>(std::find(r.chain.begin(), r.chain.end(), r.shape[0]) - r.chain.begin());
    Outline joined = r.plain;
    joined.closed = false;
    sim::Reset();
    Split s;
    s.first = sim::AddFigure({records.begin(), records.begin() + static_cast<std::ptrdiff_t>(at) + 1}, false);
    s.second = sim::AddFigure({records.begin() + static_cast<std::ptrdiff_t>(at) + 1, records.end()}, false);
    s.run = {Chain(s.first).back()};
    s.prev = Chain(s.first)[at - 1];
    s.next = Chain(s.second)[0];
    s.joined = joined;
    return s;
  }
};

TEST_P(JoinPathTest, JoinsThePieces) {
  const Split s = MakeSplit();
  ASSERT_TRUE(RemoveShapeAndRejoin(Picked(s.first), s.run, s.prev, s.next));
  EXPECT_TRUE(SameOutline(s.joined, Take(s.first)));
  EXPECT_EQ(sim::FindSegment(s.second), nullptr);
  ExpectSound();
}

TEST_P(JoinPathTest, ReportsARefusedJoin) {
  const Split s = MakeSplit();
  sim::FailCall("OrvFigConcat", 1);
  EXPECT_FALSE(RemoveShapeAndRejoin(Picked(s.first), s.run, s.prev, s.next));
  EXPECT_EQ(Errors(), std::vector<std::string>{GetParam().failingJoin});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JoinPathTest,
    ::testing::Values(JoinCase{"Lines", [] { return PerpendicularNotch(); }, "결합할 수 없습니다(12)."},
                      JoinCase{"LineThenArc", [] { return LineThenArc(10); }, "결합할 수 없습니다(104)."},
                      JoinCase{"ArcThenLine", ArcThenLine, "결합할 수 없습니다(204)."},
                      JoinCase{"Arcs", CrossingArcs, "결합할 수 없습니다(304)."}),
    [](const ::testing::TestParamInfo<JoinCase>& param) { return std::string(param.param.name); });

}  // namespace
