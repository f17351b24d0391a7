// Direction angles, arc middles, neighbours across the seam, record lookup and the chamfer test.
#include <cmath>
#include <cstring>
#include <vector>

#include "geometry/navigation.h"
#include "host/orv_lib.h"
#include "tests/plugin/plugin_fixture.h"
#include "record_kit.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

using kit::Line;
using kit::Arc;

// An opaque record (kinds 2, 4, 5) with its end points in the arc's places.
FigureRecord Opaque(int32_t kind, Point2 start, Point2 end) {
  FigureRecord r{};
  r.kind = kind;
  r.arc.start = start;
  r.arc.end = end;
  return r;
}

std::vector<ElementId> Chain(SegmentId segment) {
  std::vector<ElementId> ids;
  for (ElementId e = OrvSgmGetHeadElementId(segment); e != -1; e = OrvElmGetNextElementId(e)) ids.push_back(e);
  return ids;
}

ElementRef Ref(ElementId element) { return {1, element}; }

void ExpectLine(const FigureRecord& r, Point2 a, Point2 b) {
  EXPECT_EQ(r.kind, kKindLine);
  EXPECT_NEAR(r.line.start.x, a.x, 1e-9);
  EXPECT_NEAR(r.line.start.y, a.y, 1e-9);
  EXPECT_NEAR(r.line.end.x, b.x, 1e-9);
  EXPECT_NEAR(r.line.end.y, b.y, 1e-9);
}

struct AngleCase {
  const char* name;
  Point2 from;
  Point2 to;
  double expected;
};

TEST(DirectionAngle, QuadrantsAxesAndDegenerateCases) {
  const AngleCase cases[] = {
      {"same point", {1, 1}, {1, 1}, 0.0},
      {"right", {0, 0}, {4, 0}, 0.0},
      {"up", {2, 2}, {2, 7}, kPi / 2},
      {"left", {0, 0}, {-3, 0}, kPi},
      {"down", {2, 2}, {2, -1}, 3 * kPi / 2},
      {"first quadrant", {0, 0}, {1, 1}, kPi / 4},
      {"second quadrant", {0, 0}, {-1, 1}, 3 * kPi / 4},
      {"third quadrant", {0, 0}, {-1, -1}, 5 * kPi / 4},
      {"fourth quadrant", {0, 0}, {1, -1}, 7 * kPi / 4},
      {"30 degrees", {1, 1}, {1 + std::sqrt(3.0), 2}, kPi / 6},
      // atan(-1e-9) + 2*pi: just below a full turn, never negative.
      {"just below the x axis", {0, 0}, {1, -1e-9}, 2 * kPi - 1e-9},
      // So close below the axis that adding 2*pi rounds to a full turn: the range stays [0, 2*pi).
      {"rounds to a full turn", {0, 0}, {1, -1e-20}, 0.0},
  };
  for (const auto& c : cases) {
    const double a = DirectionAngle(c.from, c.to);
    EXPECT_NEAR(a, c.expected, 1e-12) << c.name;
    EXPECT_GE(a, 0.0) << c.name;
    EXPECT_LT(a, 2 * kPi) << c.name;
  }
}

TEST(Tolerance, StrictlyBelowOneMillionth) {
  EXPECT_TRUE(NearlyEqual(2.0, 2.0000009));
  EXPECT_FALSE(NearlyEqual(2.0, 2.0000011));
  EXPECT_TRUE(SamePoint({1, 2}, {1.0000005, 1.9999995}));
  EXPECT_FALSE(SamePoint({1, 2}, {1, 2.000002}));
  EXPECT_DOUBLE_EQ(Pi(), kPi);
}

struct MidCase {
  const char* name;
  Point2 start;
  Point2 end;
  int32_t direction;
  double middleAngle;  // about the center
};

class NavigationTest : public PluginTest {};

