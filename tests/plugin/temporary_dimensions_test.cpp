// The temporary annotations A, B and C: their records byte for byte, where their texts stand,
// and what a refusing host leads to.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "annotate/temporary_dimensions.h"
#include "host/orv_lib.h"
#include "tests/plugin/plugin_fixture.h"
#include "record_kit.h"

namespace {

// 13 / sqrt(2): the offset along each axis of a text B + 10 = 13 away at 45 degrees.
constexpr double kPi = 3.14159265358979323846;
constexpr double kDiag13 = 9.1923881554251186;

using kit::Line;
using kit::Arc;

template <typename Record>
Record Zero() {
  Record r;
  std::memset(&r, 0, sizeof r);
  return r;
}

bool SameBytes(const void* a, const void* b, size_t n) { return std::memcmp(a, b, n) == 0; }

std::vector<ElementId> Chain(SegmentId segment) {
  std::vector<ElementId> ids;
  for (ElementId e = OrvSgmGetHeadElementId(segment); e != -1; e = OrvElmGetNextElementId(e)) ids.push_back(e);
  return ids;
}

int ErrorCount(const std::string& text) {
  int n = 0;
  for (const auto& t : sim::Transcript()) n += (t.kind == sim::TranscriptKind::Error && t.text == text) ? 1 : 0;
  return n;
}

int ErrorLines() {
  int n = 0;
  for (const auto& t : sim::Transcript()) n += t.kind == sim::TranscriptKind::Error ? 1 : 0;
  return n;
}

// A half disc: the bottom line and an arc about (5, 0) of radius 5 that stands for the relief's
// arc. Counter-clockwise: from (10, 0) over the top to (0, 0); clockwise: the mirror run, line
// from (10, 0) to (0, 0) and the arc from (0, 0) over the top back to (10, 0).
class TemporaryDimensionsTest : public PluginTest {
 protected:
  void Build(int32_t direction) {
    const bool ccw = direction != kArcClockwise;
    arcRecord_ = ccw ? Arc({5, 0}, {10, 0}, {0, 0}, 5, direction) : Arc({5, 0}, {0, 0}, {10, 0}, 5, direction);
    segment_ = sim::AddFigure({ccw ? Line({0, 0}, {10, 0}) : Line({10, 0}, {0, 0}), arcRecord_}, true);
    ASSERT_NE(segment_, -1);
    const auto e = Chain(segment_);
    line_ = e[0];
    arc_ = e[1];
    Relief().shapeMemory.shapeRef = {1, arc_};
    Relief().shapeMemory.shapeRecord = arcRecord_;
    Relief().shapeMemory.cornerId = -1;
    Relief().parameters.width = 3.0;
  }

