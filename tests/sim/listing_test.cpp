// Own records against the segment listing: corner elements derive their geometry from their
// neighbours, which the listing trims to the corner's tangent or setback points.
#include <cmath>

#include "tests/sim/chain_fixture.h"

namespace {

using namespace chain_test;

class ListingTest : public ChainTest {};

TEST_F(ListingTest, WithoutCornersTheListingIsTheOwnRecords) {
  const Square sq = AddSquare();
  const std::vector<FigureRecord> square = {Line({0, 0}, {10, 0}), Line({10, 0}, {10, 10}), Line({10, 10}, {0, 10}),
                                            Line({0, 10}, {0, 0})};
  ExpectRecords(ListingOf(sq.segment), square, "listing");
  ExpectRecord(Own(sq.top), square[2], "own top");
  ExpectSound();
}

// Corners on the 10 x 10 square (counter-clockwise, so every corner turns left and a fillet runs
// counter-clockwise). Round r = 1 at (10, 0): center (9, 1), tangent points (9, 0) and (10, 1).
// Chamfer 2 at (10, 10): setback points (10, 8) and (8, 10). Round r = 1 at the seam (0, 0),
// between left and bottom: center (1, 1), from (0, 1) to (1, 0).
struct SquareCorner {
  const char* name;
  int first;  // 0 bottom, 1 right, 2 top, 3 left
  int second;
  int32_t type;
  double size;
  FigureRecord corner;
  std::vector<FigureRecord> listing;
  std::vector<int> order;  // chain positions of the square's sides and the corner (4)
};

TEST_F(ListingTest, CornersAreDerivedAndTheirNeighboursTrimmed) {
  const FigureRecord roundAtB = Arc({9, 1}, {9, 0}, {10, 1}, 1, kArcCounterClockwise);
  const FigureRecord roundAtO = Arc({1, 1}, {0, 1}, {1, 0}, 1, kArcCounterClockwise);
  FigureRecord chamferAtC = Line({10, 8}, {8, 10});
  chamferAtC.kind = kKindChamfer;
  FigureRecord roundAtBListed = roundAtB;
  roundAtBListed.kind = kKindRoundCorner;
  FigureRecord roundAtOListed = roundAtO;
  roundAtOListed.kind = kKindRoundCorner;
  const SquareCorner cases[] = {
      {"round bottom-right",
       0,
       1,
       0,
       1,
       roundAtBListed,
       {Line({0, 0}, {9, 0}), roundAtBListed, Line({10, 1}, {10, 10}), Line({10, 10}, {0, 10}), Line({0, 10}, {0, 0})},
       {0, 2, 3, 4, 1}},
      {"round given in reverse order",
       1,
       0,
       0,
       1,
       roundAtBListed,
       {Line({0, 0}, {9, 0}), roundAtBListed, Line({10, 1}, {10, 10}), Line({10, 10}, {0, 10}), Line({0, 10}, {0, 0})},
       {0, 2, 3, 4, 1}},
      {"chamfer top-right",
       1,
       2,
       1,
       2,
       chamferAtC,
       {Line({0, 0}, {10, 0}), Line({10, 0}, {10, 8}), chamferAtC, Line({8, 10}, {0, 10}), Line({0, 10}, {0, 0})},
       {0, 1, 3, 4, 2}},
      {"round across the seam, after the tail",
       0,
       3,
       0,
       1,
       roundAtOListed,
       {Line({1, 0}, {10, 0}), Line({10, 0}, {10, 10}), Line({10, 10}, {0, 10}), Line({0, 10}, {0, 1}), roundAtOListed},
       {0, 1, 2, 3, 4}},
  };
  for (const SquareCorner& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Reset();
    const Square sq = AddSquare();
    const ElementId sides[] = {sq.bottom, sq.right, sq.top, sq.left};
    const ElementId corner = OrvFigAddCorner(sides[c.first], sides[c.second], c.type, c.size);
    ASSERT_GT(corner, 0);
    EXPECT_EQ(OrvElmGetType(corner), c.corner.kind);
    EXPECT_TRUE(OrvFigIsClosed(sq.segment));
    EXPECT_EQ(OrvSgmGetElementCount(sq.segment), 5);
    const auto chain = ChainOf(sq.segment);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(chain[static_cast<size_t>(c.order[static_cast<size_t>(i)])], sides[i]);
    EXPECT_EQ(chain[static_cast<size_t>(c.order[4])], corner);
    ExpectRecords(ListingOf(sq.segment), c.listing, "listing");
    ExpectRecord(Own(corner), c.corner, "own record of the corner");
    // The neighbours' own records still reach the sharp vertex.
    ExpectRecord(Own(sq.bottom), Line({0, 0}, {10, 0}), "own bottom");
    ExpectRecord(Own(sq.right), Line({10, 0}, {10, 10}), "own right");
    ExpectRecord(Own(sq.left), Line({0, 10}, {0, 0}), "own left");
    ExpectSound();
  }
}

// A line running right into (0, 0), then the arc about (5, 0) of radius 5 running clockwise up
// to (5, 5): a left turn, so the fillet of radius 1 runs counter-clockwise with its center 1
// above the line and outside the circle, 5 + 1 from (5, 0): (x - 5)^2 + 1 = 36, x = 5 - sqrt 35.
// Its tangent point on the circle is (5, 0) + 5/6 * (center - (5, 0)) = (5 - 5 sqrt 35 / 6, 5/6).
// Run backwards (arc counter-clockwise down to (0, 0), line on to the left) it is a right turn:
// the same fillet, clockwise.
TEST_F(ListingTest, LineArcFilletInBothRunningDirections) {
  const double s35 = std::sqrt(35.0);
  const Point2 center{5 - s35, 1};
  const Point2 onLine{5 - s35, 0};
  const Point2 onArc{5 - 5 * s35 / 6, 5.0 / 6};
  {
    SCOPED_TRACE("line then arc");
    sim::Reset();
    const SegmentId seg =
        sim::AddFigure({Line({-10, 0}, {0, 0}), Arc({5, 0}, {0, 0}, {5, 5}, 5, kArcClockwise)}, false);
    const auto ids = ChainOf(seg);
    const ElementId corner = OrvFigAddCorner(ids[0], ids[1], 0, 1);
    ASSERT_GT(corner, 0);
    FigureRecord fillet = Arc(center, onLine, onArc, 1, kArcCounterClockwise);
    fillet.kind = kKindRoundCorner;
    ExpectRecords(ListingOf(seg), {Line({-10, 0}, onLine), fillet, Arc({5, 0}, onArc, {5, 5}, 5, kArcClockwise)},
                  "listing");
    ExpectRecord(Own(ids[1]), Arc({5, 0}, {0, 0}, {5, 5}, 5, kArcClockwise), "own arc");
    ExpectSound();
  }
  {
    SCOPED_TRACE("arc then line");
    sim::Reset();
    const SegmentId seg =
        sim::AddFigure({Arc({5, 0}, {5, 5}, {0, 0}, 5, kArcCounterClockwise), Line({0, 0}, {-10, 0})}, false);
    const auto ids = ChainOf(seg);
    const ElementId corner = OrvFigAddCorner(ids[0], ids[1], 0, 1);
    ASSERT_GT(corner, 0);
    FigureRecord fillet = Arc(center, onArc, onLine, 1, kArcClockwise);
    fillet.kind = kKindRoundCorner;
    ExpectRecords(ListingOf(seg), {Arc({5, 0}, {5, 5}, onArc, 5, kArcCounterClockwise), fillet, Line(onLine, {-10, 0})},
                  "listing");
    ExpectSound();
  }
}

TEST_F(ListingTest, OpaqueElementListedTwiceWhenTheDrawingSaysSo) {
  FigureRecord opaque = Opaque(4, {10, 0}, {10, 10});
  opaque.values[0] = 42;
  opaque.values[8] = 7;
  const SegmentId seg = sim::AddFigure({Line({0, 0}, {10, 0}), opaque, Line({10, 10}, {0, 0})}, true);
  ASSERT_GT(seg, 0);
  EXPECT_EQ(ListingOf(seg).size(), 3u);

  sim::host().drawing.listOpaqueTwice = true;
  const auto listed = ListingOf(seg);
  ASSERT_EQ(listed.size(), 4u);
  EXPECT_EQ(OrvSgmGetElementCount(seg), 3);
  ExpectRecords(
      listed,
      {Line({0, 0}, {10, 0}), Opaque(4, {10, 0}, {10, 5}), Opaque(4, {10, 5}, {10, 10}), Line({10, 10}, {0, 0})},
      "listing");
  for (int i : {1, 2}) {
    EXPECT_EQ(listed[static_cast<size_t>(i)].values[0], 42);  // carried whole
    EXPECT_EQ(listed[static_cast<size_t>(i)].values[8], 7);
  }
  ExpectSound();
}

TEST_F(ListingTest, ListingStopsAtTheCallersMaximum) {
  const Square sq = AddSquare();
  FigureRecord records[4] = {};
  records[2].kind = 99;
  const SegmentRef ref = SegRef(sq.segment);
  EXPECT_EQ(OrvFigGetFigure2(&ref, records, 2), 2);
  ExpectRecord(records[1], Line({10, 0}, {10, 10}), "second record");
  EXPECT_EQ(records[2].kind, 99);  // untouched
  EXPECT_EQ(OrvFigGetFigure2(&ref, records, 0), 0);
}

}  // namespace
