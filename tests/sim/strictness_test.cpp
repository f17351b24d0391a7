// Every refusal of the chain operations in one table: each row is a call the host must refuse
// with -1, and the drawing must be exactly as it was afterwards.
#include <cmath>
#include <functional>
#include <limits>

#include "tests/sim/chain_fixture.h"

namespace {

using namespace chain_test;

// Checks that calls on a simulated drawing refuse what they must, accept near neighbours of those
// calls, and change nothing when they fail. Build fills an empty simulator with a fixed World of
// chains, and a Row pairs a label with a closure that gets that World when it runs. Rows crosses
// the malformed records with four entry points and appends handwritten cases. Each table test
// resets the simulator, rebuilds the World, runs one call and judges its result, so no row sees
// another's changes. The refusal and injection tests also compare a Snapshot taken before the call
// with one taken after. The last test reads the call log's argument text.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// NaN and infinity need rows of their own because ordinary range checks treat them differently.
// Any ordered comparison with NaN is false, so "radius <= 0" does not catch it, while plus
// infinity passes a "greater than zero" test like a normal size.
constexpr double kInf = std::numeric_limits<double>::infinity();

// The drawing every row starts from.
struct World {
  // The ids below stay at -1 until Build assigns them. A failed step in Build would therefore
  // leave a negative id, which many calls would refuse for a reason other than the one their row
  // names.
  Square sq;              // closed, with a round corner r = 1 between top and left:
  ElementId corner = -1;  //   center (1, 9), from (1, 10) to (0, 9)
  SegmentId open = -1;    // (20,0)-(30,0)-(30,10)-(30,20): o2 and o3 collinear
  ElementId o1 = -1, o2 = -1, o3 = -1;
  SegmentId arcs = -1;                          // l0 (40,-10)-(40,0), l1 (40,0)-(50,0), arc a about (55,0) clockwise
  ElementId l0 = -1, l1 = -1, a = -1, l2 = -1;  // from (50,0) to (55,5), tangent only to l2 (55,5)-(65,5)
  SegmentId opaque = -1;                        // (0,20)-(10,20), then kind 5 from (10,20) to (10,30)
  ElementId opLine = -1, op5 = -1;
  SegmentId empty = -1;  // an empty figure segment
  SegmentId dims = -1;   // a dimension segment with one free length dimension
  ElementId dim = -1;
  SegmentId joinable = -1;  // (30,20)-(20,0), open: continues the open chain
};

// Does not clear the simulator itself, so callers run sim::Reset first. The coordinates are chosen
// so that each refusal row can point at one defect. When a shape here is moved, the literal points
// in the rows and in the fitting twins have to move with it.
World Build() {
  World w;
  w.sq = AddSquare();
  // Type 0 asks for a round corner of radius 1. Top and left meet at right angles in (0, 10), so
  // the tangent points lie one unit from that vertex along each side, at (1, 10) and (0, 9). Later
  // rows use exactly these points.
  w.corner = OrvFigAddCorner(w.sq.top, w.sq.left, 0, 1);
  w.open = sim::AddFigure({Line({20, 0}, {30, 0}), Line({30, 0}, {30, 10}), Line({30, 10}, {30, 20})}, false);
  // The ids are taken by position, so this relies on ChainOf listing them in the order the records
  // were given. A record added to the figure shifts the indices after it.
  auto ids = ChainOf(w.open);
  w.o1 = ids[0], w.o2 = ids[1], w.o3 = ids[2];
  // The arc leaves (50, 0) straight up, at right angles to l1, which arrives running right. At
  // (55, 5) a clockwise arc about (55, 0) runs right, the same direction as l2. That gives one
  // tangent joint and one that is not, as the corner rows need.
  w.arcs = sim::AddFigure({Line({40, -10}, {40, 0}), Line({40, 0}, {50, 0}),
                           Arc({55, 0}, {50, 0}, {55, 5}, 5, kArcClockwise), Line({55, 5}, {65, 5})},
                          false);
  ids = ChainOf(w.arcs);
  w.l0 = ids[0], w.l1 = ids[1], w.a = ids[2], w.l2 = ids[3];
  w.opaque = sim::AddFigure({Line({0, 20}, {10, 20}), Opaque(kKindOpaque5, {10, 20}, {10, 30})}, false);
  ids = ChainOf(w.opaque);
  w.opLine = ids[0], w.op5 = ids[1];
  // Holds no elements, so a new record here has no neighbour it must meet. The malformed-record
  // rows for creation use it for that reason: a mismatch of end points cannot cause the refusal.
  w.empty = OrvSgmCreateSegment(kSegmentFigure, 0);
  w.dims = OrvSgmCreateSegment(kSegmentDimension, 0);
  w.dim = PokeAnnotation(w.dims, kKindLengthDim, 0);
  // Starts at (30, 20), where the open chain ends, and finishes at (20, 0), where that chain
  // starts. A successful concatenation in the fitting twins depends on the first of these meeting
  // points.
  w.joinable = sim::AddFigure({Line({30, 20}, {20, 0})}, false);
  return w;
}

// The name goes to SCOPED_TRACE, so a failing expectation tells which row it came from. The
// closure takes the World as a parameter because the table is built before any World exists, and
// ids must be read from the one just built for that row.
struct Row {
  std::string name;
  std::function<int32_t(World&)> call;
};

// Takes the record by value, so the base record stays valid for the next use. Changing one value
// of a good record leaves that value as its sole defect. The index is not checked and must lie
// within values.
FigureRecord With(FigureRecord r, int index, double value) {
  r.values[index] = value;
  return r;
}

// Records no entry point may take. values[] indices: line start 0, 1, end 2, 3; arc center
// 0, 1, start 2, 3, end 4, 5, radius 6.
std::vector<std::pair<std::string, FigureRecord>> BadRecords() {
  // The three base records are well formed: a line of length 4, a quarter circle of radius 5 from
  // (5, 0) to (0, 5), and a kind 5 element with separate end points. The bad records come mostly
  // from spoiling one thing in them.
  const FigureRecord line = Line({0, 0}, {4, 0});
  const FigureRecord arc = Arc({0, 0}, {5, 0}, {0, 5}, 5, kArcCounterClockwise);
  const FigureRecord chord = Opaque(kKindOpaque5, {0, 0}, {4, 0});
  // Keeps the sound arc geometry and changes just the kind, so the refusal concerns the kind. The
  // chamfer, kind 0, kind 6 and annotation records below do the same with the line.
  FigureRecord roundCorner = arc;
  roundCorner.kind = kKindRoundCorner;
  FigureRecord chamfer = line;
  chamfer.kind = kKindChamfer;
  FigureRecord kind0 = line;
  kind0.kind = 0;
  FigureRecord kind6 = line;
  kind6.kind = 6;
  FigureRecord kind12 = line;
  kind12.kind = kKindLengthDim;
  // The off-circle arcs miss by 0.1: index 2 set to 5.1 puts the start at (5.1, 0), and index 5
  // set to 4.9 puts the end at (0, 4.9), both against a radius of 5. The line of length 5e-7 is
  // not zero, so an exact comparison of its end points would let it through; the check has to use
  // a tolerance.
  return {
      {"line with a NaN start", With(line, 0, kNaN)},
      {"line with an infinite end", With(line, 3, kInf)},
      {"line with a minus-infinite start", With(line, 1, -kInf)},
      {"zero-length line", Line({1, 1}, {1, 1})},
      {"line shorter than the tolerance", Line({0, 0}, {5e-7, 0})},
      {"arc of radius 0", With(arc, 6, 0)},
      {"arc of negative radius", With(arc, 6, -5)},
      {"arc of NaN radius", With(arc, 6, kNaN)},
      {"arc with an infinite center", With(arc, 0, kInf)},
      {"arc whose start is off its circle", With(arc, 2, 5.1)},
      {"arc whose end is off its circle", With(arc, 5, 4.9)},
      {"arc whose start is its end", Arc({0, 0}, {5, 0}, {5, 0}, 5, kArcClockwise)},
      {"round corner record", roundCorner},
      {"chamfer record", chamfer},
      {"kind 0", kind0},
      {"kind 6", kind6},
      {"annotation kind", kind12},
      {"opaque with a NaN point", With(chord, 2, kNaN)},
      {"opaque with an infinite point", With(Opaque(2, {0, 0}, {4, 0}), 5, kInf)},
      {"opaque whose points coincide", Opaque(4, {3, 3}, {3, 3})},
  };
}

// The 20 malformed records times four entry points give the first 80 rows, and the handwritten
// cases follow. The closures run after this function has returned, so whatever they need from here
// must be captured by value; a captured reference would dangle.
std::vector<Row> Rows() {
  std::vector<Row> rows;
  for (const auto& [what, bad] : BadRecords()) {
    // Copies the record out of the structured binding, which lambdas could not capture before
    // C++20. The vector behind the loop is also gone once the loop ends, so each closure must
    // carry its own record.
    const FigureRecord r = bad;
    rows.push_back({"create: " + what, [r](World& w) { return OrvFigCreateFigure(w.empty, &r); }});
    rows.push_back({"insert: " + what, [r](World& w) { return OrvFigInsertFigure(w.o1, &r); }});
    // The element reference is built inside the closure, since o1 has no id until the row's World
    // has been built.
    rows.push_back({"amend: " + what, [r](World& w) {
                      const ElementRef ref = Ref(w.o1);
                      return OrvFigAmendFigure(&ref, &r);
                    }});
    // Ignores the World, because this entry point makes its own segment and needs no existing id.
    rows.push_back({"add figure: " + what, [r](World&) { return sim::AddFigure({r}, false); }});
  }
  // Starts at (30, 20), the tail of the open chain, and would be accepted there, as a fitting twin
  // shows. Rows that send it to a dimension segment or an unknown id are thus refused for the
  // target and not for the line.
  const FigureRecord beyondOpen = Line({30, 20}, {40, 20});
  auto line = [](Point2 a, Point2 b) { return Line(a, b); };
  // Instance 1 is the default because it is the instance the valid references use; the
  // wrong-instance row passes 2. The new segment's id is dropped, as a refusal is judged by the
  // return value and the snapshot.
  auto divide = [](SegmentId seg, Point2 p, int32_t instance = 1) {
    const SegmentRef ref{instance, seg};
    SegmentId out = -1;
    return OrvFigDivide(&ref, &p, &out);
  };
  auto amend = [](ElementId id, FigureRecord r, int32_t instance = 1) {
    const ElementRef ref{instance, id};
    return OrvFigAmendFigure(&ref, &r);
  };
  auto insert = [](ElementId before, FigureRecord r) { return OrvFigInsertFigure(before, &r); };
  auto create = [](SegmentId seg, FigureRecord r) { return OrvFigCreateFigure(seg, &r); };
  // The closures capture the helper lambdas with [=], so each row owns copies of them. In the
  // corner rows type 0 is a round corner and type 1 a chamfer. The square's sides are 10 long, so
  // a radius of 11 at a right angle cannot fit, and a chamfer of 10 would leave nothing of the
  // side.
  std::vector<Row> more = {
      // Creation and insertion that would break a chain.
      {"create: does not continue the tail",
       [=](World& w) {
         // Misses the tail at (30, 20) by one unit in x.
         return create(w.open, line({31, 20}, {40, 20}));
       }},
      {"create: into a closed chain",
       [=](World& w) {
         // Starts at (0, 0), where the square's left side ends, so the point itself would continue
         // the chain. What rules it out is that a closed chain has no free tail.
         return create(w.sq.segment, line({0, 0}, {-1, 0}));
       }},
      {"create: into a dimension segment", [=](World& w) { return create(w.dims, beyondOpen); }},
      {"create: into an unknown segment", [=](World&) { return create(9999, beyondOpen); }},
      {"create: an element id as segment", [=](World& w) { return create(w.o3, beyondOpen); }},
      {"create: null record", [](World& w) { return OrvFigCreateFigure(w.open, nullptr); }},
      {"insert: end does not meet before",
       [=](World& w) {
         // The chain's head has no predecessor to meet, so the end point decides: (20, 1) lies one
         // unit above the start of o1 at (20, 0).
         return insert(w.o1, line({0, 0}, {20, 1}));
       }},
      {"insert: start does not meet the predecessor",
       [=](World& w) {
         // The opposite defect: the end (30, 0) meets o2, but the start (25, 0) leaves a gap after
         // o1, which ends at (30, 0).
         return insert(w.o2, line({25, 0}, {30, 0}));
       }},
      {"insert: before the head of a closed chain, not meeting the tail",
       [=](World& w) {
         // In a closed chain the head's predecessor is the tail. The end (0, 0) fits the bottom
         // side, yet the start (0, -5) does not meet the left side, which ends at (0, 0). In an
         // open chain this start would be free.
         return insert(w.sq.bottom, line({0, -5}, {0, 0}));
       }},
      {"insert: before a corner",
       [=](World& w) {
         return insert(w.corner, line({1, 10}, {1, 10.5}));
       }},
      {"insert: after a corner",
       [=](World& w) {
         return insert(w.sq.left, line({0, 9}, {0, 10}));
       }},
      {"insert: unknown element",
       [=](World&) {
         return insert(9999, line({0, 0}, {1, 0}));
       }},
      {"insert: before an annotation",
       [=](World& w) {
         return insert(w.dim, line({0, 0}, {1, 0}));
       }},
      // Amendment.
      {"amend: wrong instance",
       [=](World& w) {
         // Passes o1's present geometry, so nothing but the instance number 2 can cause the
         // refusal.
         return amend(w.o1, line({20, 0}, {30, 0}), 2);
       }},
      {"amend: a corner element",
       [=](World& w) {
         // The line joins the same two points as the corner, so the chain would stay connected.
         // The refusal has to come from the element being a corner.
         return amend(w.corner, line({1, 10}, {0, 9}));
       }},
      {"amend: unknown element",
       [=](World&) {
         return amend(9999, line({0, 0}, {1, 0}));
       }},
      {"amend: an annotation",
       [=](World& w) {
         return amend(w.dim, line({0, 0}, {1, 0}));
       }},
      {"amend: a corner's neighbour to an opaque kind",
       [=](World& w) {
         // Runs from (10, 10) to (0, 10), the vertex that the corner cut off, so the ends are
         // those of the full side. The change of kind is at fault: a corner needs neighbours whose
         // geometry it can touch tangentially.
         return amend(w.sq.top, Opaque(kKindOpaque5, {10, 10}, {0, 10}));
       }},
      {"amend: null record",
       [](World& w) {
         const ElementRef ref = Ref(w.o1);
         return OrvFigAmendFigure(&ref, nullptr);
       }},
      // Reads with wrong references.
      {"get figure: wrong instance",
       [](World& w) {
         // Any instance other than 1 serves here; the element id itself is valid.
         const ElementRef ref{7, w.o1};
         FigureRecord r{};
         return OrvFigGetFigure(&ref, &r);
       }},
      {"get figure: an annotation",
       [](World& w) {
         const ElementRef ref = Ref(w.dim);
         FigureRecord r{};
         return OrvFigGetFigure(&ref, &r);
       }},
      {"get figure: a segment id",
       [](World& w) {
         // Wraps a segment id in an element reference. The id exists in the drawing, so a check
         // for mere existence would not be enough.
         const ElementRef ref = Ref(w.open);
         FigureRecord r{};
         return OrvFigGetFigure(&ref, &r);
       }},
      {"listing: wrong instance",
       [](World& w) {
         const SegmentRef ref{0, w.open};
         // Room for 8 records, more than the three elements of the open chain, so the buffer size
         // plays no part in the refusal.
         FigureRecord r[8];
         return OrvFigGetFigure2(&ref, r, 8);
       }},
      {"listing: a dimension segment",
       [](World& w) {
         const SegmentRef ref = SegRef(w.dims);
         FigureRecord r[8];
         return OrvFigGetFigure2(&ref, r, 8);
       }},
      {"listing: negative maximum",
       [](World& w) {
         const SegmentRef ref = SegRef(w.open);
         FigureRecord r[8];
         return OrvFigGetFigure2(&ref, r, -1);
       }},
      {"listing: no buffer",
       [](World& w) {
         const SegmentRef ref = SegRef(w.open);
         return OrvFigGetFigure2(&ref, nullptr, 8);
       }},
      // Joining and closing.
      {"concat: ends do not meet", [](World& w) { return OrvFigConcat(w.open, w.arcs); }},
      {"concat: first closed", [](World& w) { return OrvFigConcat(w.sq.segment, w.open); }},
      {"concat: second closed", [](World& w) { return OrvFigConcat(w.open, w.sq.segment); }},
      {"concat: itself", [](World& w) { return OrvFigConcat(w.open, w.open); }},
      {"concat: a dimension segment", [](World& w) { return OrvFigConcat(w.open, w.dims); }},
      {"concat: an empty segment", [](World& w) { return OrvFigConcat(w.open, w.empty); }},
      {"concat: unknown segment", [](World& w) { return OrvFigConcat(w.open, 9999); }},
      {"set closed: ends do not meet", [](World& w) { return OrvFigSetClosed(w.open, 1); }},
      {"set closed: an empty segment", [](World& w) { return OrvFigSetClosed(w.empty, 1); }},
      {"set closed: a value other than 0 and 1", [](World& w) { return OrvFigSetClosed(w.open, 2); }},
      {"set closed: a dimension segment", [](World& w) { return OrvFigSetClosed(w.dims, 1); }},
      {"set closed: an element id", [](World& w) { return OrvFigSetClosed(w.o1, 1); }},
      // Division.
      {"divide: a point on no element",
       [=](World& w) {
         // The middle of the square, 5 units from each side.
         return divide(w.sq.segment, {5, 5});
       }},
      {"divide: on the corner element",
       [=](World& w) {
         // The middle of the rounded corner: from the center (1, 9) one radius up and to the left
         // at 45 degrees, about (0.293, 9.707). The point lies on the chain, so it is the corner
         // that may not be cut.
         return divide(w.sq.segment, {1 - std::sqrt(0.5), 9 + std::sqrt(0.5)});
       }},
      {"divide: on the corner's tangent point on top",
       [=](World& w) {
         // Here the top side ends and the corner begins. A cut at this joint would part the corner
         // from one of the two sides it belongs to.
         return divide(w.sq.segment, {1, 10});
       }},
      {"divide: on the corner's tangent point on left",
       [=](World& w) {
         return divide(w.sq.segment, {0, 9});
       }},
      {"divide: wrong instance",
       [=](World& w) {
         // The point is good: a fitting twin divides at (4, 0) with instance 1.
         return divide(w.sq.segment, {4, 0}, 2);
       }},
      {"divide: the start of an open chain",
       [=](World& w) {
         // A cut at either end of an open chain would leave one part with no elements.
         return divide(w.open, {20, 0});
       }},
      {"divide: the end of an open chain",
       [=](World& w) {
         return divide(w.open, {30, 20});
       }},
      {"divide: a dimension segment",
       [=](World& w) {
         return divide(w.dims, {0, 0});
       }},
      {"divide: an empty segment",
       [=](World& w) {
         return divide(w.empty, {0, 0});
       }},
      {"divide: NaN point",
       [=](World& w) {
         // Each distance computed from this point is NaN, and comparing it with a tolerance gives
         // false. A search written as "skip if farther than" would wrongly take the first element.
         return divide(w.sq.segment, {kNaN, 0});
       }},
      {"divide: unknown segment",
       [=](World&) {
         return divide(9999, {4, 0});
       }},
      {"divide: inside an opaque element",
       [=](World& w) {
         // Halfway between the element's end points (10, 20) and (10, 30), so away from both
         // joints.
         return divide(w.opaque, {10, 25});
       }},
      {"divide: no out segment",
       [](World& w) {
         // Reference and point are those of a division that succeeds, which leaves the null output
         // pointer as the defect.
         const SegmentRef ref = SegRef(w.sq.segment);
         const Point2 p{4, 0};
         return OrvFigDivide(&ref, &p, nullptr);
       }},
      // Corners that cannot be.
      {"add corner: collinear elements", [](World& w) { return OrvFigAddCorner(w.o2, w.o3, 0, 1); }},
      {"add corner: already tangent", [](World& w) { return OrvFigAddCorner(w.a, w.l2, 0, 1); }},
      {"add corner: not neighbours", [](World& w) { return OrvFigAddCorner(w.sq.bottom, w.sq.top, 0, 1); }},
      {"add corner: the ends of an open chain", [](World& w) { return OrvFigAddCorner(w.o3, w.o1, 0, 1); }},
      {"add corner: one element twice", [](World& w) { return OrvFigAddCorner(w.o1, w.o1, 0, 1); }},
      {"add corner: a corner already between them",
       [](World& w) { return OrvFigAddCorner(w.sq.top, w.sq.left, 0, 1); }},
      {"add corner: on a corner element", [](World& w) { return OrvFigAddCorner(w.corner, w.sq.left, 0, 1); }},
      {"add corner: radius too big for the sides",
       [](World& w) { return OrvFigAddCorner(w.sq.bottom, w.sq.right, 0, 11); }},
      {"add corner: chamfer using up a side", [](World& w) { return OrvFigAddCorner(w.sq.bottom, w.sq.right, 1, 10); }},
      {"add corner: past the corner at the side's other end",
       [](World& w) { return OrvFigAddCorner(w.sq.right, w.sq.top, 0, 9.5); }},
      {"add corner: size 0", [](World& w) { return OrvFigAddCorner(w.sq.bottom, w.sq.right, 0, 0); }},
      {"add corner: negative size", [](World& w) { return OrvFigAddCorner(w.sq.bottom, w.sq.right, 1, -1); }},
      {"add corner: NaN size", [](World& w) { return OrvFigAddCorner(w.sq.bottom, w.sq.right, 0, kNaN); }},
      {"add corner: infinite size", [](World& w) { return OrvFigAddCorner(w.sq.bottom, w.sq.right, 1, kInf); }},
      {"add corner: unknown type", [](World& w) { return OrvFigAddCorner(w.sq.bottom, w.sq.right, 2, 1); }},
      {"add corner: different segments", [](World& w) { return OrvFigAddCorner(w.o1, w.sq.bottom, 0, 1); }},
      {"add corner: an opaque element", [](World& w) { return OrvFigAddCorner(w.opLine, w.op5, 0, 1); }},
      {"add corner: unknown element", [](World& w) { return OrvFigAddCorner(w.sq.bottom, 9999, 0, 1); }},
      {"change corner: arc tangent on one side only", [](World& w) { return OrvFigChangeCorner(w.a); }},
      {"change corner: line between a line and an arc", [](World& w) { return OrvFigChangeCorner(w.l1); }},
      {"change corner: line at an open end", [](World& w) { return OrvFigChangeCorner(w.l2); }},
      {"change corner: line between parallel lines", [](World& w) { return OrvFigChangeCorner(w.sq.right); }},
      {"change corner: an annotation", [](World& w) { return OrvFigChangeCorner(w.dim); }},
      {"change corner: unknown element", [](World&) { return OrvFigChangeCorner(9999); }},
      {"remove corner: a plain line", [](World& w) { return OrvFigRemoveCorner(w.sq.bottom); }},
      {"remove corner: unknown element", [](World&) { return OrvFigRemoveCorner(9999); }},
      // Deletion and segments with wrong ids or types.
      {"delete element: unknown", [](World&) { return OrvElmDeleteElement(9999); }},
      {"delete element: a segment id", [](World& w) { return OrvElmDeleteElement(w.open); }},
      {"delete element: id 0", [](World&) { return OrvElmDeleteElement(0); }},
      {"delete element: id -1", [](World&) { return OrvElmDeleteElement(-1); }},
      {"delete segment: an element id", [](World& w) { return OrvSgmDeleteSegment(w.o1); }},
      {"delete segment: unknown", [](World&) { return OrvSgmDeleteSegment(9999); }},
      {"create segment: type 3", [](World&) { return OrvSgmCreateSegment(3, 0); }},
      {"create segment: type -1", [](World&) { return OrvSgmCreateSegment(-1, 0); }},
      {"change layer: unknown segment", [](World&) { return OrvSgmChangeLayer(9999, 1); }},
      {"set attribute: value type 5",
       [](World& w) {
         const AttributeValue v{5, 0, {}};
         return OrvSgmSetAttribute(w.open, 1, &v);
       }},
      {"set attribute: text without a text",
       [](World& w) {
         AttributeValue v{kAttrText, 0, {}};
         v.text = nullptr;
         return OrvSgmSetAttribute(w.open, 1, &v);
       }},
      {"set attribute: no value", [](World& w) { return OrvSgmSetAttribute(w.open, 1, nullptr); }},
      {"set attribute: unknown segment",
       [](World&) {
         // A well-formed integer value, so the unknown segment id is what gets refused.
         const AttributeValue v{kAttrInteger, 0, {}};
         return OrvSgmSetAttribute(9999, 1, &v);
       }},
      {"get attribute: absent",
       [](World& w) {
         AttributeValue v{};
         return OrvSgmGetAttribute(w.open, 40271, &v);
       }},
      {"delete attributes: unknown segment", [](World&) { return OrvSgmDeleteAllAttribute(9999); }},
      {"set line type: an annotation",
       [](World& w) {
         const LineType2Record t{};
         return OrvFigSetLineType2(w.dim, &t);
       }},
      {"set line type: no record", [](World& w) { return OrvFigSetLineType2(w.o1, nullptr); }},
      {"get line type: unknown element",
       [](World&) {
         LineTypeRecord t{};
         return OrvFigGetLineType(9999, &t);
       }},
      {"get line type 2: a segment id",
       [](World& w) {
         LineType2Record t{};
         return OrvFigGetLineType2(w.open, &t);
       }},
      // Reads of unknown ids.
      {"element segment: unknown", [](World&) { return OrvElmGetSegment(9999); }},
      {"previous element: a segment id", [](World& w) { return OrvElmGetPrevElementId(w.open); }},
      {"next element: an annotation", [](World& w) { return OrvElmGetNextElementId(w.dim); }},
      {"element order: unknown", [](World&) { return OrvElmGetElementOrder(9999); }},
      {"element type: a segment id", [](World& w) { return OrvElmGetType(w.open); }},
      {"segment type: an element id", [](World& w) { return OrvSgmGetType(w.o1); }},
      {"element count: an element id", [](World& w) { return OrvSgmGetElementCount(w.o1); }},
      {"head: an empty segment", [](World& w) { return OrvSgmGetHeadElementId(w.empty); }},
      {"tail: unknown segment", [](World&) { return OrvSgmGetTailElementId(9999); }},
      {"layer: unknown segment", [](World&) { return OrvSgmGetLayer(9999); }},
  };
  // The handwritten rows are moved because more is not used again; a copy would duplicate every
  // name and closure.
  for (auto& r : more) rows.push_back(std::move(r));
  return rows;
}

// The simulator is reset for every row, so a call that was wrongly accepted cannot spoil the rows
// after it. The result and the snapshot are checked with EXPECT, so one failing row does not stop
// the others.
TEST(StrictnessTest, RefusalsLeaveTheDrawingUnchanged) {
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.name);
    sim::Reset();
    World w = Build();
    // Without a real corner id, the corner rows would be refused for the bad id and prove nothing.
    // ASSERT ends the whole test here, since every later row would start from the same broken
    // World.
    ASSERT_GT(w.corner, 0);
    ExpectSound();
    // Taken after Build, so the comparison covers the row's call alone.
    const std::string before = Snapshot();
    EXPECT_EQ(row.call(w), -1);
    EXPECT_EQ(Snapshot(), before);
  }
}

