// Corner elements changed to plain arcs and lines and back, removed, and added beside others.
#include <cmath>

#include "tests/sim/chain_fixture.h"

namespace {

using namespace chain_test;

class CornersTest : public ChainTest {};

FigureRecord AsKind(FigureRecord r, int32_t kind) {
  r.kind = kind;
  return r;
}

// One corner changed to a plain element and back: the same id each way, the same listing, the
// neighbours' own records trimmed to the plain element and extended to the vertex again.
struct RoundTrip {
  const char* name;
  std::vector<FigureRecord> chain;  // own records of a chain of three: prev, corner (plain), next
  bool closed;
  FigureRecord plain;  // the plain element between them
  FigureRecord prevTrimmed, nextTrimmed;
  FigureRecord prevAtVertex, nextAtVertex;
};

TEST_F(CornersTest, ChangeCornerBackAndForthKeepsIdAndShape) {
  // Line to line, the square's corner at (10, 0) with r = 1: center (9, 1), (9, 0) to (10, 1).
  // A plain line from (8, 0) to (10, 3) between bottom and right: setbacks 2 and 3 from (10, 0).
  // Line to arc: see the listing test (center (5 - sqrt 35, 1)); its plain arc extends back to
  // the intersection of y = 0 with the circle about (5, 0) nearest to it: (0, 0), not (10, 0).
  // Arc to arc: circles about (-3, -4) and (3, -4), radius 5, both through (0, 0); A runs
  // clockwise from (-3, 1) to (0, 0), B clockwise from (0, 0) to (3, 1): a left turn. The fillet
  // of radius 1 lies outside both, 6 from each center: on x = 0, 9 + (y + 4)^2 = 36, y = 3 sqrt 3 - 4;
  // tangent points (-3, -4) + 5/6 (3, 3 sqrt 3) = (-0.5, 2.5 sqrt 3 - 4) and (0.5, 2.5 sqrt 3 - 4).
  // The full circles also meet at (0, -8); the vertex nearer the fillet's middle is (0, 0).
  const double s35 = std::sqrt(35.0);
  const double s3 = std::sqrt(3.0);
  const Point2 onA{-0.5, 2.5 * s3 - 4}, onB{0.5, 2.5 * s3 - 4};
  const RoundTrip cases[] = {
      {"line-line round",
       {Line({0, 0}, {9, 0}), Arc({9, 1}, {9, 0}, {10, 1}, 1, kArcCounterClockwise), Line({10, 1}, {10, 10}),
        Line({10, 10}, {0, 0})},
       true,
       Arc({9, 1}, {9, 0}, {10, 1}, 1, kArcCounterClockwise),
       Line({0, 0}, {9, 0}),
       Line({10, 1}, {10, 10}),
       Line({0, 0}, {10, 0}),
       Line({10, 0}, {10, 10})},
      {"line-line chamfer with unequal setbacks",
       {Line({0, 0}, {8, 0}), Line({8, 0}, {10, 3}), Line({10, 3}, {10, 10}), Line({10, 10}, {0, 0})},
       true,
       Line({8, 0}, {10, 3}),
       Line({0, 0}, {8, 0}),
       Line({10, 3}, {10, 10}),
       Line({0, 0}, {10, 0}),
       Line({10, 0}, {10, 10})},
      {"line-arc round",
       {Line({-10, 0}, {5 - s35, 0}),
        Arc({5 - s35, 1}, {5 - s35, 0}, {5 - 5 * s35 / 6, 5.0 / 6}, 1, kArcCounterClockwise),
        Arc({5, 0}, {5 - 5 * s35 / 6, 5.0 / 6}, {5, 5}, 5, kArcClockwise)},
       false,
       Arc({5 - s35, 1}, {5 - s35, 0}, {5 - 5 * s35 / 6, 5.0 / 6}, 1, kArcCounterClockwise),
       Line({-10, 0}, {5 - s35, 0}),
       Arc({5, 0}, {5 - 5 * s35 / 6, 5.0 / 6}, {5, 5}, 5, kArcClockwise),
       Line({-10, 0}, {0, 0}),
       Arc({5, 0}, {0, 0}, {5, 5}, 5, kArcClockwise)},
      {"arc-arc round",
       {Arc({-3, -4}, {-3, 1}, onA, 5, kArcClockwise), Arc({0, 3 * s3 - 4}, onA, onB, 1, kArcCounterClockwise),
        Arc({3, -4}, onB, {3, 1}, 5, kArcClockwise)},
       false,
       Arc({0, 3 * s3 - 4}, onA, onB, 1, kArcCounterClockwise),
       Arc({-3, -4}, {-3, 1}, onA, 5, kArcClockwise),
       Arc({3, -4}, onB, {3, 1}, 5, kArcClockwise),
       Arc({-3, -4}, {-3, 1}, {0, 0}, 5, kArcClockwise),
       Arc({3, -4}, {0, 0}, {3, 1}, 5, kArcClockwise)},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Reset();
    const SegmentId seg = sim::AddFigure(c.chain, c.closed);
    ASSERT_GT(seg, 0);
    const auto ids = ChainOf(seg);
    const ElementId prev = ids[0], plain = ids[1], next = ids[2];
    const auto listed = ListingOf(seg);

    ASSERT_EQ(OrvFigChangeCorner(plain), plain);
    const int32_t cornerKind = c.plain.kind == kKindArc ? kKindRoundCorner : kKindChamfer;
    EXPECT_EQ(OrvElmGetType(plain), cornerKind);
    ExpectRecord(Own(plain), AsKind(c.plain, cornerKind), "corner");
    ExpectRecord(Own(prev), c.prevAtVertex, "prev extended");
    ExpectRecord(Own(next), c.nextAtVertex, "next extended");
    auto expected = listed;
    expected[1].kind = cornerKind;
    ExpectRecords(ListingOf(seg), expected, "listing as a corner");
    ExpectSound();

    ASSERT_EQ(OrvFigChangeCorner(plain), plain);
    EXPECT_EQ(OrvElmGetType(plain), c.plain.kind);
    ExpectRecord(Own(plain), c.plain, "plain again");
    ExpectRecord(Own(prev), c.prevTrimmed, "prev trimmed");
    ExpectRecord(Own(next), c.nextTrimmed, "next trimmed");
    ExpectRecords(ListingOf(seg), listed, "listing as plain elements");
    ExpectSound();
  }
}

TEST_F(CornersTest, ChamferKeepsItsTwoSetbacks) {
  const SegmentId seg = sim::AddFigure(
      {Line({0, 0}, {8, 0}), Line({8, 0}, {10, 3}), Line({10, 3}, {10, 10}), Line({10, 10}, {0, 0})}, true);
  const ElementId cut = ChainOf(seg)[1];
  ASSERT_EQ(OrvFigChangeCorner(cut), cut);
  const sim::Element* e = sim::FindElement(cut);
  EXPECT_NEAR(e->setbackPrev, 2, 1e-12);
  EXPECT_NEAR(e->setbackNext, 3, 1e-12);
}

TEST_F(CornersTest, RemoveCornerLeavesTheSharpVertex) {
  const Square sq = AddSquare();
  const ElementId corner = OrvFigAddCorner(sq.bottom, sq.right, 0, 1);
  ASSERT_GT(corner, 0);
  EXPECT_EQ(OrvFigRemoveCorner(corner), 0);
  EXPECT_EQ(OrvElmGetType(corner), -1);
  EXPECT_EQ(ChainOf(sq.segment), (std::vector<ElementId>{sq.bottom, sq.right, sq.top, sq.left}));
  ExpectRecords(ListingOf(sq.segment),
                {Line({0, 0}, {10, 0}), Line({10, 0}, {10, 10}), Line({10, 10}, {0, 10}), Line({0, 10}, {0, 0})},
                "listing");
  EXPECT_TRUE(OrvFigIsClosed(sq.segment));
  ExpectSound();
}

TEST_F(CornersTest, TwoCornersOnOneSideFitWhileTheyLeaveItSomeLength) {
  // r = 6 at (10, 0) touches the bottom at (4, 0); r at (0, 0) touches it at (r, 0).
  const Square sq = AddSquare();
  ASSERT_GT(OrvFigAddCorner(sq.bottom, sq.right, 0, 6), 0);
  EXPECT_EQ(OrvFigAddCorner(sq.left, sq.bottom, 0, 4), -1);    // nothing left between them
  EXPECT_EQ(OrvFigAddCorner(sq.left, sq.bottom, 0, 4.5), -1);  // overlapping
  const ElementId second = OrvFigAddCorner(sq.left, sq.bottom, 1, 3.9);
  ASSERT_GT(second, 0);
  const auto listed = ListingOf(sq.segment);
  ASSERT_EQ(listed.size(), 6u);
  ExpectRecord(listed[0], Line({3.9, 0}, {4, 0}), "what is left of the bottom");
  ExpectSound();
}

TEST_F(CornersTest, CornerWithADimensionIsKeptAsTheSameElement) {
  // The plug-in's radius dimension stays attached because the id survives both changes.
  const Square sq = AddSquare();
  const ElementId corner = OrvFigAddCorner(sq.bottom, sq.right, 0, 2);
  ASSERT_GT(corner, 0);
  EXPECT_EQ(OrvFigChangeCorner(corner), corner);
  EXPECT_EQ(OrvElmGetType(corner), kKindArc);
  EXPECT_EQ(OrvFigChangeCorner(corner), corner);
  EXPECT_EQ(OrvElmGetType(corner), kKindRoundCorner);
  EXPECT_EQ(OrvElmGetElementOrder(corner), 2);
  ExpectSound();
}

}  // namespace
