// Dimensions and leaders: creation, reading back, refusals, amending, drawn strokes and values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/orv_lib.h"
#include "sim/sim.h"
#include "record_kit.h"

namespace {

// Creates length dimensions, radius dimensions and leaders through the host's C calls, then checks
// the bytes read back, the refusals, the measured values and the strokes drawn. Small builders
// make records with every byte cleared first, so that whole records can be compared with memcmp.
// The fixture resets the simulator's one shared drawing and puts in a square, an open chain with
// an arc, and one segment each for dimensions and comments. Tests create an annotation in the
// matching segment and look it up by id to ask for its value and strokes. The stroke table at the
// end runs without the fixture and resets the drawing itself.
DimPoint Free(double x, double y) {
  DimPoint p;
  std::memset(&p, 0, sizeof p);
  p.x = x;
  p.y = y;
  return p;
}

// Attaches the point to an element, whereas Free leaves element id 0, which means attached to
// nothing. Instance 1 is the one the host accepts for the figures in these tests; 2 is refused.
DimPoint On(double x, double y, ElementId element, int32_t instance = 1) {
  DimPoint p = Free(x, y);
  p.elementId = element;
  p.instanceId = instance;
  return p;
}

// The kind stays 0 because the host fills it in on creation, so tests comparing a read-back record
// must set it in their expected copy.
LengthDimRecord LengthDim(DimPoint p1, DimPoint p2, double offset) {
  LengthDimRecord r;
  // Clearing with memset also zeroes the padding between fields, which the memcmp checks compare
  // and an empty initializer need not clear.
  std::memset(&r, 0, sizeof r);
  r.p1 = p1;
  r.p2 = p2;
  r.offset = offset;
  r.flag80 = 1;
  return r;
}

// The element sits in the record itself and not in a point, since the dimension belongs to one arc
// or corner; text is only where the label goes. The kind stays 0 here as well.
RadiusDimRecord RadiusDim(ElementId element, DimPoint text, int32_t instance = 1) {
  RadiusDimRecord r;
  std::memset(&r, 0, sizeof r);
  r.flag4 = 1;
  r.elementId = element;
  r.instanceId = instance;
  r.textPosition = text;
  return r;
}

// Unlike the dimension builders this one writes the kind itself. The record holds just the pointer
// to words, so the characters must stay alive until the create call has returned.
LeaderRecord Leader(DimPoint tip, DimPoint text, const OrvChar* words) {
  LeaderRecord r;
  std::memset(&r, 0, sizeof r);
  r.kind = kKindLeader;
  r.tip = tip;
  r.textPoint = text;
  r.textPoint2 = text;
  r.text = words;
  r.one112 = 1;
  r.four144 = 4;
  r.value152 = 3.0;
  r.value160 = 2.0;
  // Text to the right of the tip gives 0, so a tip at (1,1) with text at (4,5) is not turned; text
  // to the left or straight above or below gives 180.
  r.textAngle = text.x > tip.x ? 0.0 : 180.0;
  return r;
}

using kit::Line;
using kit::Arc;

// The tolerance covers coordinates the simulator has to compute, such as a normal or a corner's
// center.
void ExpectNear(Point2 actual, Point2 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-9);
  EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

// The id doubles as the index. A failed create's -1 turns into a huge size_t, so at() throws
// instead of reading a wrong element. The result refers into the shared drawing and is no copy.
const sim::Element& ElementOf(ElementId id) { return sim::host().drawing.elements.at(static_cast<size_t>(id)); }

// Every test starts from the same drawing, so the expected numbers in the tests depend on the
// coordinates set up here.
class AnnotationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::Reset();
    // Square (0,0)-(10,0)-(10,10)-(0,10).
    square_ = sim::AddPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    ASSERT_GT(square_, 0);
    const auto& chain = sim::host().drawing.segments[static_cast<size_t>(square_)].chain;
    ASSERT_EQ(chain.size(), 4u);
    // The chain follows the order of the corners, so entry 0 is the side (0,0)-(10,0) and entry 1
    // is (10,0)-(10,10).
    bottom_ = chain[0];
    right_ = chain[1];
    // Open chain: a line to (20,0), then a counter-clockwise quarter arc of radius 5 about (20,5)
    // from (20,0) to (25,5).
    open_ = sim::AddFigure({Line({12, 0}, {20, 0}), Arc({20, 5}, {20, 0}, {25, 5}, 5, kArcCounterClockwise)}, false);
    ASSERT_GT(open_, 0);
    arc_ = sim::host().drawing.segments[static_cast<size_t>(open_)].chain.at(1);
    // The two kinds of annotation need segments of their own type: a dimension is refused in the
    // comment segment and a leader in the dimension segment.
    dimSeg_ = OrvSgmCreateSegment(kSegmentDimension, 0);
    cmtSeg_ = OrvSgmCreateSegment(kSegmentComment, 0);
    ASSERT_GT(dimSeg_, 0);
    ASSERT_GT(cmtSeg_, 0);
  }

  // Joins every problem into one string, so that a failure prints the complete list and not just
  // the first entry.
  static void ExpectSound() {
    std::string all;
    for (const auto& p : sim::CheckSoundness()) all += p + "\n";
    EXPECT_TRUE(all.empty()) << all;
  }

  SegmentId square_ = -1, open_ = -1, dimSeg_ = -1, cmtSeg_ = -1;
  ElementId bottom_ = -1, right_ = -1, arc_ = -1;
};