  SegmentId segment_ = -1;
  ElementId line_ = -1;
  ElementId arc_ = -1;
  FigureRecord arcRecord_{};
};

TEST_F(TemporaryDimensionsTest, LengthDimensionRecordByteForByte) {
  Build(kArcCounterClockwise);
  const SegmentId dims = OrvSgmCreateSegment(kSegmentDimension, 0);
  ElementId id = 0;
  ASSERT_TRUE(CreateLengthDimension({10, 0}, {10, 1}, -10.0, &id, 1, arc_, 1, line_, dims));
  ASSERT_NE(id, -1);

  auto expected = Zero<LengthDimRecord>();
  expected.kind = kKindLengthDim;  // the host's
  expected.p1 = {10, 0, arc_, 1, 0, 0};
  expected.p2 = {10, 1, line_, 1, 0, 0};
  expected.offset = -10.0;
  expected.flag80 = 1;
  unsigned char got[kDimensionBufferBytes];
  std::memset(got, 0xAB, sizeof got);
  ASSERT_EQ(OrvDimGetDimension(id, got), 0);
  EXPECT_TRUE(SameBytes(got, &expected, sizeof expected));
  EXPECT_EQ(OrvSgmGetType(OrvElmGetSegment(id)), kSegmentDimension);
  EXPECT_EQ(ErrorLines(), 0);
  ExpectSound();
}

TEST_F(TemporaryDimensionsTest, RefusedLengthDimensionSaysSoAndFails) {
  Build(kArcCounterClockwise);
  const SegmentId dims = OrvSgmCreateSegment(kSegmentDimension, 0);
  ElementId id = 0;
  sim::FailCall("OrvDimCreateLineLength", 1);
  EXPECT_FALSE(CreateLengthDimension({10, 0}, {10, 1}, 10.0, &id, 1, arc_, 1, arc_, dims));
  EXPECT_EQ(id, -1);
  EXPECT_EQ(ErrorCount("치수작성에러01."), 1);
}

struct RadiusCase {
  const char* name;
  int32_t direction;
  Point2 text;
};

TEST_F(TemporaryDimensionsTest, RadiusTextStandsAtFortyFiveDegreesFromTheEndRadius) {
  // Counter-clockwise arc ending at (0, 0): the end radius points at pi, the text 45 degrees
  // clockwise of it at 3pi/4; clockwise arc ending at (10, 0): end radius at 0, text at pi/4.
  // Both 13 = B + 10 from the center (5, 0).
  const RadiusCase cases[] = {
      {"counter-clockwise", kArcCounterClockwise, {5 - kDiag13, kDiag13}},
      {"clockwise", kArcClockwise, {5 + kDiag13, kDiag13}},
  };
  for (const auto& c : cases) {
    sim::Reset();
    ResetPluginState();
    Build(c.direction);
    ElementId id = 0;
    ASSERT_TRUE(CreateRadiusDimension(Relief().shapeMemory, Relief().parameters, &id)) << c.name;
    ASSERT_NE(id, -1) << c.name;
    EXPECT_EQ(OrvSgmGetType(OrvElmGetSegment(id)), kSegmentDimension);

    RadiusDimRecord got{};
    ASSERT_EQ(OrvDimGetDimension(id, &got), 0);
    EXPECT_NEAR(got.textPosition.x, c.text.x, 1e-9) << c.name;
    EXPECT_NEAR(got.textPosition.y, c.text.y, 1e-9) << c.name;
    auto expected = Zero<RadiusDimRecord>();
    expected.kind = kKindRadiusDim;
    expected.flag4 = 1;
    expected.elementId = arc_;
    expected.instanceId = 1;
    expected.textPosition = {got.textPosition.x, got.textPosition.y, 0, 0, 0, 0};
    EXPECT_TRUE(SameBytes(&got, &expected, sizeof expected)) << c.name;
    ExpectSound();
  }
}

TEST_F(TemporaryDimensionsTest, RadiusTextDistanceUsesTheStoredWidth) {
  // The arc may already have another radius (a value change of B): the distance is B's.
  Build(kArcCounterClockwise);
  Relief().parameters.width = 7.0;
  ElementId id = 0;
  ASSERT_TRUE(CreateRadiusDimension(Relief().shapeMemory, Relief().parameters, &id));
  RadiusDimRecord got{};
  ASSERT_EQ(OrvDimGetDimension(id, &got), 0);
  EXPECT_NEAR(got.textPosition.x, 5 - 17 / std::sqrt(2.0), 1e-9);
  EXPECT_NEAR(got.textPosition.y, 17 / std::sqrt(2.0), 1e-9);
}

TEST_F(TemporaryDimensionsTest, RefusedRadiusDimensionStillLetsTheCallerGoOn) {
  Build(kArcCounterClockwise);
  ElementId id = 0;
  sim::FailCall("OrvDimCreateRadius", 1);
  EXPECT_TRUE(CreateRadiusDimension(Relief().shapeMemory, Relief().parameters, &id));
  EXPECT_EQ(id, -1);
  EXPECT_EQ(ErrorCount("치수작성에러02"), 1);

  // No segment: no message, the id stays.
  id = 55;
  sim::FailCall("OrvSgmCreateSegment", 1);
  EXPECT_FALSE(CreateRadiusDimension(Relief().shapeMemory, Relief().parameters, &id));
  EXPECT_EQ(id, 55);
  EXPECT_EQ(ErrorLines(), 1);
}

struct LeaderCase {
  const char* name;
  int32_t direction;
  bool atStart;
  Point2 tip;
  Point2 text;
  double textAngle;
};

TEST_F(TemporaryDimensionsTest, NoCornerLeaderPointsWhereTheCornerWouldBe) {
  // Text direction: the B text's direction turned by pi. Counter-clockwise arc: 3pi/4 - pi =
  // -pi/4; clockwise: pi/4 - pi = -3pi/4. The text stands 13 from the base end of the arc.
  const LeaderCase cases[] = {
      // Tip at the end (0, 0), base the start (10, 0): text (10 + d, -d), right of the tip.
      {"ccw at start", kArcCounterClockwise, true, {0, 0}, {10 + kDiag13, -kDiag13}, 0.0},
      // Tip at the start (10, 0), base the end (0, 0): text (d, -d) lies left of the tip.
      {"ccw at end", kArcCounterClockwise, false, {10, 0}, {kDiag13, -kDiag13}, 180.0},
      // Clockwise from (0, 0) to (10, 0). Tip (10, 0), base (0, 0): text (-d, -d).
      {"cw at start", kArcClockwise, true, {10, 0}, {-kDiag13, -kDiag13}, 180.0},
      // Tip (0, 0), base (10, 0): text (10 - d, -d) = (0.81, -9.19), right of the tip.
      {"cw at end", kArcClockwise, false, {0, 0}, {10 - kDiag13, -kDiag13}, 0.0},
  };
  for (const auto& c : cases) {
    sim::Reset();
    ResetPluginState();
    Build(c.direction);
    Relief().shapeMemory.atStart = c.atStart;
    ElementId id = 0;
    ASSERT_TRUE(CreateCornerDimension(Relief().shapeMemory, Relief().parameters, &id)) << c.name;
    ASSERT_NE(id, -1) << c.name;
    EXPECT_EQ(OrvSgmGetType(OrvElmGetSegment(id)), kSegmentComment) << c.name;

    LeaderRecord got{};
    ASSERT_EQ(OrvCmtGetComment(id, &got), 0);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(got.text)), u"NONE") << c.name;
    EXPECT_NEAR(got.tip.x, c.tip.x, 1e-9) << c.name;
    EXPECT_NEAR(got.tip.y, c.tip.y, 1e-9) << c.name;
    EXPECT_NEAR(got.textPoint.x, c.text.x, 1e-9) << c.name;
    EXPECT_NEAR(got.textPoint.y, c.text.y, 1e-9) << c.name;
    EXPECT_EQ(got.textAngle, c.textAngle) << c.name;

