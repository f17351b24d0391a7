// The soundness check finds each kind of broken drawing it names; the drawings are broken by
// poking the model directly (or by the host calls that are allowed to leave them so).
#include <functional>

#include "tests/sim/chain_fixture.h"

namespace {

using namespace chain_test;

// Each case starts from the same small drawing, confirms that it is sound, breaks it in one way
// and looks for the expected words in the lines of sim::CheckSoundness(). World carries the ids
// from Build to the case's two functions, so that neither relies on fixed numbers. E and S reach
// straight into the model and can leave states that a host call need not allow. The last test is
// the counterpart: edits through host calls, after which the drawing must still be sound.
struct World {
  Square sq;  // closed, round corner r = 1 between bottom and right
  ElementId corner = -1;
  SegmentId open = -1;  // (20,0)-(30,0)-(30,10)
  ElementId o1 = -1, o2 = -1;
  SegmentId dims = -1;  // a length dimension on top and a radius dimension on the corner
  ElementId length = -1, radius = -1;
};

// Expects a freshly reset simulator. The corner comes before the dimensions because the radius
// dimension needs its id; the caller checks that the corner was really made.
World Build() {
  World w;
  w.sq = AddSquare();
  w.corner = OrvFigAddCorner(w.sq.bottom, w.sq.right, 0, 1);
  w.open = sim::AddFigure({Line({20, 0}, {30, 0}), Line({30, 0}, {30, 10})}, false);
  const auto ids = ChainOf(w.open);
  w.o1 = ids[0];
  w.o2 = ids[1];
  w.dims = OrvSgmCreateSegment(kSegmentDimension, 0);
  w.length = PokeAnnotation(w.dims, kKindLengthDim, w.sq.top);
  w.radius = PokeAnnotation(w.dims, kKindRadiusDim, w.corner);
  return w;
}

// The id is itself the index, so E and S may be used just with ids that were handed out; -1 would
// become a huge index.
sim::Element& E(ElementId id) { return sim::host().drawing.elements[static_cast<size_t>(id)]; }
sim::Segment& S(SegmentId id) { return sim::host().drawing.segments[static_cast<size_t>(id)]; }
std::string El(ElementId id) { return "element " + std::to_string(id); }
std::string Sg(SegmentId id) { return "segment " + std::to_string(id); }

// expect runs after poke, on the same World, and gives fragments instead of whole lines. Other
// problem lines may appear as well, since one break can have several consequences.
struct Case {
  const char* name;
  std::function<void(World&)> poke;
  std::function<std::vector<std::string>(const World&)> expect;  // each in some problem line
};

TEST(SoundnessTest, EachBrokenDrawingIsNamed) {
  const Case cases[] = {
      {"chain broken between two elements",
       [](World& w) {
         // The top side runs from (10, 10) to (0, 10), where the left side starts. Moving its end
         // to (0, 11) opens a gap of 1.
         E(w.sq.top).own.line.end = {0, 11};
       },
       [](const World& w) {
         return std::vector<std::string>{"broken between " + El(w.sq.top) + " at (0, 11) and " + El(w.sq.left)};
       }},
      {"closed flag on a chain whose ends do not meet", [](World& w) { S(w.open).closed = true; },
       [](const World& w) {
         // The chain starts at (20, 0) and ends at (30, 10), so the gap lies after its last
         // element, o2.
         return std::vector<std::string>{"closed " + Sg(w.open) + " is broken between " + El(w.o2)};
       }},
      {"closed with one element",
       [](World&) {
         // World does not hold this extra segment, so the expected words name no id.
         const SegmentId one = sim::AddFigure({Line({0, 50}, {1, 50})}, false);
         S(one).closed = true;
       },
       [](const World&) { return std::vector<std::string>{"holds 1 element"}; }},
      {"corner that cannot be computed", [](World& w) { E(w.corner).cornerRadius = 20; },
       [](const World& w) {
         // At a right angle a fillet touches each side one radius from the vertex: 20 does not fit
         // on sides 10 long.
         return std::vector<std::string>{"corner " + El(w.corner) + " of " + Sg(w.sq.segment) +
                                         " cannot be computed from " + El(w.sq.bottom) + " and " + El(w.sq.right)};
       }},
      {"corner at the end of an open chain",
       [](World& w) {
         OrvFigAddCorner(w.sq.left, w.sq.bottom, 0, 1);  // after the tail
         // With the flag gone the chain no longer runs on from tail to head, and the corner
         // standing last has nothing after it.
         S(w.sq.segment).closed = false;
       },
       [](const World&) { return std::vector<std::string>{"lacks a neighbour"}; }},
      {"two corner elements side by side",
       [](World& w) {
         // The id has to be drawn first, because E(id) needs an existing place in the model.
         const ElementId id = sim::NewId();
         sim::Element& e = E(id);
         e.id = id;
         e.alive = true;
         e.kind = kKindChamfer;
         e.own.kind = kKindChamfer;
         e.setbackPrev = e.setbackNext = 0.5;
         e.segment = w.sq.segment;
         auto& chain = S(w.sq.segment).chain;
         // The chain is bottom, corner, right, top, left; position 2 puts the chamfer directly
         // behind the round corner.
         chain.insert(chain.begin() + 2, id);
         // Everything behind the insertion has moved by one, so the indexes are renewed; otherwise
         // wrong positions would be reported too and blur the case.
         for (size_t i = 0; i < chain.size(); ++i) E(chain[i]).index = static_cast<int32_t>(i);
       },
       [](const World& w) {
         return std::vector<std::string>{"corner " + El(w.corner) + " of " + Sg(w.sq.segment) +
                                         " stands next to another corner element"};
       }},
      {"zero-length element", [](World& w) { E(w.sq.top).own.line.end = E(w.sq.top).own.line.start; },
       [](const World& w) {
         return std::vector<std::string>{El(w.sq.top) + " of " + Sg(w.sq.segment) + " has an invalid or degenerate"};
       }},
      {"kind that differs from its record's", [](World& w) { E(w.sq.top).kind = kKindArc; },
       [](const World& w) {
         // The element now says arc, printed as 3, while its own record still says line.
         return std::vector<std::string>{El(w.sq.top) + " of " + Sg(w.sq.segment) + " is of kind 3"};
       }},
      {"used up by the corners beside it",
       [](World& w) {
         OrvFigAddCorner(w.sq.left, w.sq.bottom, 0, 3);  // touches the bottom at (3, 0)
         // Either radius fits on the bottom side alone, but 3 + 8 = 11 is more than its length of
         // 10, so the trimmed side would run backwards from x = 3 to x = 2.
         E(w.corner).cornerRadius = 8;                   // now touches it at (2, 0)
       },
       [](const World& w) {
         return std::vector<std::string>{El(w.sq.bottom) + " of " + Sg(w.sq.segment) + " is used up"};
       }},
      {"index that is not its position", [](World& w) { E(w.sq.top).index = 0; },
       [](const World& w) {
         // With the corner in second place the top side really stands at position 3.
         return std::vector<std::string>{El(w.sq.top) + " says it stands at position 0 of " + Sg(w.sq.segment)};
       }},
      {"element that names another segment", [](World& w) { E(w.sq.top).segment = w.open; },
       [](const World& w) {
         return std::vector<std::string>{Sg(w.sq.segment) + " lists " + El(w.sq.top) + ", which belongs to " +
                                         Sg(w.open)};
       }},
      {"chain that lists a dead element", [](World& w) { E(w.sq.top).alive = false; },
       [](const World& w) {
         return std::vector<std::string>{Sg(w.sq.segment) + " lists " + El(w.sq.top) + ", which is not live"};
       }},
      {"element whose segment is gone", [](World& w) { S(w.open).alive = false; },
       [](const World& w) {
         // Only the segment is marked dead; its elements stay live and still name it.
         return std::vector<std::string>{El(w.o1) + " belongs to " + Sg(w.open) + ", which is not live"};
       }},
      {"annotation in a figure segment", [](World& w) { S(w.dims).type = kSegmentFigure; },
       [](const World& w) {
         return std::vector<std::string>{"annotation " + El(w.length) + " (kind 12) stands in figure " + Sg(w.dims)};
       }},
      {"figure element in an annotation segment", [](World& w) { S(w.open).type = kSegmentComment; },
       [](const World& w) {
         return std::vector<std::string>{"figure " + El(w.o1) + " (kind 1) stands in annotation " + Sg(w.open)};
       }},
      {"annotation segment flagged closed", [](World& w) { S(w.dims).closed = true; },
       [](const World& w) { return std::vector<std::string>{"annotation " + Sg(w.dims) + " is flagged closed"}; }},
      {"length dimension on a deleted element", [](World& w) { ASSERT_EQ(OrvElmDeleteElement(w.sq.top), 0); },
       [](const World& w) {
         // The host call deletes the side and leaves the dimension behind, still holding the old
         // id.
         return std::vector<std::string>{"length dimension " + std::to_string(w.length) + " refers to " + El(w.sq.top) +
                                         ", which is not a live figure element"};
       }},
      {"radius dimension on a removed corner", [](World& w) { ASSERT_EQ(OrvFigRemoveCorner(w.corner), 0); },
       [](const World& w) {
         // Bottom and right keep their own ends at (10, 0), so the chain still joins without the
         // corner and the dimension is what breaks.
         return std::vector<std::string>{"radius dimension " + std::to_string(w.radius) + " refers to " + El(w.corner)};
       }},
      {"radius dimension on a line", [](World& w) { PokeAnnotation(w.dims, kKindRadiusDim, w.sq.top); },
       [](const World& w) {
         // The added dimension's id is not kept, so the wanted words begin after it.
         return std::vector<std::string>{"refers to " + El(w.sq.top) + " of kind 1, which has no radius"};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Reset();
    World w = Build();
    ASSERT_GT(w.corner, 0);
    // Without this check a problem already present in the starting drawing could be mistaken for
    // the effect of the poke.
    ExpectSound();
    // An ASSERT that fails inside a poke leaves just that function; the checks below still run.
    c.poke(w);
    const auto problems = sim::CheckSoundness();
    // All lines are joined so that a failure can show what was reported instead.
    std::string all;
    for (const auto& p : problems) all += p + "\n";
    for (const std::string& wanted : c.expect(w)) {
      bool found = false;
      for (const auto& p : problems) found = found || p.find(wanted) != std::string::npos;
      EXPECT_TRUE(found) << "wanted: " << wanted << "\ngot:\n" << all;
    }
  }
}

TEST(SoundnessTest, ChangedCornersAndDividedChainsStaySound) {
  // A positive control beside the broken drawings: the edits the plug-in makes keep it sound.
  sim::Reset();
  World w = Build();
  // The id must stay the same, because the radius dimension refers to it and would otherwise point
  // at an element that is gone.
  ASSERT_EQ(OrvFigChangeCorner(w.corner), w.corner);
  ExpectSound();
  const SegmentRef ref = SegRef(w.sq.segment);
  // The middle of the top side, which runs from (10, 10) to (0, 10) and carries the length
  // dimension; that dimension must still refer to a live element after the division.
  const Point2 at{5, 10};
  SegmentId out = -1;
  ASSERT_EQ(OrvFigDivide(&ref, &at, &out), 0);
  ExpectSound();
  // The corner is changed once more to show that it still works in the divided chain.
  ASSERT_EQ(OrvFigChangeCorner(w.corner), w.corner);
  ExpectSound();
}

}  // namespace
