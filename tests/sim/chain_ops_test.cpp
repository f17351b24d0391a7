// Chain edits: division, joining, deletion, closing, creation, insertion and amendment, on
// closed and open chains, across the seam and beside corner elements.
#include <cmath>
#include <map>
#include <string>

#include "tests/sim/chain_fixture.h"

namespace {

using namespace chain_test;

class ChainOpsTest : public ChainTest {};

// A drawing whose elements the cases name.
struct Named {
  // The map starts with the four sides; Build adds "corner" where the start asks for one, and the
  // division tests add "new" for a second piece.
  SegmentId segment = -1;
  std::map<std::string, ElementId> id;
};

enum class Start { Square, SquareCornerAtB, SquareCornerAtSeam, Open, OpenCornerBC };

// The square runs bottom (0,0)-(10,0), right, top, left back to the origin; "open" is the same
// path as an open chain a, b, c, d. Corners are round, r = 1.
Named Build(Start start, int32_t layer = 0) {
  // The open path ends at (0,0), where it also begins, so only the closed flag separates it from
  // the square. SetClosedFollowsTheGeometry relies on this to close it without moving anything.
  Named n;
  if (start == Start::Open || start == Start::OpenCornerBC) {
    n.segment = sim::AddFigure(
        {Line({0, 0}, {10, 0}), Line({10, 0}, {10, 10}), Line({10, 10}, {0, 10}), Line({0, 10}, {0, 0})}, false, layer);
    const auto ids = ChainOf(n.segment);
    n.id = {{"a", ids[0]}, {"b", ids[1]}, {"c", ids[2]}, {"d", ids[3]}};
    if (start == Start::OpenCornerBC) n.id["corner"] = OrvFigAddCorner(n.id["b"], n.id["c"], 0, 1);
    return n;
  }
  const Square sq = AddSquare(layer);
  n.segment = sq.segment;
  n.id = {{"bottom", sq.bottom}, {"right", sq.right}, {"top", sq.top}, {"left", sq.left}};
  if (start == Start::SquareCornerAtB) n.id["corner"] = OrvFigAddCorner(sq.bottom, sq.right, 0, 1);
  // The seam is where the tail meets the head. Left is the tail and bottom the head, so this
  // corner's two neighbours sit at opposite ends of the stored chain.
  if (start == Start::SquareCornerAtSeam) n.id["corner"] = OrvFigAddCorner(sq.left, sq.bottom, 0, 1);
  return n;
}

// Uses at, which throws on an unknown name; operator[] would quietly add the name with id 0 and
// the comparison would mislead.
std::vector<ElementId> Ids(Named& n, const std::vector<std::string>& names) {
  std::vector<ElementId> ids;
  for (const auto& name : names) ids.push_back(n.id.at(name));
  return ids;
}

// Deleting from a closed chain opens it at the gap: what followed the target comes first, then
// what preceded it, so removing right from bottom, right, top, left gives top, left, bottom. An
// open chain keeps the part before the target, and a part after it moves to a new segment unless
// the target was the head. A corner goes when either neighbour goes, while deleting the corner
// itself leaves both neighbours.
TEST_F(ChainOpsTest, DeleteOpensShortensOrSplitsTheChain) {
  struct Case {
    const char* name;
    Start start;
    const char* target;
    std::vector<std::string> chain;  // what stays in the segment, in order
    std::vector<std::string> rest;   // the part moved to a new segment
    std::vector<std::string> gone;   // deleted with the target
  };
  const Case cases[] = {
      {"closed: opens there", Start::Square, "right", {"top", "left", "bottom"}, {}, {}},
      {"closed: at the head", Start::Square, "bottom", {"right", "top", "left"}, {}, {}},
      {"closed: at the tail", Start::Square, "left", {"bottom", "right", "top"}, {}, {}},
      {"closed: a corner losing its prev goes",
       Start::SquareCornerAtB,
       "bottom",
       {"right", "top", "left"},
       {},
       {"corner"}},
      {"closed: a corner losing its next goes",
       Start::SquareCornerAtB,
       "right",
       {"top", "left", "bottom"},
       {},
       {"corner"}},
      {"closed: a corner across the old seam stays",
       Start::SquareCornerAtSeam,
       "top",
       {"left", "corner", "bottom", "right"},
       {},
       {}},
      {"closed: the corner itself", Start::SquareCornerAtB, "corner", {"right", "top", "left", "bottom"}, {}, {}},
      {"open: at the head", Start::Open, "a", {"b", "c", "d"}, {}, {}},
      {"open: at the tail", Start::Open, "d", {"a", "b", "c"}, {}, {}},
      {"open: in the middle", Start::Open, "b", {"a"}, {"c", "d"}, {}},
      {"open: in the middle beside a corner", Start::OpenCornerBC, "b", {"a"}, {"c", "d"}, {"corner"}},
      {"open: a corner in the middle splits", Start::OpenCornerBC, "corner", {"a", "b"}, {"c", "d"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp runs once for the whole test, not once per case, so each case needs its own reset to
    // be free of the previous drawing.
    sim::Reset();
    // Layer 7 differs from the default 0, so the check on the split-off segment below proves that
    // the layer was carried over.
    Named n = Build(c.start, 7);
    ASSERT_EQ(OrvElmDeleteElement(n.id.at(c.target)), 0);
    EXPECT_EQ(OrvElmGetType(n.id.at(c.target)), -1);
    for (const auto& g : c.gone) EXPECT_EQ(OrvElmGetType(n.id.at(g)), -1) << g;
    EXPECT_FALSE(OrvFigIsClosed(n.segment));
    EXPECT_EQ(ChainOf(n.segment), Ids(n, c.chain));
    const auto chain = Ids(n, c.chain);
    // The order reported by the host call counts from 1, while the index kept in the model counts
    // from 0. Both must be renumbered after the chain has been rotated or cut.
    for (size_t i = 0; i < chain.size(); ++i) EXPECT_EQ(OrvElmGetElementOrder(chain[i]), static_cast<int32_t>(i) + 1);
    if (!c.rest.empty()) {
      // The delete call returns only a status, so the new segment is found through the first
      // element that should have moved there.
      const SegmentId rest = OrvElmGetSegment(n.id.at(c.rest[0]));
      EXPECT_NE(rest, n.segment);
      EXPECT_EQ(ChainOf(rest), Ids(n, c.rest));
      EXPECT_EQ(OrvSgmGetLayer(rest), 7);
      EXPECT_FALSE(OrvFigIsClosed(rest));
    }
    ExpectSound();
  }
}

// A segment does not outlive its last element: both segment reads answer -1 afterwards, where an
// empty segment would report a count of 0.
TEST_F(ChainOpsTest, DeletingTheLastElementRemovesTheSegment) {
  const SegmentId seg = sim::AddFigure({Line({0, 0}, {1, 0})}, false);
  ASSERT_EQ(OrvElmDeleteElement(ChainOf(seg)[0]), 0);
  EXPECT_EQ(OrvSgmGetType(seg), -1);
  EXPECT_EQ(OrvSgmGetElementCount(seg), -1);
  ExpectSound();
}

TEST_F(ChainOpsTest, DeletingAnnotationsEmptiesAndRemovesTheirSegment) {
  const Square sq = AddSquare();
  const SegmentId dims = OrvSgmCreateSegment(kSegmentDimension, 0);
  const ElementId first = PokeAnnotation(dims, kKindLengthDim, sq.bottom);
  // Attached to id 0 instead of an element of the square; the soundness check that follows must
  // accept this as well.
  const ElementId second = PokeAnnotation(dims, kKindLengthDim, 0);
  ExpectSound();
  ASSERT_EQ(OrvElmDeleteElement(first), 0);
  EXPECT_EQ(OrvSgmGetElementCount(dims), 1);
  // The survivor moves up from index 1 to 0, so deletion renumbers annotation chains as it does
  // figure chains.
  EXPECT_EQ(sim::FindElement(second)->index, 0);
  ExpectSound();
  ASSERT_EQ(OrvElmDeleteElement(second), 0);
  EXPECT_EQ(OrvSgmGetType(dims), -1);
  ExpectSound();
}

// On a closed chain the cut becomes the new seam and no second segment arises, so the returned id
// is the segment's own. The divided element keeps its id and the piece before the cut and ends up
// as the tail; the piece after the cut is a new element and becomes the head. A cut on a vertex
// creates nothing and only rotates the chain to start there.
TEST_F(ChainOpsTest, DivideSplitsTheElementAndOpensTheClosedChainThere) {
  struct Case {
    const char* name;
    Start start;
    Point2 at;
    std::vector<std::string> chain;  // "new" is the second piece
    std::map<std::string, FigureRecord> own;
    std::map<std::string, FigureRecord> listed;  // listing records by name, where they differ
  };
  // In the last case the corner of radius 1 at (10,0) touches the bottom at (9,0). The new piece's
  // own record still reaches the vertex, (4,0) to (10,0), but it is listed only as far as (9,0).
  const Case cases[] = {
      {"inside the bottom",
       Start::Square,
       {4, 0},
       {"new", "right", "top", "left", "bottom"},
       {{"bottom", Line({0, 0}, {4, 0})}, {"new", Line({4, 0}, {10, 0})}},
       {}},
      {"a point within the tolerance beside the line is taken onto it",
       Start::Square,
       {4, 5e-7},
       {"new", "right", "top", "left", "bottom"},
       {{"bottom", Line({0, 0}, {4, 0})}, {"new", Line({4, 0}, {10, 0})}},
       {}},
      {"on a vertex: only opens", Start::Square, {10, 0}, {"right", "top", "left", "bottom"}, {}, {}},
      {"on the seam vertex: only opens", Start::Square, {0, 0}, {"bottom", "right", "top", "left"}, {}, {}},
      {"the corner stays with the piece beside it",
       Start::SquareCornerAtB,
       {4, 0},
       {"new", "corner", "right", "top", "left", "bottom"},
       {{"bottom", Line({0, 0}, {4, 0})}, {"new", Line({4, 0}, {10, 0})}},
       {{"new", Line({4, 0}, {9, 0})}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Reset();
    Named n = Build(c.start);
    // Some bytes are set so that a copied style can be told from the zeros a newly created element
    // carries.
    LineType2Record style{};
    style.bytes[0] = 5;
    style.bytes[4] = 254;
    ASSERT_EQ(OrvFigSetLineType2(n.id.at("bottom"), &style), 0);
    const SegmentRef ref = SegRef(n.segment);
    SegmentId out = -1;
    ASSERT_EQ(OrvFigDivide(&ref, &c.at, &out), 0);
    EXPECT_EQ(out, n.segment);
    EXPECT_FALSE(OrvFigIsClosed(n.segment));
    const auto chain = ChainOf(n.segment);
    // Four elements remain after a cut on a vertex, so more than four means a second piece exists.
    // This holds because the one case with a corner, which starts with five, is cut inside a side;
    // a vertex cut beside a corner would need another test here.
    if (chain.size() > 4) n.id["new"] = chain[0];
    EXPECT_EQ(chain, Ids(n, c.chain));
    for (const auto& [name, record] : c.own) ExpectRecord(Own(n.id.at(name)), record, name);
    const auto listed = ListingOf(n.segment);
    for (const auto& [name, record] : c.listed) {
      // The listing has one record per element in chain order, so the order counted from 1 becomes
      // its index by subtracting 1.
      const int32_t order = OrvElmGetElementOrder(n.id.at(name));
      ExpectRecord(listed[static_cast<size_t>(order - 1)], record, "listed " + name);
    }
    if (n.id.count("new")) {
      LineType2Record copied{};
      ASSERT_EQ(OrvFigGetLineType2(n.id["new"], &copied), 0);
      EXPECT_EQ(std::memcmp(copied.bytes, style.bytes, sizeof style.bytes), 0);
    }
    ExpectSound();
  }
}

// Both pieces must keep center, radius and direction and differ only in their end points. The arc
// is the tail, so its second piece becomes the head, the line follows, and the first piece stays
// last under the old id.
TEST_F(ChainOpsTest, DivideAnArcKeepsItsCircle) {
  // The upper half circle about (5, 0) from (10, 0) counter-clockwise to (0, 0), cut at its top.
  const SegmentId seg =
      sim::AddFigure({Line({0, 0}, {10, 0}), Arc({5, 0}, {10, 0}, {0, 0}, 5, kArcCounterClockwise)}, true);
  const auto ids = ChainOf(seg);
  const SegmentRef ref = SegRef(seg);
  const Point2 top{5, 5};
  SegmentId out = -1;
  ASSERT_EQ(OrvFigDivide(&ref, &top, &out), 0);
  const auto chain = ChainOf(seg);
  ASSERT_EQ(chain.size(), 3u);
  EXPECT_EQ(chain[1], ids[0]);
  EXPECT_EQ(chain[2], ids[1]);
  ExpectRecord(Own(ids[1]), Arc({5, 0}, {10, 0}, {5, 5}, 5, kArcCounterClockwise), "first piece");
  ExpectRecord(Own(chain[0]), Arc({5, 0}, {5, 5}, {0, 0}, 5, kArcCounterClockwise), "second piece");
  ExpectSound();
}

// An open chain is already open, so a cut really separates it: the segment keeps the part before
// the point and the returned id names a new one with the rest. At (5,0) side a is split and the
// rest has four elements; at (10,0) nothing is split and it has three.
TEST_F(ChainOpsTest, DivideAnOpenChainMovesThePartAfterToANewSegment) {
  struct Case {
    const char* name;
    Point2 at;
    std::vector<std::string> chain;
    std::vector<std::string> rest;
  };
  const Case cases[] = {
      {"inside an element", {5, 0}, {"a"}, {"new", "b", "c", "d"}},
      {"on an inner vertex", {10, 0}, {"a"}, {"b", "c", "d"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Reset();
    Named n = Build(Start::Open, 3);
    // The mark shows that attributes stay with the original segment and are not copied to the new
    // one, unlike the layer.
    const AttributeValue mark{kAttrInteger, 0, {}};
    ASSERT_EQ(OrvSgmSetAttribute(n.segment, 40271, &mark), 0);
    const SegmentRef ref = SegRef(n.segment);
    SegmentId out = -1;
    ASSERT_EQ(OrvFigDivide(&ref, &c.at, &out), 0);
    ASSERT_NE(out, n.segment);
    const auto rest = ChainOf(out);
    // Only a split side brings the moved part to four elements, since b, c and d alone are three;
    // its first element is then the second piece.
    if (rest.size() == 4) n.id["new"] = rest[0];
    EXPECT_EQ(ChainOf(n.segment), Ids(n, c.chain));
    EXPECT_EQ(rest, Ids(n, c.rest));
    EXPECT_EQ(OrvSgmGetLayer(out), 3);
    AttributeValue read{};
    EXPECT_EQ(OrvSgmGetAttribute(out, 40271, &read), -1);
    EXPECT_EQ(OrvSgmGetAttribute(n.segment, 40271, &read), 0);
    ExpectSound();
  }
}

TEST_F(ChainOpsTest, ConcatAppendsTheSecondChainAndKeepsTheFirstSegmentsLayerAndAttributes) {
  const SegmentId first = sim::AddFigure({Line({0, 0}, {10, 0})}, false, 3);
  const SegmentId second = sim::AddFigure({Line({10, 0}, {10, 10}), Line({10, 10}, {0, 10})}, false, 9);
  const AttributeValue kept{kAttrInteger, 0, {}};
  // Uses another attribute id than the first segment's, so its absence after joining means it was
  // dropped, not overwritten.
  AttributeValue dropped{kAttrReal, 0, {}};
  dropped.real = 2.5;
  ASSERT_EQ(OrvSgmSetAttribute(first, 40271, &kept), 0);
  ASSERT_EQ(OrvSgmSetAttribute(second, 40277, &dropped), 0);
  // Both chains are read before joining, because the second segment no longer exists afterwards.
  // Its elements do, under the same ids, so the joined chain can be checked against these lists.
  const auto a = ChainOf(first);
  const auto b = ChainOf(second);

  ASSERT_EQ(OrvFigConcat(first, second), first);
  EXPECT_EQ(ChainOf(first), (std::vector<ElementId>{a[0], b[0], b[1]}));
  EXPECT_EQ(OrvElmGetSegment(b[1]), first);
  EXPECT_EQ(OrvElmGetElementOrder(b[1]), 3);
  EXPECT_EQ(OrvSgmGetType(second), -1);
  EXPECT_EQ(OrvSgmGetLayer(first), 3);
  AttributeValue read{};
  EXPECT_EQ(OrvSgmGetAttribute(first, 40271, &read), 0);
  EXPECT_EQ(OrvSgmGetAttribute(first, 40277, &read), -1);
  EXPECT_EQ(OrvFigSetClosed(first, 1), -1);  // (0, 10) is not the origin
  ExpectSound();
}

TEST_F(ChainOpsTest, SetClosedFollowsTheGeometry) {
  Named n = Build(Start::Open);
  // Possible because d ends at (0,0), exactly where a starts. Closing adds no element; the ends
  // must already meet, as the refusal at the end of the concat test shows.
  ASSERT_EQ(OrvFigSetClosed(n.segment, 1), 0);
  EXPECT_TRUE(OrvFigIsClosed(n.segment));
  EXPECT_EQ(OrvFigSetClosed(n.segment, 1), 0);  // already closed
  ExpectSound();
  // Closed, the tail and the head are neighbours: a corner may stand between them.
  const ElementId corner = OrvFigAddCorner(n.id["d"], n.id["a"], 0, 1);
  ASSERT_GT(corner, 0);
  ExpectSound();
  // Opening at the seam takes that corner's neighbour away.
  ASSERT_EQ(OrvFigSetClosed(n.segment, 0), 0);
  EXPECT_FALSE(OrvFigIsClosed(n.segment));
  EXPECT_EQ(OrvElmGetType(corner), -1);
  // The order is the original one with a still at the head, so opening cuts at the seam and
  // removes the corner without rotating the chain.
  EXPECT_EQ(ChainOf(n.segment), Ids(n, {"a", "b", "c", "d"}));
  EXPECT_EQ(OrvFigSetClosed(n.segment, 0), 0);  // already open
  ExpectSound();
}

TEST_F(ChainOpsTest, CreateAppendsAtTheTail) {
  const SegmentId seg = OrvSgmCreateSegment(kSegmentFigure, 0);
  const FigureRecord line = Line({0, 0}, {10, 0});
  const ElementId a = OrvFigCreateFigure(seg, &line);
  // Starts at (10,0), where the line ends, and bulges about (10,5) up to (10,10). Appending in
  // path order is what keeps the chain sound.
  const FigureRecord arc = Arc({10, 5}, {10, 0}, {10, 10}, 5, kArcCounterClockwise);
  const ElementId b = OrvFigCreateFigure(seg, &arc);
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  EXPECT_EQ(OrvSgmGetHeadElementId(seg), a);
  EXPECT_EQ(OrvSgmGetTailElementId(seg), b);
  EXPECT_EQ(OrvElmGetNextElementId(a), b);
  EXPECT_EQ(OrvElmGetPrevElementId(b), a);
  LineType2Record style{};
  // Set to 1 beforehand so that the zero expected below must have been written by the read, not
  // left over from the initialisation.
  style.bytes[31] = 1;
  ASSERT_EQ(OrvFigGetLineType2(b, &style), 0);
  EXPECT_EQ(style.bytes[31], 0);  // created elements carry zeros
  ExpectSound();
}

TEST_F(ChainOpsTest, InsertFillsAGapBeforeTheElement) {
  // The bottom shortened to (4, 0) leaves a gap that an inserted line closes; before the head of
  // a closed chain the tail is the element to meet.
  const Square sq = AddSquare();
  const ElementRef bottom = Ref(sq.bottom);
  const FigureRecord shorter = Line({0, 0}, {4, 0});
  ASSERT_EQ(OrvFigAmendFigure(&bottom, &shorter), 0);
  // The amendment is accepted although the bottom now ends 6 short of the right side. Only the
  // soundness check reports the gap, which lets a caller repair a chain in several steps.
  EXPECT_FALSE(sim::CheckSoundness().empty());
  const FigureRecord gap = Line({4, 0}, {10, 0});
  const ElementId filled = OrvFigInsertFigure(sq.right, &gap);
  ASSERT_GT(filled, 0);
  EXPECT_EQ(ChainOf(sq.segment), (std::vector<ElementId>{sq.bottom, filled, sq.right, sq.top, sq.left}));
  ExpectSound();

  const ElementRef left = Ref(sq.left);
  // Ends at (0,2) and so leaves a gap of 2 before the origin, this time across the seam between
  // tail and head.
  const FigureRecord leftShorter = Line({0, 10}, {0, 2});
  ASSERT_EQ(OrvFigAmendFigure(&left, &leftShorter), 0);
  const FigureRecord seam = Line({0, 2}, {0, 0});
  const ElementId head = OrvFigInsertFigure(sq.bottom, &seam);
  ASSERT_GT(head, 0);
  // Inserting before the head makes the new element the head and moves bottom to second place,
  // while the chain stays closed.
  EXPECT_EQ(OrvSgmGetHeadElementId(sq.segment), head);
  EXPECT_TRUE(OrvFigIsClosed(sq.segment));
  ExpectSound();
}

TEST_F(ChainOpsTest, AmendMayChangeTheKindAndBreakTheChainForAMoment) {
  const Square sq = AddSquare();
  const ElementRef bottom = Ref(sq.bottom);
  // The bottom as the lower half circle about (5, 0), counter-clockwise from (0, 0) to (10, 0).
  const FigureRecord bulge = Arc({5, 0}, {0, 0}, {10, 0}, 5, kArcCounterClockwise);
  // The arc has the same end points as the line it replaces, so both neighbours still meet it and
  // the chain stays sound despite the new kind.
  ASSERT_EQ(OrvFigAmendFigure(&bottom, &bulge), 0);
  EXPECT_EQ(OrvElmGetType(sq.bottom), kKindArc);
  ExpectSound();
  const FigureRecord apart = Line({0, 0}, {9, 0});
  ASSERT_EQ(OrvFigAmendFigure(&bottom, &apart), 0);
  const auto problems = sim::CheckSoundness();
  // The bottom now stops at (9,0) while right starts at (10,0). That single gap must give exactly
  // one problem, reported under the element before it.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("element " + std::to_string(sq.bottom)), std::string::npos) << problems[0];
  const FigureRecord back = Line({0, 0}, {10, 0});
  ASSERT_EQ(OrvFigAmendFigure(&bottom, &back), 0);
  ExpectSound();
}

TEST_F(ChainOpsTest, NeighbourReadsStopAtTheEndsOfAClosedChain) {
  const Square sq = AddSquare();
  // Neighbour reads follow the stored order and do not wrap around: the head has no previous and
  // the tail no next element even though the chain is closed. Code that needs the neighbour across
  // the seam must take the segment's head or tail itself.
  EXPECT_EQ(OrvElmGetPrevElementId(sq.bottom), -1);
  EXPECT_EQ(OrvElmGetNextElementId(sq.left), -1);
  EXPECT_EQ(OrvElmGetNextElementId(sq.bottom), sq.right);
  EXPECT_EQ(OrvElmGetPrevElementId(sq.left), sq.top);
  EXPECT_EQ(OrvElmGetElementOrder(sq.top), 3);
  EXPECT_EQ(OrvElmGetSegment(sq.top), sq.segment);
  EXPECT_EQ(OrvElmGetType(sq.top), kKindLine);
}

}  // namespace

namespace {

// The host calls of an arc relief as the plug-in makes them, on the square's bottom at the
// origin with the outside below: A = 1, B = 3 give the circle about (sqrt 5, 2) through the
// origin, touching y = -1, and the far cut X = (2 sqrt 5, 0). Changing B to 5 gives the circle
// about (3, 4) and X = (6, 0).
TEST_F(ChainOpsTest, ArcReliefBuiltChangedAndRemovedAsThePluginDoes) {
  const Square sq = AddSquare();
  const double s5 = std::sqrt(5.0);
  // About (4.47, 0), strictly inside the bottom, so the division below really makes two pieces.
  const Point2 x{2 * s5, 0};
  const SegmentRef ref = SegRef(sq.segment);
  SegmentId out = -1;
  ASSERT_EQ(OrvFigDivide(&ref, &x, &out), 0);
  const ElementId head = OrvSgmGetHeadElementId(sq.segment);
  const ElementId tail = OrvSgmGetTailElementId(sq.segment);
  ExpectRecord(Own(head), Line(x, {10, 0}), "head");
  ExpectRecord(Own(tail), Line({0, 0}, x), "tail");
  // The first piece kept the id of sq.bottom, so that id is gone from here on. Left becomes the
  // tail, ending at the origin, and the head starts at x: the gap the arc will fill.
  ASSERT_EQ(OrvElmDeleteElement(tail), 0);
  EXPECT_EQ(OrvSgmGetTailElementId(sq.segment), sq.left);

  // Creates the arc in a segment of its own, then appends it behind left. The order matters:
  // closing needs the arc in the chain, because only its end point brings the tail back to the
  // start of the head.
  auto insertArc = [&](const FigureRecord& arc) {
    const SegmentId piece = OrvSgmCreateSegment(kSegmentFigure, 0);
    const ElementId id = OrvFigCreateFigure(piece, &arc);
    EXPECT_EQ(OrvSgmChangeLayer(piece, 0), 0);
    EXPECT_EQ(OrvFigConcat(sq.segment, piece), sq.segment);
    EXPECT_EQ(OrvFigSetClosed(sq.segment, 1), 0);
    return id;
  };
  const ElementId arc = insertArc(Arc({s5, 2}, {0, 0}, x, 3, kArcCounterClockwise));
  ASSERT_GT(arc, 0);
  // Arc and head meet across the seam, so the corner is stored after the arc, at the very end of
  // the chain.
  ElementId corner = OrvFigAddCorner(arc, head, 0, 0.5);
  ASSERT_GT(corner, 0);
  EXPECT_EQ(ChainOf(sq.segment), (std::vector<ElementId>{head, sq.right, sq.top, sq.left, arc, corner}));
  ExpectSound();

  // Value change: B = 5.
  ASSERT_EQ(OrvFigRemoveCorner(corner), 0);
  // Deleting the tail of the closed chain opens it there, with head still first and left last
  // again, which is the state the first arc was inserted into.
  ASSERT_EQ(OrvElmDeleteElement(arc), 0);
  const ElementRef headRef = Ref(head);
  // The head must start where the new arc ends. (6,0) lies on the circle about (3,4), as 3 squared
  // plus 4 squared is 25, the square of the radius 5.
  const FigureRecord moved = Line({6, 0}, {10, 0});
  ASSERT_EQ(OrvFigAmendFigure(&headRef, &moved), 0);
  const ElementId arc2 = insertArc(Arc({3, 4}, {0, 0}, {6, 0}, 5, kArcCounterClockwise));
  ASSERT_GT(arc2, 0);
  corner = OrvFigAddCorner(arc2, head, 0, 0.5);
  ASSERT_GT(corner, 0);
  ExpectSound();

  // Removal: the corner goes with the arc's deletion beside it, the bottom is stretched back.
  ASSERT_EQ(OrvElmDeleteElement(arc2), 0);
  EXPECT_EQ(OrvElmGetType(corner), -1);
  const FigureRecord back = Line({0, 0}, {10, 0});
  // Stretching the head back has to come before closing: left ends at the origin, so the ends do
  // not meet while the head still starts at (6,0).
  ASSERT_EQ(OrvFigAmendFigure(&headRef, &back), 0);
  ASSERT_EQ(OrvFigSetClosed(sq.segment, 1), 0);
  ExpectRecords(ListingOf(sq.segment),
                {Line({0, 0}, {10, 0}), Line({10, 0}, {10, 10}), Line({10, 10}, {0, 10}), Line({0, 10}, {0, 0})},
                "the square again");
  ExpectSound();
}

}  // namespace
