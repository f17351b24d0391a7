// The in/out test of an outline whose listing holds corner elements.
#include <vector>

#include "geometry/point_in_outline.h"
#include "host/orv_lib.h"
#include "tests/plugin/plugin_fixture.h"
#include "record_kit.h"

namespace {

constexpr int kOutside = 1;
constexpr int kInside = 0;

using kit::Line;

FigureRecord WithKind(int32_t kind, Point2 start, Point2 end) {
  FigureRecord r{};
  r.kind = kind;
  r.arc.start = start;
  r.arc.end = end;
  return r;
}

// A corner record whose geometry must not matter: the test sees only its bridge.
FigureRecord Corner() {
  FigureRecord r{};
  r.kind = kKindRoundCorner;
  r.arc.center = {500, 500};
  r.arc.start = {900, 900};
  r.arc.end = {-900, 900};
  r.arc.radius = 3;
  return r;
}

std::vector<FigureRecord> ListingOf(SegmentId segment) {
  std::vector<FigureRecord> records(1000);
  const SegmentRef ref{1, segment};
  const int n = OrvFigGetFigure2(&ref, records.data(), 1000);
  records.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return records;
}

std::vector<ElementId> Chain(SegmentId segment) {
  std::vector<ElementId> ids;
  for (ElementId e = OrvSgmGetHeadElementId(segment); e != -1; e = OrvElmGetNextElementId(e)) ids.push_back(e);
  return ids;
}

struct Probe {
  Point2 point;
  int expected;
};

void ExpectProbes(const std::vector<FigureRecord>& records, const std::vector<Probe>& probes, const char* what) {
  for (const auto& p : probes) {
    EXPECT_EQ(ClassifyPointInOutline(records.data(), static_cast<int>(records.size()), p.point), p.expected)
        << what << " at (" << p.point.x << ", " << p.point.y << ")";
  }
}

class PointInOutlineTest : public PluginTest {};

TEST_F(PointInOutlineTest, FourLinesPassStraightThrough) {
  const SegmentId square = sim::AddPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  const auto listing = ListingOf(square);
  ASSERT_EQ(listing.size(), 4u);
  // The builders' probe: 0.001 beside the middle of the bottom line, on either side.
  ExpectProbes(listing, {{{5, -0.001}, kOutside}, {{5, 0.001}, kInside}, {{5, 5}, kInside}, {{11, 5}, kOutside}},
               "square");
  EXPECT_EQ(ClassifyPointInOutline(listing.data(), 4, {5, 0}), 2) << "the host's boundary answer passes through";
  ExpectSound();
}

TEST_F(PointInOutlineTest, RoundedCornersAreBridgedByStraightLines) {
  const SegmentId square = sim::AddPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  const auto e = Chain(square);
  for (size_t i = 0; i < 4; ++i) ASSERT_NE(OrvFigAddCorner(e[i], e[(i + 1) % 4], 0, 3.0), -1) << i;
  ExpectSound();
  const auto listing = ListingOf(square);
  ASSERT_EQ(listing.size(), 8u);
  // Each corner of radius 3 becomes the chord between its tangent points, at the lower left
  // the line x + y = 3. (1.2, 1.2) lies inside the fillet's circle about (3, 3) (distance
  // 2.55 < 3), yet below the chord: the host sees the bridged polygon, not the rounded outline.
  ExpectProbes(listing,
               {{{1.2, 1.2}, kOutside},
                {{1.6, 1.6}, kInside},
                {{8.8, 8.8}, kOutside},
                {{8.4, 8.4}, kInside},
                {{5, -0.001}, kOutside},
                {{5, 0.001}, kInside}},
               "rounded square");
}

TEST_F(PointInOutlineTest, ACornerFirstOrLastTakesItsNeighboursAcrossTheSeam) {
  // The square with its lower-left corner cut by a corner element between (0, 3) and (3, 0).
  const std::vector<FigureRecord> first = {Corner(), Line({3, 0}, {10, 0}), Line({10, 0}, {10, 10}),
                                           Line({10, 10}, {0, 10}), Line({0, 10}, {0, 3})};
  const std::vector<FigureRecord> last = {Line({3, 0}, {10, 0}), Line({10, 0}, {10, 10}), Line({10, 10}, {0, 10}),
                                          Line({0, 10}, {0, 3}), Corner()};
  const std::vector<Probe> probes = {{{1, 1}, kOutside}, {{2, 2}, kInside}, {{5, 5}, kInside}};
  ExpectProbes(first, probes, "corner first");
  ExpectProbes(last, probes, "corner last");
}

TEST_F(PointInOutlineTest, ArcsAndChamfersInTheListing) {
  // Bottom line, then the upper half circle about (5, 0); a chamfer of 2 at (10, 0) runs from
  // (8, 0) to (9.6, 1.96): its own line, bridged from the same two points.
  FigureRecord arc{};
  arc.kind = kKindArc;
  arc.arc.center = {5, 0};
  arc.arc.start = {10, 0};
  arc.arc.end = {0, 0};
  arc.arc.radius = 5;
  arc.arc.direction = kArcCounterClockwise;
  const SegmentId d = sim::AddFigure({Line({0, 0}, {10, 0}), arc}, true);
  ASSERT_NE(d, -1);
  const auto e = Chain(d);
  ASSERT_NE(OrvFigAddCorner(e[0], e[1], 1, 2.0), -1);
  const auto listing = ListingOf(d);
  ASSERT_EQ(listing.size(), 3u);
  ExpectProbes(listing, {{{5, 4.9}, kInside}, {{5, 5.1}, kOutside}, {{9.5, 0.2}, kOutside}, {{5, -0.001}, kOutside}},
               "half disc");
  ExpectSound();
}

TEST_F(PointInOutlineTest, AnOutlineOfMoreThanAHundredRecords) {
  // The bottom from (3, 0) to (10, 0) in 140 pieces of 0.05, the corner element last, at 143.
  std::vector<FigureRecord> records;
  for (int i = 0; i < 140; ++i) records.push_back(Line({3 + 0.05 * i, 0}, {3 + 0.05 * (i + 1), 0}));
  records.back().line.end = {10, 0};
  records.push_back(Line({10, 0}, {10, 10}));
  records.push_back(Line({10, 10}, {0, 10}));
  records.push_back(Line({0, 10}, {0, 3}));
  records.push_back(Corner());
  ASSERT_EQ(records.size(), 144u);
  ExpectProbes(records, {{{1, 1}, kOutside}, {{2, 2}, kInside}, {{9.9, 0.001}, kInside}, {{9.9, -0.001}, kOutside}},
               "long outline");

  // The same through the host: a square whose top is cut into 148 pieces (151 lines), with a
  // rounded corner of radius 1 across the seam at (0, 0), bridged by the chord x + y = 1.
  std::vector<Point2> points = {{0, 0}, {10, 0}, {10, 10}};
  for (int i = 1; i < 148; ++i) points.push_back({10 - 10.0 * i / 148, 10});
  points.push_back({0, 10});
  const SegmentId s = sim::AddPolygon(points);
  ASSERT_NE(s, -1);
  const auto chain = Chain(s);
  ASSERT_EQ(chain.size(), 151u);
  ASSERT_NE(OrvFigAddCorner(chain.back(), chain.front(), 0, 1.0), -1);
  const auto listing = ListingOf(s);
  ASSERT_EQ(listing.size(), 152u);
  ExpectProbes(listing, {{{0.2, 0.2}, kOutside}, {{0.5, 0.6}, kInside}, {{5, 9.999}, kInside}, {{5, 10.001}, kOutside}},
               "long square");
  ExpectSound();
}

TEST_F(PointInOutlineTest, OpaqueNeighboursLendTheirEndPoints) {
  // The right side an opaque kind 4 from (10, 0) to (10, 8), a corner after it up to (8, 10):
  // the bridge joins the opaque element's end point, the chord x + y = 18.
  const std::vector<FigureRecord> records = {Line({0, 0}, {10, 0}), WithKind(4, {10, 0}, {10, 8}), Corner(),
                                             Line({8, 10}, {0, 10}), Line({0, 10}, {0, 0})};
  ExpectProbes(records, {{{9.5, 9.5}, kOutside}, {{9, 8.5}, kInside}}, "kind 4 before a corner");
  const std::vector<FigureRecord> after = {Line({0, 0}, {10, 0}), Line({10, 0}, {10, 8}), Corner(),
                                           WithKind(2, {8, 10}, {0, 10}), Line({0, 10}, {0, 0})};
  ExpectProbes(after, {{{9.5, 9.5}, kOutside}, {{9, 8.5}, kInside}}, "kind 2 after a corner");
}

TEST_F(PointInOutlineTest, OutlinesThatCannotBePrepared) {
  const std::vector<FigureRecord> corners = {Corner(), Corner(), Corner()};
  EXPECT_EQ(ClassifyPointInOutline(corners.data(), 3, {0, 0}), -1);
  EXPECT_EQ(ClassifyPointInOutline(corners.data(), 0, {0, 0}), -1);
  EXPECT_EQ(ClassifyPointInOutline(nullptr, 4, {0, 0}), -1);
  // A chain that does not close: the host's -1 comes back.
  const std::vector<FigureRecord> open = {Line({0, 0}, {10, 0}), Line({10, 0}, {10, 10})};
  EXPECT_EQ(ClassifyPointInOutline(open.data(), 2, {5, 1}), -1);
}

}  // namespace