TEST_F(NavigationTest, ArcMidPointFollowsTheRunningDirection) {
  // Center (10, 20), radius 5: angle 0 is (15, 20), 3*pi/2 is (10, 15).
  const Point2 c{10, 20};
  const Point2 at0{15, 20}, at270{10, 15};
  const MidCase cases[] = {
      {"clockwise 0 -> 3pi/2: lower-right quarter", at0, at270, kArcClockwise, 7 * kPi / 4},
      {"counter-clockwise 0 -> 3pi/2: three quarters", at0, at270, kArcCounterClockwise, 3 * kPi / 4},
      {"direction 0 reads as counter-clockwise", at0, at270, 0, 3 * kPi / 4},
      {"counter-clockwise 3pi/2 -> 0 across the seam", at270, at0, kArcCounterClockwise, 7 * kPi / 4},
      {"clockwise 3pi/2 -> 0: three quarters", at270, at0, kArcClockwise, 3 * kPi / 4},
      {"clockwise pi/2 -> 0", {10, 25}, at0, kArcClockwise, kPi / 4},
  };
  for (const auto& m : cases) {
    const Point2 p = ArcMidPoint(Arc(c, m.start, m.end, 5.0, m.direction));
    EXPECT_NEAR(p.x, 10 + 5 * std::cos(m.middleAngle), 1e-9) << m.name;
    EXPECT_NEAR(p.y, 20 + 5 * std::sin(m.middleAngle), 1e-9) << m.name;
  }
  // 7*pi/4 written out: (10 + 5/sqrt2, 20 - 5/sqrt2).
  const Point2 p = ArcMidPoint(Arc(c, at0, at270, 5.0, kArcClockwise));
  EXPECT_NEAR(p.x, 13.5355339059, 1e-9);
  EXPECT_NEAR(p.y, 16.4644660941, 1e-9);
}

TEST_F(NavigationTest, NeighboursWrapAcrossTheSeamOfAClosedFigureOnly) {
  const SegmentId square = sim::AddPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  ASSERT_NE(square, -1);
  const auto e = Chain(square);
  ASSERT_EQ(e.size(), 4u);
  ElementId got = -1;
  EXPECT_TRUE(PrevElementWrapped(e[0], square, &got));
  EXPECT_EQ(got, e[3]);
  EXPECT_TRUE(NextElementWrapped(e[3], square, &got));
  EXPECT_EQ(got, e[0]);
  EXPECT_TRUE(PrevElementWrapped(e[2], square, &got));
  EXPECT_EQ(got, e[1]);
  EXPECT_TRUE(NextElementWrapped(e[1], square, &got));
  EXPECT_EQ(got, e[2]);

  const SegmentId open = sim::AddFigure({Line({0, 0}, {5, 0}), Line({5, 0}, {5, 5}), Line({5, 5}, {0, 5})}, false);
  ASSERT_NE(open, -1);
  const auto o = Chain(open);
  got = 77;
  EXPECT_FALSE(PrevElementWrapped(o[0], open, &got));
  EXPECT_FALSE(NextElementWrapped(o[2], open, &got));
  EXPECT_EQ(got, 77);
  EXPECT_TRUE(NextElementWrapped(o[0], open, &got));
  EXPECT_EQ(got, o[1]);

  // One element has no neighbours; an unknown segment has no count.
  const SegmentId single = sim::AddFigure({Line({0, 20}, {5, 20})}, false);
  EXPECT_FALSE(PrevElementWrapped(Chain(single)[0], single, &got));
  EXPECT_FALSE(NextElementWrapped(Chain(single)[0], single, &got));
  EXPECT_FALSE(NextElementWrapped(e[0], 9999, &got));
  ExpectSound();
}

struct FindCase {
  const char* name;
  std::vector<FigureRecord> records;
  FigureRecord target;
  int expected;
};