TEST_F(AnnotationsTest, LengthDimensionReadsBackAsCreatedWithItsKind) {
  LengthDimRecord given = LengthDim(On(2, 0, bottom_), On(5, 0, bottom_), 10.0);
  given.kind = 0;  // the caller does not write the kind; the host sets it
  const ElementId id = OrvDimCreateLineLength(dimSeg_, &given);
  ASSERT_GT(id, 0);
  EXPECT_EQ(OrvElmGetType(id), kKindLengthDim);
  EXPECT_EQ(OrvElmGetSegment(id), dimSeg_);
  ExpectSound();

  uint8_t buffer[kDimensionBufferBytes];
  // The buffer is larger than the record, and the 0xAB filling shows how far the host writes: all
  // bytes past the record must still hold it.
  std::memset(buffer, 0xAB, sizeof buffer);
  ASSERT_EQ(OrvDimGetDimension(id, buffer), 0);
  LengthDimRecord expected = given;
  expected.kind = kKindLengthDim;
  EXPECT_EQ(std::memcmp(buffer, &expected, sizeof expected), 0);
  for (size_t i = sizeof(LengthDimRecord); i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], 0xAB) << i;
  // The value is the distance between the points, 5 - 2 = 3; the offset of 10 has no part in it.
  EXPECT_DOUBLE_EQ(sim::AnnotationValue(ElementOf(id)), 3.0);
}

TEST_F(AnnotationsTest, RadiusDimensionOfAnArcShowsItsRadiusFromItsCenter) {
  const RadiusDimRecord given = RadiusDim(arc_, Free(30, 10));
  const ElementId id = OrvDimCreateRadius(dimSeg_, &given);
  ASSERT_GT(id, 0);
  ExpectSound();

  uint8_t buffer[kDimensionBufferBytes];
  std::memset(buffer, 0xAB, sizeof buffer);
  ASSERT_EQ(OrvDimGetDimension(id, buffer), 0);
  RadiusDimRecord expected = given;
  expected.kind = kKindRadiusDim;
  EXPECT_EQ(std::memcmp(buffer, &expected, sizeof expected), 0);
  for (size_t i = sizeof(RadiusDimRecord); i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], 0xAB) << i;

  EXPECT_DOUBLE_EQ(sim::AnnotationValue(ElementOf(id)), 5.0);
  const auto strokes = sim::AnnotationStrokes(ElementOf(id));
  ASSERT_EQ(strokes.size(), 1u);
  // The stroke runs from the arc's center (20,5) all the way to the text, and the point where it
  // crosses the arc is not a separate stroke.
  ExpectNear(strokes[0].from, {20, 5});
  ExpectNear(strokes[0].to, {30, 10});
}

TEST_F(AnnotationsTest, RadiusDimensionOfARoundCornerUsesTheDerivedCenter) {
  // Radius 2 between the bottom line and the right line at (10,0): center (8,2).
  const ElementId corner = OrvFigAddCorner(bottom_, right_, 0, 2.0);
  ASSERT_GT(corner, 0);
  const RadiusDimRecord given = RadiusDim(corner, Free(15, -5));
  const ElementId id = OrvDimCreateRadius(dimSeg_, &given);
  ASSERT_GT(id, 0);
  ExpectSound();
  EXPECT_DOUBLE_EQ(sim::AnnotationValue(ElementOf(id)), 2.0);
  const auto strokes = sim::AnnotationStrokes(ElementOf(id));
  ASSERT_EQ(strokes.size(), 1u);
  ExpectNear(strokes[0].from, {8, 2});
  ExpectNear(strokes[0].to, {15, -5});
}