    auto expected = Zero<LeaderRecord>();
    expected.kind = kKindLeader;
    expected.tip = {got.tip.x, got.tip.y, 0, 0, 0, 0};
    expected.textPoint = {got.textPoint.x, got.textPoint.y, 0, 0, 0, 0};
    expected.textPoint2 = expected.textPoint;
    expected.text = got.text;  // the host's copy
    expected.one112 = 1;
    expected.four144 = 4;
    expected.value152 = 3.0;
    expected.value160 = 2.0;
    expected.textAngle = c.textAngle;
    EXPECT_TRUE(SameBytes(&got, &expected, sizeof expected)) << c.name;
    ExpectSound();
  }
}

TEST_F(TemporaryDimensionsTest, LeaderTextAngleIsZeroOnlyStrictlyRightOfTheTip) {
  // The leader's points are free, so the shape record alone places it. A clockwise record
  // whose end radius points at pi/4 turns the text to pi/4 + pi/4 - pi = -pi/2: straight down
  // from the base, the end (101, 51), to (101, 38). The tip is the record's start.
  Relief().parameters.width = 3.0;
  Relief().shapeMemory.shapeRef = {1, 1};
  Relief().shapeMemory.cornerId = -1;
  Relief().shapeMemory.atStart = false;
  struct Case {
    double tipX;
    double textAngle;
  };
  const Case cases[] = {{100.999, 0.0}, {101.0, 180.0}, {101.001, 180.0}};
  for (const auto& c : cases) {
    Relief().shapeMemory.shapeRecord = Arc({100, 50}, {c.tipX, 80}, {101, 51}, std::sqrt(2.0), kArcClockwise);
    ElementId id = 0;
    ASSERT_TRUE(CreateCornerDimension(Relief().shapeMemory, Relief().parameters, &id)) << c.tipX;
    LeaderRecord got{};
    ASSERT_EQ(OrvCmtGetComment(id, &got), 0);
    EXPECT_EQ(got.tip.x, c.tipX);
    EXPECT_NEAR(got.textPoint.x, 101, 1e-12);
    EXPECT_NEAR(got.textPoint.y, 38, 1e-12);
    EXPECT_EQ(got.textAngle, c.textAngle) << c.tipX;
  }
}