TEST(FindFigureRecord, MatchesEachRecordByItsOwnKind) {
  const FigureRecord full = Line({0, 0}, {10, 0});
  const FigureRecord arcCcw = Arc({5, 5}, {10, 5}, {5, 10}, 5, kArcCounterClockwise);
  const FigureRecord arcCw = Arc({5, 5}, {10, 5}, {5, 10}, 5, kArcClockwise);
  FigureRecord five = Opaque(kKindOpaque5, {1, 2}, {3, 4});
  for (int i = 0; i < 10; ++i) five.values[i] = i + 0.5;
  FigureRecord fiveTail = five;  // the last two doubles are not compared
  fiveTail.values[8] = 99;
  fiveTail.values[9] = -99;
  FigureRecord fiveOff = five;
  fiveOff.values[7] += 1e-5;
  FigureRecord arcNear = arcCcw;
  arcNear.arc.center.x += 5e-7;
  FigureRecord arcFar = arcCcw;
  arcFar.arc.radius += 2e-6;

  const FindCase cases[] = {
      {"same line", {full}, full, 0},
      {"shortened piece of the line", {Line({3, 0}, {3.5, 0}), Line({2, 0}, {7, 0})}, full, 0},
      {"reversed piece", {Line({7, 0}, {2, 0})}, full, -1},
      {"parallel line", {Line({0, 1}, {10, 1})}, full, -1},
      {"a chamfer target matches a line record", {Line({2, 0}, {7, 0})}, Line({0, 0}, {10, 0}, kKindChamfer), 0},
      {"an arc target never matches a line", {full}, Arc({0, 0}, {1, 0}, {0, 1}, 1, 1), -1},
      // Both angles a hair above 0 (record) and exactly 0 (target): equal.
      {"tilted up by 1e-9", {Line({2, 0}, {8, 1e-9})}, full, 0},
      // A hair below 0 gives just under 2*pi against the target's 0: not equal.
      {"tilted down by 1e-9", {Line({2, 0}, {8, -1e-9})}, full, -1},
      {"first of two arcs that differ only in direction", {full, arcCw, arcCcw}, arcCcw, 1},
      {"a rounded corner target matches an arc", {arcCcw}, Arc({5, 5}, {10, 5}, {5, 10}, 5, 2, kKindRoundCorner), 0},
      {"center within tolerance", {arcNear}, arcCcw, 0},
      {"radius beyond tolerance", {arcFar}, arcCcw, -1},
      {"a corner record never matches", {Arc({5, 5}, {10, 5}, {5, 10}, 5, 2, kKindRoundCorner)},
       Arc({5, 5}, {10, 5}, {5, 10}, 5, 2, kKindRoundCorner), -1},
      {"kind 5 by its first eight doubles", {fiveOff, fiveTail}, five, 1},
      {"kind 5 against another kind", {five}, Opaque(4, {1, 2}, {3, 4}), -1},
      {"kinds 2 and 4 never match", {Opaque(2, {0, 0}, {1, 0}), Opaque(4, {0, 0}, {1, 0})}, Opaque(4, {0, 0}, {1, 0}),
       -1},
      {"empty array", {}, full, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindFigureRecord(c.records.data(), static_cast<int>(c.records.size()), c.target), c.expected) << c.name;
  }
}

TEST_F(NavigationTest, RecordLookupsByOrderWrapAtBothEnds) {
  const SegmentId square = sim::AddPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  const auto e = Chain(square);
  FigureRecord r{};
  ASSERT_TRUE(GetThisFigureRecord(Ref(e[1]), &r));
  ExpectLine(r, {10, 0}, {10, 10});
  ASSERT_TRUE(GetPrevFigureRecord(Ref(e[0]), &r));
  ExpectLine(r, {0, 10}, {0, 0});
  ASSERT_TRUE(GetNextFigureRecord(Ref(e[3]), &r));
  ExpectLine(r, {0, 0}, {10, 0});
  ASSERT_TRUE(GetNextFigureRecord(Ref(e[1]), &r));
  ExpectLine(r, {10, 10}, {0, 10});
  ASSERT_TRUE(GetPrevFigureRecord(Ref(e[2]), &r));
  ExpectLine(r, {10, 0}, {10, 10});

  // The pick's instance id goes into the segment read: a wrong one is refused by the host.
  EXPECT_FALSE(GetThisFigureRecord({2, e[1]}, &r));
  EXPECT_FALSE(GetNextFigureRecord({1, 9999}, &r));

  // The record before the first is the last also on an open figure.
  const SegmentId open = sim::AddFigure({Line({0, 20}, {5, 20}), Line({5, 20}, {5, 25})}, false);
  const auto o = Chain(open);
  ASSERT_TRUE(GetPrevFigureRecord(Ref(o[0]), &r));
  ExpectLine(r, {5, 20}, {5, 25});
  ASSERT_TRUE(GetNextFigureRecord(Ref(o[1]), &r));
  ExpectLine(r, {0, 20}, {5, 20});
  ExpectSound();
}