TEST_F(AnnotationsTest, RadiusValueIsGoneWithItsElement) {
  const RadiusDimRecord given = RadiusDim(arc_, Free(30, 10));
  const ElementId id = OrvDimCreateRadius(dimSeg_, &given);
  ASSERT_GT(id, 0);
  ASSERT_EQ(OrvElmDeleteElement(arc_), 0);
  // Deleting the arc leaves the dimension in place. No radius is negative, so -1 can stand for a
  // missing element.
  EXPECT_EQ(sim::AnnotationValue(ElementOf(id)), -1.0);
  // Still drawn at its text so that it can be picked and removed.
  const auto strokes = sim::AnnotationStrokes(ElementOf(id));
  ASSERT_EQ(strokes.size(), 1u);
  // With the arc gone there is no center to start from, so the stroke begins at the text position.
  ExpectNear(strokes[0].from, {30, 10});
}

// The text is changed between creation and reading, so a host that merely kept the caller's
// pointer would read back "XONE".
TEST_F(AnnotationsTest, LeaderKeepsItsOwnCopyOfTheText) {
  OrvChar words[] = {'N', 'O', 'N', 'E', 0};
  const LeaderRecord given = Leader(Free(1, 1), Free(4, 5), words);
  const ElementId id = OrvCmtCreateLeader(cmtSeg_, &given);
  ASSERT_GT(id, 0);
  ExpectSound();
  words[0] = 'X';  // the caller's buffer is gone after the call

  uint8_t buffer[kCommentBufferBytes];
  std::memset(buffer, 0xAB, sizeof buffer);
  ASSERT_EQ(OrvCmtGetComment(id, buffer), 0);
  LeaderRecord read;
  std::memcpy(&read, buffer, sizeof read);
  for (size_t i = sizeof(LeaderRecord); i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], 0xAB) << i;
  EXPECT_NE(read.text, words);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(read.text)), u"NONE");
  LeaderRecord expected = given;
  // The text pointer is the one field that must differ, so it is taken from the record read back
  // before the rest is compared byte for byte.
  expected.text = read.text;
  EXPECT_EQ(std::memcmp(&read, &expected, sizeof expected), 0);

  // A leader measures nothing and reports 0, which is distinct from the -1 of a radius that has
  // lost its element.
  EXPECT_EQ(sim::AnnotationValue(ElementOf(id)), 0.0);
  const auto strokes = sim::AnnotationStrokes(ElementOf(id));
  ASSERT_EQ(strokes.size(), 1u);
  ExpectNear(strokes[0].from, {1, 1});
  ExpectNear(strokes[0].to, {4, 5});
}

TEST_F(AnnotationsTest, ReadsRefuseTheOtherFamilyAndNonAnnotations) {
  // Both points are free, so a length dimension needs no figure to measure.
  const LengthDimRecord length = LengthDim(Free(0, -2), Free(3, -2), 1.0);
  const ElementId dim = OrvDimCreateLineLength(dimSeg_, &length);
  const LeaderRecord leader = Leader(Free(1, 1), Free(4, 5), ORV_T("NONE"));
  const ElementId cmt = OrvCmtCreateLeader(cmtSeg_, &leader);
  ASSERT_GT(dim, 0);
  ASSERT_GT(cmt, 0);
  // One buffer serves both families here, as neither read is expected to succeed.
  uint8_t buffer[kCommentBufferBytes] = {};
  EXPECT_EQ(OrvDimGetDimension(cmt, buffer), -1);
  EXPECT_EQ(OrvCmtGetComment(dim, buffer), -1);
  EXPECT_EQ(OrvDimGetDimension(bottom_, buffer), -1);
  EXPECT_EQ(OrvCmtGetComment(bottom_, buffer), -1);
  EXPECT_EQ(OrvDimGetDimension(dimSeg_, buffer), -1);  // a segment id is no element id
  EXPECT_EQ(OrvDimGetDimension(dim, nullptr), -1);
  EXPECT_EQ(OrvCmtGetComment(cmt, nullptr), -1);
}