TEST(StrictnessTest, UnknownSegmentIsNotClosed) {
  sim::Reset();
  // Asked outside the table because this query answers 0, not -1, for an id it does not know.
  EXPECT_EQ(OrvFigIsClosed(9999), 0);
}

}  // namespace

namespace {

// The boundaries of some refusals above, from the fitting side, so that a refusal row cannot
// pass for a reason of the drawing rather than of its call.
TEST(StrictnessTest, TheFittingTwinsOfRefusalsSucceed) {
  // The closures turn success into 0 and failure into -1, because several of the operations return
  // an id. The size 8.9 sits just inside a limit: the top is 10 long and the existing corner took
  // 1, leaving 9. The refusal row uses 9.5, which fits the full side but not what is left.
  const std::vector<Row> rows = {
      {"add corner: leaves the top some length",
       [](World& w) { return OrvFigAddCorner(w.sq.right, w.sq.top, 0, 8.9) > 0 ? 0 : -1; }},
      {"add corner: between lines that turn", [](World& w) { return OrvFigAddCorner(w.o1, w.o2, 1, 1) > 0 ? 0 : -1; }},
      {"insert: meets before",
       [](World& w) {
         // Ends at (20, 0), where o1 starts. The other end is free because o1 is the head of an
         // open chain.
         const FigureRecord r = Line({19, 0}, {20, 0});
         return OrvFigInsertFigure(w.o1, &r) > 0 ? 0 : -1;
       }},
      {"create: continues the tail",
       [](World& w) {
         const FigureRecord r = Line({30, 20}, {40, 20});
         return OrvFigCreateFigure(w.open, &r) > 0 ? 0 : -1;
       }},
      {"divide: inside an element",
       [](World& w) {
         const SegmentRef ref = SegRef(w.sq.segment);
         const Point2 p{4, 0};
         SegmentId out = -1;
         return OrvFigDivide(&ref, &p, &out);
       }},
      {"change corner: the corner itself", [](World& w) { return OrvFigChangeCorner(w.corner) == w.corner ? 0 : -1; }},
      {"concat: ends that meet", [](World& w) { return OrvFigConcat(w.open, w.joinable) == w.open ? 0 : -1; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    sim::Reset();
    World w = Build();
    EXPECT_EQ(row.call(w), 0);
    // An accepted call must also leave the drawing consistent, which the return value alone would
    // not show.
    ExpectSound();
  }
}

}  // namespace

namespace {

// Every chain operation passes through fault injection first, under its own name, and is logged
// with its arguments: a call made to fail changes nothing.
TEST(StrictnessTest, InjectedFailuresAreLoggedAndChangeNothing) {
  // Each name must equal the operation name in the log, since it both arms the failure and is
  // compared afterwards. The previous element is asked of o2 because o1 is the head and has none.
  // OrvFigIsClosed reports failure as 0, so its closure maps that to -1; it asks about the closed
  // square, where a working call would answer yes.
  const std::vector<std::pair<std::string, std::function<int32_t(World&)>>> calls = {
      {"OrvElmGetSegment", [](World& w) { return OrvElmGetSegment(w.o1); }},
      {"OrvElmGetPrevElementId", [](World& w) { return OrvElmGetPrevElementId(w.o2); }},
      {"OrvElmGetNextElementId", [](World& w) { return OrvElmGetNextElementId(w.o1); }},
      {"OrvElmGetElementOrder", [](World& w) { return OrvElmGetElementOrder(w.o1); }},
      {"OrvElmGetType", [](World& w) { return OrvElmGetType(w.o1); }},
      {"OrvElmDeleteElement", [](World& w) { return OrvElmDeleteElement(w.o1); }},
      {"OrvSgmCreateSegment", [](World&) { return OrvSgmCreateSegment(0, 0); }},
      {"OrvSgmDeleteSegment", [](World& w) { return OrvSgmDeleteSegment(w.open); }},
      {"OrvSgmGetType", [](World& w) { return OrvSgmGetType(w.open); }},
      {"OrvSgmGetElementCount", [](World& w) { return OrvSgmGetElementCount(w.open); }},
      {"OrvSgmGetHeadElementId", [](World& w) { return OrvSgmGetHeadElementId(w.open); }},
      {"OrvSgmGetTailElementId", [](World& w) { return OrvSgmGetTailElementId(w.open); }},
      {"OrvSgmGetLayer", [](World& w) { return OrvSgmGetLayer(w.open); }},
      {"OrvSgmChangeLayer", [](World& w) { return OrvSgmChangeLayer(w.open, 2); }},
      {"OrvSgmGetAttribute",
       [](World& w) {
         AttributeValue v{};
         return OrvSgmGetAttribute(w.open, 1, &v);
       }},
      {"OrvSgmSetAttribute",
       [](World& w) {
         const AttributeValue v{kAttrInteger, 0, {}};
         return OrvSgmSetAttribute(w.open, 1, &v);
       }},
      {"OrvSgmDeleteAllAttribute", [](World& w) { return OrvSgmDeleteAllAttribute(w.open); }},
      {"OrvFigGetFigure",
       [](World& w) {
         const ElementRef ref = Ref(w.o1);
         FigureRecord r{};
         return OrvFigGetFigure(&ref, &r);
       }},
      {"OrvFigGetFigure2",
       [](World& w) {
         const SegmentRef ref = SegRef(w.open);
         FigureRecord r[4];
         return OrvFigGetFigure2(&ref, r, 4);
       }},
      {"OrvFigIsClosed", [](World& w) { return OrvFigIsClosed(w.sq.segment) ? 1 : -1; }},
      {"OrvFigSetClosed", [](World& w) { return OrvFigSetClosed(w.sq.segment, 0); }},
      {"OrvFigCreateFigure",
       [](World& w) {
         const FigureRecord r = Line({30, 20}, {40, 20});
         return OrvFigCreateFigure(w.open, &r);
       }},
      {"OrvFigInsertFigure",
       [](World& w) {
         const FigureRecord r = Line({19, 0}, {20, 0});
         return OrvFigInsertFigure(w.o1, &r);
       }},
      {"OrvFigAmendFigure",
       [](World& w) {
         const ElementRef ref = Ref(w.o1);
         // Moves just the free start of the chain and keeps (30, 0), where o1 meets o2, so the
         // record fits the chain.
         const FigureRecord r = Line({21, 0}, {30, 0});
         return OrvFigAmendFigure(&ref, &r);
       }},
      {"OrvFigDivide",
       [](World& w) {
         const SegmentRef ref = SegRef(w.sq.segment);
         const Point2 p{4, 0};
         SegmentId out = -1;
         return OrvFigDivide(&ref, &p, &out);
       }},
      {"OrvFigConcat", [](World& w) { return OrvFigConcat(w.open, w.joinable); }},
      {"OrvFigAddCorner", [](World& w) { return OrvFigAddCorner(w.o1, w.o2, 0, 1); }},
      {"OrvFigChangeCorner", [](World& w) { return OrvFigChangeCorner(w.corner); }},
      {"OrvFigRemoveCorner", [](World& w) { return OrvFigRemoveCorner(w.corner); }},
      {"OrvFigGetLineType",
       [](World& w) {
         LineTypeRecord t{};
         return OrvFigGetLineType(w.o1, &t);
       }},
      {"OrvFigGetLineType2",
       [](World& w) {
         LineType2Record t{};
         return OrvFigGetLineType2(w.o1, &t);
       }},
      {"OrvFigSetLineType2",
       [](World& w) {
         LineType2Record t{};
         t.bytes[0] = 5;
         return OrvFigSetLineType2(w.o1, &t);
       }},
  };
  for (const auto& [operation, call] : calls) {
    SCOPED_TRACE(operation);
    sim::Reset();
    World w = Build();
    const std::string before = Snapshot();
    // Armed after Build, which itself calls operations such as OrvFigAddCorner and
    // OrvSgmCreateSegment and could otherwise run into the failure.
    sim::FailCall(operation, 1);
    EXPECT_EQ(call(w), -1);
    EXPECT_EQ(Snapshot(), before);
    // Guards the next line, as back() on an empty log is undefined.
    ASSERT_FALSE(sim::CallLog().empty());
    // A Snapshot was taken between the call and this read, so the check also relies on Snapshot
    // adding nothing to the log.
    const sim::CallRecord& last = sim::CallLog().back();
    EXPECT_EQ(last.operation, operation);
    // Tells an injected failure from an ordinary refusal, which returns -1 as well.
    EXPECT_TRUE(last.failedByInjection);
    EXPECT_FALSE(last.arguments.empty());
  }
}

TEST(StrictnessTest, CallLogShowsTheMainArguments) {
  sim::Reset();
  World w = Build();
  // Build's own calls are logged too. Clearing here makes the count of 2 and the indices 0 and 1
  // below refer to the two calls under test.
  sim::ClearCallLog();
  const SegmentRef ref = SegRef(w.sq.segment);
  // The fractional y shows how the log prints numbers: 4 without decimals and 0.5 as it stands.
  // The results of both calls are ignored, because logging does not depend on success.
  const Point2 p{4, 0.5};
  SegmentId out = -1;
  OrvFigDivide(&ref, &p, &out);
  OrvFigAddCorner(w.o1, w.o2, 1, 2.5);
  ASSERT_EQ(sim::CallLog().size(), 2u);
  EXPECT_EQ(sim::CallLog()[0].arguments, "instance=1 segment=" + std::to_string(w.sq.segment) + " point=(4, 0.5)");
  EXPECT_EQ(sim::CallLog()[1].arguments,
            "first=" + std::to_string(w.o1) + " second=" + std::to_string(w.o2) + " type=1 size=2.5");
}

}  // namespace
