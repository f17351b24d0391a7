// Corner elements keep their derived geometry between listings. After every kind of chain edit
// the listing served from the kept geometry must equal one computed afresh, bit for bit, and the
// corners that moved must show their new geometry (worked out by hand below).
#include <cmath>
#include <functional>

#include "tests/sim/chain_fixture.h"

namespace {

using namespace chain_test;

class KeptCornersTest : public ChainTest {};

// The 10 x 10 square with a round corner r = 1 at (10, 0) (bottom -> right) and a chamfer 2 at
// (10, 10) (right -> top), its listing read once so that both corners keep their geometry.
struct Cornered {
  Square sq;
  ElementId round = -1;
  ElementId chamfer = -1;
};

Cornered AddCorneredSquare() {
  Cornered c;
  c.sq = AddSquare();
  c.round = OrvFigAddCorner(c.sq.bottom, c.sq.right, 0, 1.0);
  c.chamfer = OrvFigAddCorner(c.sq.right, c.sq.top, 1, 2.0);
  EXPECT_GT(c.round, 0);
  EXPECT_GT(c.chamfer, 0);
  EXPECT_EQ(ListingOf(c.sq.segment).size(), 6u);
  return c;
}

void ExpectKeptEqualsFresh(const std::string& what) {
  const auto problems = sim::CheckKeptCorners();
  std::string all;
  for (const auto& p : problems) all += p + "\n";
  EXPECT_TRUE(problems.empty()) << what << "\n" << all;
}

struct Edit {
  const char* name;
  std::function<void(const Cornered&)> apply;
};

TEST_F(KeptCornersTest, TheListingEqualsAFreshOneAfterEveryKindOfEdit) {
  const Edit edits[] = {
      {"amend the corner's neighbours (vertex moved to (12, 0))",
       [](const Cornered& c) {
         const ElementRef bottom = Ref(c.sq.bottom);
         const ElementRef right = Ref(c.sq.right);
         const FigureRecord b = Line({0, 0}, {12, 0});
         const FigureRecord r = Line({12, 0}, {10, 10});
         ASSERT_EQ(OrvFigAmendFigure(&bottom, &b), 0);
         ASSERT_EQ(OrvFigAmendFigure(&right, &r), 0);
       }},
      {"amend a neighbour so that the corner no longer meets it, then repair it",
       [](const Cornered& c) {
         const ElementRef right = Ref(c.sq.right);
         const FigureRecord apart = Line({10, 0.5}, {10, 10});
         ASSERT_EQ(OrvFigAmendFigure(&right, &apart), 0);
         ExpectKeptEqualsFresh("apart");
         const FigureRecord back = Line({10, 0}, {10, 10});
         ASSERT_EQ(OrvFigAmendFigure(&right, &back), 0);
       }},
      {"divide the corner's neighbour",
       [](const Cornered& c) {
         const SegmentRef seg = SegRef(c.sq.segment);
         const Point2 at{5, 0};
         SegmentId out = -1;
         ASSERT_EQ(OrvFigDivide(&seg, &at, &out), 0);
       }},
      {"delete a corner's neighbour",
       [](const Cornered& c) { ASSERT_EQ(OrvElmDeleteElement(c.sq.top), 0); }},
      {"delete a corner", [](const Cornered& c) { ASSERT_EQ(OrvElmDeleteElement(c.round), 0); }},
      {"add a corner next to a kept one",
       [](const Cornered& c) { ASSERT_GT(OrvFigAddCorner(c.sq.top, c.sq.left, 0, 2.0), 0); }},
      {"remove a corner", [](const Cornered& c) { ASSERT_EQ(OrvFigRemoveCorner(c.chamfer), 0); }},
      {"change a corner to a plain arc and back",
       [](const Cornered& c) {
         ASSERT_EQ(OrvFigChangeCorner(c.round), c.round);
         ExpectKeptEqualsFresh("plain arc");
         ASSERT_EQ(OrvFigChangeCorner(c.round), c.round);
       }},
      {"open the chain at its seam", [](const Cornered& c) { ASSERT_EQ(OrvFigSetClosed(c.sq.segment, 0), 0); }},
  };
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.name);
    sim::Reset();
    const Cornered c = AddCorneredSquare();
    edit.apply(c);
    ExpectKeptEqualsFresh(edit.name);
    ExpectSound();
  }
}

TEST_F(KeptCornersTest, AMovedVertexMovesTheKeptCorner) {
  const Cornered c = AddCorneredSquare();
  // The bottom now runs to (10, -10): at (10, -10) the bottom (direction (1, -1)/sqrt 2) meets
  // the right side (up), a left turn of 135 degrees; the fillet of r = 1 has its center on the
  // line x = 9 and at distance 1 from the bottom line x + y = 0, so at (9, -9 + sqrt 2).
  const ElementRef bottom = Ref(c.sq.bottom);
  const ElementRef right = Ref(c.sq.right);
  const FigureRecord b = Line({0, 0}, {10, -10});
  const FigureRecord r = Line({10, -10}, {10, 10});
  ASSERT_EQ(OrvFigAmendFigure(&bottom, &b), 0);
  ASSERT_EQ(OrvFigAmendFigure(&right, &r), 0);
  const FigureRecord corner = Own(c.round);
  ExpectPoint(corner.arc.center, {9, -9 + std::sqrt(2.0)}, "center");
  ExpectPoint(corner.arc.end, {10, -9 + std::sqrt(2.0)}, "tangent point on the right side");
  ExpectKeptEqualsFresh("moved vertex");
  ExpectSound();
}

TEST_F(KeptCornersTest, AConcatenatedChainKeepsItsCorners) {
  // Open: (0, 0) -> (10, 0) -> (10, 10) with a round corner r = 1, then (10, 10) -> (0, 10).
  const SegmentId first = sim::AddFigure({Line({0, 0}, {10, 0}), Line({10, 0}, {10, 10})}, false);
  const SegmentId second = sim::AddFigure({Line({10, 10}, {0, 10})}, false);
  const auto ids = ChainOf(first);
  ASSERT_EQ(ids.size(), 2u);
  ASSERT_GT(OrvFigAddCorner(ids[0], ids[1], 0, 1.0), 0);
  ASSERT_EQ(ListingOf(first).size(), 3u);
  ASSERT_EQ(OrvFigConcat(first, second), first);
  const auto listing = ListingOf(first);
  ASSERT_EQ(listing.size(), 4u);
  ExpectPoint(listing[1].arc.center, {9, 1}, "corner center");
  ExpectKeptEqualsFresh("concat");
  ExpectSound();
}

}  // namespace