TEST_F(NavigationTest, RecordLookupsSeeTheListingAroundACorner) {
  const SegmentId square = sim::AddPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  const auto e = Chain(square);
  const ElementId corner = OrvFigAddCorner(e[0], e[1], 0, 2.0);
  ASSERT_NE(corner, -1);
  ExpectSound();
  FigureRecord r{};
  // The listing trims the lines to the tangent points (8, 0) and (10, 2).
  ASSERT_TRUE(GetThisFigureRecord(Ref(e[0]), &r));
  ExpectLine(r, {0, 0}, {8, 0});
  ASSERT_TRUE(GetNextFigureRecord(Ref(e[0]), &r));
  EXPECT_EQ(r.kind, kKindRoundCorner);
  EXPECT_NEAR(r.arc.center.x, 8, 1e-9);
  EXPECT_NEAR(r.arc.center.y, 2, 1e-9);
  EXPECT_NEAR(r.arc.radius, 2, 1e-9);
  ASSERT_TRUE(GetNextFigureRecord(Ref(corner), &r));
  ExpectLine(r, {10, 2}, {10, 10});
  ASSERT_TRUE(GetPrevFigureRecord(Ref(e[1]), &r));
  EXPECT_EQ(r.kind, kKindRoundCorner);
}

// A square whose top is an opaque kind-4 element, which the host lists as two records: five
// records for four elements, so the lookups match own records against the listing.
class MatchingPathTest : public PluginTest {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    sim::host().drawing.listOpaqueTwice = true;
    segment_ = sim::AddFigure({Line({0, 0}, {10, 0}), Line({10, 0}, {10, 10}), Opaque(4, {10, 10}, {0, 10}),
                               Line({0, 10}, {0, 0})},
                              true);
    ASSERT_NE(segment_, -1);
    e_ = Chain(segment_);
    ASSERT_EQ(e_.size(), 4u);
    FigureRecord listing[8];
    const SegmentRef ref{1, segment_};
    ASSERT_EQ(OrvFigGetFigure2(&ref, listing, 8), 5);
  }
  SegmentId segment_ = -1;
  std::vector<ElementId> e_;
};

TEST_F(MatchingPathTest, LookupsFindTheMatchingRecord) {
  FigureRecord r{};
  ASSERT_TRUE(GetThisFigureRecord(Ref(e_[1]), &r));
  ExpectLine(r, {10, 0}, {10, 10});
  ASSERT_TRUE(GetPrevFigureRecord(Ref(e_[0]), &r));  // before the first: the fifth record
  ExpectLine(r, {0, 10}, {0, 0});
  ASSERT_TRUE(GetPrevFigureRecord(Ref(e_[3]), &r));  // the second half of the opaque top
  EXPECT_EQ(r.kind, 4);
  EXPECT_NEAR(r.arc.start.x, 5, 1e-9);
  EXPECT_NEAR(r.arc.end.x, 0, 1e-9);
  ASSERT_TRUE(GetNextFigureRecord(Ref(e_[1]), &r));  // the first half
  EXPECT_EQ(r.kind, 4);
  EXPECT_NEAR(r.arc.start.x, 10, 1e-9);
  EXPECT_NEAR(r.arc.end.x, 5, 1e-9);
  ASSERT_TRUE(GetNextFigureRecord(Ref(e_[3]), &r));  // match 4, past the element count: the first
  ExpectLine(r, {0, 0}, {10, 0});
  ExpectSound();
}