TEST_F(AnnotationsTest, CreationRefusesBadInputAndCreatesNothing) {
  const double nan = std::nan("");
  const double inf = INFINITY;
  const LengthDimRecord goodLength = LengthDim(On(2, 0, bottom_), On(5, 0, bottom_), 10.0);
  // Each case starts from a record the host accepts and spoils one thing, so the refusal can be
  // put down to that change. The inner lambda captures by copy because it runs later, in the loop,
  // when these arguments are gone. Segment 0 stands for the usual segment.
  auto length = [&](std::function<void(LengthDimRecord&)> change, SegmentId segment = 0) {
    return [=, this] {
      LengthDimRecord r = goodLength;
      change(r);
      return OrvDimCreateLineLength(segment ? segment : dimSeg_, &r);
    };
  };
  auto radius = [&](RadiusDimRecord r, SegmentId segment = 0) {
    return [=, this] { return OrvDimCreateRadius(segment ? segment : dimSeg_, &r); };
  };
  auto leader = [&](LeaderRecord r, SegmentId segment = 0) {
    return [=, this] { return OrvCmtCreateLeader(segment ? segment : cmtSeg_, &r); };
  };
  // Leaves the record good, so that only the segment is wrong in the cases that use it.
  auto same = [](LengthDimRecord&) {};
  const struct {
    const char* what;
    std::function<ElementId()> create;
  } cases[] = {
      {"length into a comment segment", length(same, cmtSeg_)},
      {"length into a figure segment", length(same, square_)},
      {"length into an unknown segment", length(same, 999)},
      {"length attached to a missing element", length([](LengthDimRecord& r) { r.p2.elementId = 999; })},
      {"length attached to -1", length([](LengthDimRecord& r) { r.p1.elementId = -1; })},
      {"length attached with another instance", length([](LengthDimRecord& r) { r.p1.instanceId = 2; })},
      {"length with a NaN point", length([=](LengthDimRecord& r) { r.p1.x = nan; })},
      {"length with an infinite point", length([=](LengthDimRecord& r) { r.p2.y = -inf; })},
      {"length with an infinite offset", length([=](LengthDimRecord& r) { r.offset = inf; })},
      {"length of zero distance", length([](LengthDimRecord& r) { r.p2.x = r.p1.x; })},
      {"length with no record", [this] { return OrvDimCreateLineLength(dimSeg_, nullptr); }},
      {"radius of a line", radius(RadiusDim(bottom_, Free(30, 10)))},
      {"radius of a missing element", radius(RadiusDim(999, Free(30, 10)))},
      {"radius with another instance", radius(RadiusDim(arc_, Free(30, 10), 2))},
      {"radius with a NaN text position", radius(RadiusDim(arc_, Free(nan, 10)))},
      {"radius into a comment segment", radius(RadiusDim(arc_, Free(30, 10)), cmtSeg_)},
      {"radius with no record", [this] { return OrvDimCreateRadius(dimSeg_, nullptr); }},
      {"leader into a dimension segment", leader(Leader(Free(1, 1), Free(4, 5), ORV_T("NONE")), dimSeg_)},
      {"leader with no text", leader(Leader(Free(1, 1), Free(4, 5), nullptr))},
      {"leader with an infinite tip", leader(Leader(Free(inf, 1), Free(4, 5), ORV_T("NONE")))},
      {"leader with no record", [this] { return OrvCmtCreateLeader(cmtSeg_, nullptr); }},
  };
  for (const auto& c : cases) {
    // An unchanged next id shows that the refusal came before any id was handed out, so a failed
    // call leaves no gap in the numbering.
    const int32_t nextId = sim::host().drawing.nextId;
    EXPECT_EQ(c.create(), -1) << c.what;
    EXPECT_EQ(sim::host().drawing.nextId, nextId) << c.what;
  }
  EXPECT_EQ(OrvSgmGetElementCount(dimSeg_), 0);
  EXPECT_EQ(OrvSgmGetElementCount(cmtSeg_), 0);
}

TEST_F(AnnotationsTest, AmendMovesOnlyTheTwoPointsAndTheValueFollows) {
  const LengthDimRecord given = LengthDim(On(2, 0, bottom_), On(5, 0, bottom_), 10.0);
  const ElementId id = OrvDimCreateLineLength(dimSeg_, &given);
  ASSERT_GT(id, 0);
  LengthDimRecord r;
  // Reading straight into the record, without the larger buffer, works because the host writes no
  // more than the record's own size for this kind.
  ASSERT_EQ(OrvDimGetDimension(id, &r), 0);
  r.p1.x = 3;
  r.p2.x = 7;
  r.offset = 99;     // not taken: the dimension keeps its offset
  r.p2.elementId = 0;  // not taken: it stays attached
  ASSERT_EQ(OrvDimAmendDimension(id, &r), 0);
  ExpectSound();

  LengthDimRecord read;
  ASSERT_EQ(OrvDimGetDimension(id, &read), 0);
  LengthDimRecord expected = given;
  expected.kind = kKindLengthDim;
  expected.p1.x = 3;
  expected.p2.x = 7;
  // The offset is still 10 and p2 still attached to the bottom line, although the amending record
  // said 99 and 0; only the two x values differ from the original.
  EXPECT_EQ(std::memcmp(&read, &expected, sizeof expected), 0);
  // The value is measured anew from the moved points: 7 - 3 = 4.
  EXPECT_DOUBLE_EQ(sim::AnnotationValue(ElementOf(id)), 4.0);
}