TEST_F(TemporaryDimensionsTest, RefusedLeaderSaysSoAndFails) {
  Build(kArcCounterClockwise);
  ElementId id = 0;
  sim::FailCall("OrvCmtCreateLeader", 1);
  EXPECT_FALSE(CreateCornerDimension(Relief().shapeMemory, Relief().parameters, &id));
  EXPECT_EQ(id, -1);
  EXPECT_EQ(ErrorCount("치수작성에러03"), 1);

  id = 55;
  sim::FailCall("OrvSgmCreateSegment", 1);
  EXPECT_FALSE(CreateCornerDimension(Relief().shapeMemory, Relief().parameters, &id));
  EXPECT_EQ(id, 55);
  EXPECT_EQ(ErrorLines(), 1);
}

// The end corner: a rounded corner of radius 1 between the arc's end (0, 0) and the line.
class CornerDimensionTest : public TemporaryDimensionsTest {
 protected:
  void SetUp() override {
    TemporaryDimensionsTest::SetUp();
    Build(kArcCounterClockwise);
    corner_ = OrvFigAddCorner(arc_, line_, 0, 1.0);
    ASSERT_NE(corner_, -1);
    Relief().shapeMemory.cornerId = corner_;
    const ElementRef ref{1, corner_};
    ASSERT_EQ(OrvFigGetFigure(&ref, &cornerRecord_), 0);
  }
  ElementId corner_ = -1;
  FigureRecord cornerRecord_{};
};

TEST_F(CornerDimensionTest, CornerRadiusTextStandsBPlusTenFromTheCornerCenter) {
  // Where the text must stand, from the corner's own record: the direction center -> end
  // turned by 45 degrees against the running direction, at B + 10 = 13 (not C + 10).
  const FigureArc& c = cornerRecord_.arc;
  ASSERT_EQ(cornerRecord_.kind, kKindRoundCorner);
  const double end = std::atan2(c.end.y - c.center.y, c.end.x - c.center.x);
  const double theta = c.direction == kArcClockwise ? end + kPi / 4 : end - kPi / 4;
  ElementId id = 0;
  ASSERT_TRUE(CreateCornerDimension(Relief().shapeMemory, Relief().parameters, &id));
  ASSERT_NE(id, -1);
  RadiusDimRecord got{};
  ASSERT_EQ(OrvDimGetDimension(id, &got), 0);
  EXPECT_NEAR(got.textPosition.x, c.center.x + 13 * std::cos(theta), 1e-9);
  EXPECT_NEAR(got.textPosition.y, c.center.y + 13 * std::sin(theta), 1e-9);
  EXPECT_NEAR(std::hypot(got.textPosition.x - c.center.x, got.textPosition.y - c.center.y), 13.0, 1e-9);

  auto expected = Zero<RadiusDimRecord>();
  expected.kind = kKindRadiusDim;
  expected.flag4 = 1;
  expected.elementId = corner_;
  expected.instanceId = 1;
  expected.textPosition = {got.textPosition.x, got.textPosition.y, 0, 0, 0, 0};
  EXPECT_TRUE(SameBytes(&got, &expected, sizeof expected));
  EXPECT_EQ(ErrorLines(), 0);
  ExpectSound();
}

TEST_F(CornerDimensionTest, FailuresOfTheCornerRadius) {
  ElementId id = 55;
  sim::FailCall("OrvFigGetFigure", 1);
  EXPECT_FALSE(CreateCornerDimension(Relief().shapeMemory, Relief().parameters, &id));
  EXPECT_EQ(id, 55);
  EXPECT_EQ(ErrorCount("코너치수 참조불가"), 1);

  sim::FailCall("OrvSgmCreateSegment", 1);
  EXPECT_FALSE(CreateCornerDimension(Relief().shapeMemory, Relief().parameters, &id));
  EXPECT_EQ(id, 55);
  EXPECT_EQ(ErrorLines(), 1);

  sim::FailCall("OrvDimCreateRadius", 1);
  EXPECT_TRUE(CreateCornerDimension(Relief().shapeMemory, Relief().parameters, &id));
  EXPECT_EQ(id, -1);
  EXPECT_EQ(ErrorCount("치수작성에러04"), 1);
}

}  // namespace