TEST_F(MatchingPathTest, OneSnapshotAnswersAsTheFreshLookupsDo) {
  // The matching path (five records for four elements) and the seam, from one listing read.
  ListingSnapshot snapshot;
  sim::ClearCallLog();
  ASSERT_TRUE(ReadListingSnapshot(SegmentRef{1, segment_}, &snapshot));
  int reads = 0;
  for (const sim::CallRecord& c : sim::CallLog()) reads += c.operation == "OrvFigGetFigure2";
  EXPECT_EQ(reads, 1);
  for (const ElementId e : e_) {
    FigureRecord fresh{}, kept{};
    ASSERT_EQ(GetThisFigureRecord(Ref(e), &fresh), ThisRecordIn(snapshot, Ref(e), &kept)) << e;
    EXPECT_EQ(std::memcmp(&fresh, &kept, sizeof fresh), 0) << e;
    fresh = kept = FigureRecord{};
    ASSERT_EQ(GetPrevFigureRecord(Ref(e), &fresh), PrevRecordIn(snapshot, Ref(e), &kept)) << e;
    EXPECT_EQ(std::memcmp(&fresh, &kept, sizeof fresh), 0) << e;
    fresh = kept = FigureRecord{};
    ASSERT_EQ(GetNextFigureRecord(Ref(e), &fresh), NextRecordIn(snapshot, Ref(e), &kept)) << e;
    EXPECT_EQ(std::memcmp(&fresh, &kept, sizeof fresh), 0) << e;
  }
  // A refused listing gives no snapshot.
  sim::FailCall("OrvFigGetFigure2", 1);
  EXPECT_FALSE(ReadListingSnapshot(SegmentRef{1, segment_}, &snapshot));
}

TEST_F(MatchingPathTest, NextStartsOverWhenNothingMatches) {
  // A kind-4 record never matches, so the opaque element has no record of its own.
  FigureRecord r{};
  EXPECT_FALSE(GetThisFigureRecord(Ref(e_[2]), &r));
  EXPECT_FALSE(GetPrevFigureRecord(Ref(e_[2]), &r));
  ASSERT_TRUE(GetNextFigureRecord(Ref(e_[2]), &r));
  ExpectLine(r, {0, 0}, {10, 0});
  // A failed read of the own record counts as no match too.
  sim::FailCall("OrvFigGetFigure", 1);
  ASSERT_TRUE(GetNextFigureRecord(Ref(e_[1]), &r));
  ExpectLine(r, {0, 0}, {10, 0});
  sim::FailCall("OrvFigGetFigure", 1);
  EXPECT_FALSE(GetThisFigureRecord(Ref(e_[1]), &r));
}

TEST_F(MatchingPathTest, ATrimmedListingRecordMatchesTheUntrimmedOwnRecord) {
  const ElementId corner = OrvFigAddCorner(e_[0], e_[1], 0, 2.0);
  ASSERT_NE(corner, -1);
  FigureRecord r{};
  ASSERT_TRUE(GetThisFigureRecord(Ref(e_[0]), &r));  // own (0,0)-(10,0), listed (0,0)-(8,0)
  ExpectLine(r, {0, 0}, {8, 0});
  ASSERT_TRUE(GetNextFigureRecord(Ref(e_[0]), &r));
  EXPECT_EQ(r.kind, kKindRoundCorner);
  ASSERT_TRUE(GetPrevFigureRecord(Ref(e_[1]), &r));  // own (10,0)-(10,10), listed (10,2)-(10,10)
  EXPECT_EQ(r.kind, kKindRoundCorner);
  ExpectSound();
}

TEST_F(NavigationTest, RecordLookupCopiesAllEightyEightBytesOfAnyKind) {
  // One record per element: the lookups go by order, so even a kind-4 element, which no
  // record ever matches, finds its own record.
  FigureRecord four = Opaque(4, {10, 0}, {10, 10});
  for (int i = 0; i < 10; ++i) four.values[i] = 100 + i;
  four.arc.start = {10, 0};
  four.arc.end = {10, 10};
  const SegmentId s = sim::AddFigure({Line({0, 0}, {10, 0}), four, Line({10, 10}, {0, 0})}, true);
  ASSERT_NE(s, -1);
  const auto e = Chain(s);
  FigureRecord viaThis{}, viaNext{}, viaPrev{};
  ASSERT_TRUE(GetThisFigureRecord(Ref(e[1]), &viaThis));
  ASSERT_TRUE(GetNextFigureRecord(Ref(e[0]), &viaNext));
  ASSERT_TRUE(GetPrevFigureRecord(Ref(e[2]), &viaPrev));
  for (const FigureRecord* r : {&viaThis, &viaNext, &viaPrev}) {
    EXPECT_EQ(r->kind, 4);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(r->values[i], four.values[i]) << i;
  }
  ExpectSound();
}