TEST_F(AnnotationsTest, AmendRefusesOtherKindsAndBadPoints) {
  const LengthDimRecord given = LengthDim(On(2, 0, bottom_), On(5, 0, bottom_), 10.0);
  const ElementId length = OrvDimCreateLineLength(dimSeg_, &given);
  const RadiusDimRecord radiusRecord = RadiusDim(arc_, Free(30, 10));
  const ElementId radius = OrvDimCreateRadius(dimSeg_, &radiusRecord);
  const LeaderRecord leaderRecord = Leader(Free(1, 1), Free(4, 5), ORV_T("NONE"));
  const ElementId leader = OrvCmtCreateLeader(cmtSeg_, &leaderRecord);
  ASSERT_GT(length, 0);
  ASSERT_GT(radius, 0);
  ASSERT_GT(leader, 0);

  uint8_t buffer[kCommentBufferBytes] = {};
  ASSERT_EQ(OrvDimGetDimension(radius, buffer), 0);
  // The record goes back exactly as it was read, so it is the kind that is refused and not the
  // contents.
  EXPECT_EQ(OrvDimAmendDimension(radius, buffer), -1);
  ASSERT_EQ(OrvCmtGetComment(leader, buffer), 0);
  EXPECT_EQ(OrvDimAmendDimension(leader, buffer), -1);
  // Here the record is a good one and the target is a plain line, which has no dimension to amend.
  EXPECT_EQ(OrvDimAmendDimension(bottom_, &given), -1);
  EXPECT_EQ(OrvDimAmendDimension(length, nullptr), -1);

  LengthDimRecord bad = given;
  bad.p1.y = std::nan("");
  EXPECT_EQ(OrvDimAmendDimension(length, &bad), -1);
  bad = given;
  // Copying the whole point makes the distance zero, which is refused on amending just as it is on
  // creation.
  bad.p2 = bad.p1;
  EXPECT_EQ(OrvDimAmendDimension(length, &bad), -1);
  // Still 5 - 2 = 3 after the refused calls, so a bad record is rejected before either point is
  // stored.
  EXPECT_DOUBLE_EQ(sim::AnnotationValue(ElementOf(length)), 3.0);  // unchanged
}

TEST(AnnotationStrokes, LengthDimensionIsDrawnOnTheSideOfItsOffset) {
  // Extension lines along the left normal n of p1 -> p2 out to p + offset*n, then the
  // dimension line between their ends.
  const struct {
    Point2 p1, p2;
    double offset;
    Point2 q1, q2;  // the ends of the extension lines
    double value;
  } cases[] = {
      {{0, 0}, {4, 0}, 3, {0, 3}, {4, 3}, 4},     // left of +x is +y
      {{0, 0}, {4, 0}, -3, {0, -3}, {4, -3}, 4},  // negative: right
      {{4, 0}, {0, 0}, 3, {4, -3}, {0, -3}, 4},   // left of -x is -y
      // u = (0.6, 0.8), n = (-0.8, 0.6), offset 5: n*5 = (-4, 3).
      {{0, 0}, {3, 4}, 5, {-4, 3}, {-1, 7}, 5},
  };
  for (const auto& c : cases) {
    // There is no fixture here, so each case clears the drawing left by the one before and makes
    // its own segment.
    sim::Reset();
    const SegmentId seg = OrvSgmCreateSegment(kSegmentDimension, 0);
    const LengthDimRecord r = LengthDim(Free(c.p1.x, c.p1.y), Free(c.p2.x, c.p2.y), c.offset);
    const ElementId id = OrvDimCreateLineLength(seg, &r);
    ASSERT_GT(id, 0);
    const auto strokes = sim::AnnotationStrokes(ElementOf(id));
    ASSERT_EQ(strokes.size(), 3u);
    ExpectNear(strokes[0].from, c.q1);  // the dimension line first
    ExpectNear(strokes[0].to, c.q2);
    // Each extension line starts at its measured point and ends where the dimension line does, so
    // q1 and q2 are each checked twice.
    ExpectNear(strokes[1].from, c.p1);
    ExpectNear(strokes[1].to, c.q1);
    ExpectNear(strokes[2].from, c.p2);
    ExpectNear(strokes[2].to, c.q2);
    // The offset's sign and size do not reach the value: 3 and -3 both give 4, and the slanted
    // case gives sqrt(9 + 16) = 5.
    EXPECT_DOUBLE_EQ(sim::AnnotationValue(ElementOf(id)), c.value);
  }
}

}  // namespace