class ChamferTest : public PluginTest {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    square_ = sim::AddPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    e_ = Chain(square_);
    chamfer_ = OrvFigAddCorner(e_[0], e_[1], 1, 2.0);
    ASSERT_NE(chamfer_, -1);
    ASSERT_TRUE(GetThisFigureRecord(Ref(chamfer_), &record_));
    ASSERT_EQ(record_.kind, kKindChamfer);
  }
  SegmentId square_ = -1;
  std::vector<ElementId> e_;
  ElementId chamfer_ = -1;
  FigureRecord record_{};
};

TEST_F(ChamferTest, EqualSetbacksWithinTheTolerance) {
  // The chamfer cuts the vertex (10, 0) from (8, 0) to (10, 2).
  ExpectLine(Line(record_.line.start, record_.line.end, kKindLine), {8, 0}, {10, 2});
  struct Case {
    double secondY;
    bool equal;
  };
  const Case cases[] = {{2.0, true}, {2.0000005, true}, {2.00001, false}};
  for (const auto& c : cases) {
    FigureRecord r = record_;
    r.line.end = {10, c.secondY};
    double setback = -1;
    EXPECT_EQ(ChamferSetback(Ref(chamfer_), r, &setback), c.equal) << c.secondY;
    if (c.equal) {
      EXPECT_NEAR(setback, 2.0, 1e-12) << "the first distance";
    }
  }
  double setback = -1;
  EXPECT_FALSE(ChamferSetback(Ref(chamfer_), Line(record_.line.start, record_.line.end), &setback));
  sim::FailCall("OrvFigGetFigure", 2);
  EXPECT_FALSE(ChamferSetback(Ref(chamfer_), record_, &setback));
  ExpectSound();
}

TEST_F(NavigationTest, ChamferSetbackMeasuresFromALineEndAndAnArcStart) {
  // Bottom line (0,0)-(10,0), then the upper half circle about (5, 0) back to (0, 0).
  const SegmentId d =
      sim::AddFigure({Line({0, 0}, {10, 0}), Arc({5, 0}, {10, 0}, {0, 0}, 5, kArcCounterClockwise)}, true);
  ASSERT_NE(d, -1);
  const auto e = Chain(d);
  const ElementId chamfer = OrvFigAddCorner(e[0], e[1], 1, 2.0);
  ASSERT_NE(chamfer, -1);
  FigureRecord r{};
  ASSERT_TRUE(GetThisFigureRecord(Ref(chamfer), &r));
  // On the circle (x-5)^2 + y^2 = 25 at distance 2 from (10, 0): 10x - 75 = 21, x = 9.6,
  // y = sqrt(4 - 0.16).
  EXPECT_NEAR(r.line.start.x, 8, 1e-9);
  EXPECT_NEAR(r.line.end.x, 9.6, 1e-9);
  EXPECT_NEAR(r.line.end.y, std::sqrt(3.84), 1e-9);
  double setback = -1;
  ASSERT_TRUE(ChamferSetback(Ref(chamfer), r, &setback));
  EXPECT_NEAR(setback, 2.0, 1e-9);
  ExpectSound();
}

TEST_F(NavigationTest, ChamferSetbackRefusesANeighbourThatIsNeitherLineNorArc) {
  // The first line stands in for the chamfer: before it a line, after it an opaque kind 5.
  const SegmentId s =
      sim::AddFigure({Line({0, 0}, {10, 0}), Opaque(kKindOpaque5, {10, 0}, {10, 10}), Line({10, 10}, {0, 0})}, true);
  ASSERT_NE(s, -1);
  const auto e = Chain(s);
  double setback = -1;
  EXPECT_FALSE(ChamferSetback(Ref(e[0]), Line({1, 1}, {8, 0}, kKindChamfer), &setback));
  // The last line as stand-in: the opaque element now comes before it.
  EXPECT_FALSE(ChamferSetback(Ref(e[2]), Line({9, 9}, {1, 1}, kKindChamfer), &setback));
  EXPECT_EQ(setback, -1);
}

}  // namespace
