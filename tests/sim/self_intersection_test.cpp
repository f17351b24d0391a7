// The simple-outline rule of the soundness check, on outlines worked out by hand: crossings,
// touches, collinear and same-circle overlaps, zero-width spikes, arcs by their true spans and
// corner elements as the listing derives them; and outlines that are simple however close their
// neighbours come (tangent junctions, acute corners, two-element outlines).
#include <cmath>

#include "sim/self_intersection.h"
#include "tests/sim/chain_fixture.h"

namespace {

using namespace chain_test;

// Outlines are written as plain record lists and given to sim::FindSelfContact, which answers with
// the first offending pair, the manner of contact and a point, or with nothing for a simple
// outline. Polygon and Scaled prepare such lists. The fixture tests at the end put outlines into
// the drawing instead and read sim::CheckSoundness, which covers the wording of the problem line
// and the geometry that corner elements derive from their neighbours.
constexpr int32_t kCw = kArcClockwise;
constexpr int32_t kCcw = kArcCounterClockwise;

// The records of a closed polygon through the points, scaled.
std::vector<FigureRecord> Polygon(std::vector<Point2> points, double scale = 1.0) {
  std::vector<FigureRecord> out;
  for (size_t i = 0; i < points.size(); ++i) {
    // The modulo leads the last point back to the first, so n points give n lines: four points
    // give four sides, the last one ending where the first begins.
    const Point2 a = points[i], b = points[(i + 1) % points.size()];
    out.push_back(Line({a.x * scale, a.y * scale}, {b.x * scale, b.y * scale}));
  }
  return out;
}

// Every point and the radius times s; the direction word stays.
FigureRecord Scaled(FigureRecord r, double s) {
  // Three points of two values each and one radius make seven. The loop must stop there, since
  // scaling the direction that follows would turn it into another word.
  for (size_t i = 0; i < 7; ++i) r.values[i] *= s;
  return r;
}

// An outline and its expected first contact. first and second are positions in records counted
// from 0, with the smaller one first.
struct Fault {
  const char* name;
  std::vector<FigureRecord> records;
  size_t first, second;
  const char* how;
  Point2 at;
};

TEST(SelfIntersectionTest, FindsTheFirstPairThatSharesMoreThanItsCommonEnd) {
  // "cross" means that the two pass through each other, "touch" that they meet without passing,
  // "overlap" that they share a stretch. Where several pairs collide, the earliest counts: in the
  // third outline sides 2 and 3 both reach (5, 0) on side 0, and the pair 0, 2 is expected. An
  // overlap is reported at one end of the shared stretch: sides running from 0 to 10 and from 12
  // back to 5 share 5 to 10, and the point is (10, 0).
  const Fault cases[] = {
      {"bow tie: the diagonals cross in the middle", Polygon({{0, 0}, {10, 10}, {10, 0}, {0, 10}}), 0, 2, "cross",
       {5, 5}},
      {"zero-width spike: the second side runs back along the first",
       Polygon({{0, 0}, {12, 0}, {10, 0}, {10, 10}, {0, 10}}), 0, 1, "overlap", {10, 0}},
      {"a vertex lands on a side that is not its neighbour",
       Polygon({{0, 0}, {10, 0}, {10, 10}, {5, 0}, {0, 10}}), 0, 2, "touch", {5, 0}},
      {"collinear sides overlap without sharing an end",
       {Line({0, 0}, {10, 0}), Line({10, 0}, {10, 5}), Line({10, 5}, {12, 5}), Line({12, 5}, {12, 0}),
        Line({12, 0}, {5, 0}), Line({5, 0}, {5, -5})},
       0, 4, "overlap", {10, 0}},
      {"a line crosses an arc's true span (not its chord)",
       {Arc({0, 0}, {5, 0}, {-5, 0}, 5, kCcw), Line({-5, 0}, {0, -1}), Line({0, -1}, {0, 10})}, 0, 2, "cross",
       {0, 5}},
      {"a line is tangent to an arc it does not join",
       {Arc({0, 0}, {5, 0}, {-5, 0}, 5, kCcw), Line({-5, 0}, {-6, 5}), Line({-6, 5}, {6, 5})}, 0, 2, "touch",
       {0, 5}},
      {"two arcs cross: circles about (0,0) and (8,0) of radius 5 meet at (4, 3) and (4, -3)",
       {Arc({0, 0}, {5, 0}, {-5, 0}, 5, kCcw), Line({-5, 0}, {13, -2}), Line({13, -2}, {13, 0}),
        Arc({8, 0}, {13, 0}, {3, 0}, 5, kCcw)},
       0, 3, "cross", {4, 3}},
      {"an arc turns back along its neighbour on the same circle",
       {Arc({0, 0}, {5, 0}, {0, 5}, 5, kCcw), Arc({0, 0}, {0, 5}, {3, 4}, 5, kCw), Line({3, 4}, {0, 0}),
        Line({0, 0}, {5, 0})},
       0, 1, "overlap", {3, 4}},
      {"a line leaves its neighbouring arc and cuts back across it",
       // From (0,5) along (1,-2) the line meets the circle r 5 again at (4,-3), which the arc
       // from (5,0) clockwise the long way round to (0,5) passes.
       {Arc({0, 0}, {5, 0}, {0, 5}, 5, kCw), Line({0, 5}, {5, -5}), Line({5, -5}, {5, 0})}, 0, 1, "cross",
       {4, -3}},
  };
  for (const Fault& c : cases) {
    SCOPED_TRACE(c.name);
    const auto contact = sim::FindSelfContact(c.records);
    // The lines below dereference contact, so a missing one has to end the test here, later cases
    // included.
    ASSERT_TRUE(contact.has_value());
    EXPECT_EQ(contact->first, c.first);
    EXPECT_EQ(contact->second, c.second);
    EXPECT_STREQ(contact->how, c.how);
    // The point also tells an arc from its chord: in the fifth outline the line x = 0 would meet
    // the chord at (0, 0), but the arc at (0, 5).
    ExpectPoint(contact->at, c.at, "contact");
  }
}

TEST(SelfIntersectionTest, SimpleOutlinesPassAtEveryScale) {
  struct Simple {
    const char* name;
    std::vector<FigureRecord> records;
  };
  // Neighbours share an end, and in a two-element outline they share both; such joints must not
  // count as contacts. The inward semicircle reaches x = 15 and stays clear of the left side at x
  // = 0. Two arcs on one circle are fine as long as they run on from each other, unlike the arc in
  // the faults above that turns back.
  const Simple cases[] = {
      {"square", Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}})},
      {"very acute corner: 1 high over 1000", Polygon({{0, 0}, {1000, 0}, {0, 1}})},
      {"side bulging out by a semicircle",
       {Line({0, 0}, {10, 0}), Arc({10, 5}, {10, 0}, {10, 10}, 5, kCcw), Line({10, 10}, {0, 10}),
        Line({0, 10}, {0, 0})}},
      {"side bulging in by a semicircle that stays clear",
       {Line({0, 0}, {20, 0}), Arc({20, 5}, {20, 0}, {20, 10}, 5, kCw), Line({20, 10}, {0, 10}),
        Line({0, 10}, {0, 0})}},
      {"tangent junctions line - arc - line",
       {Line({0, 0}, {10, 0}), Arc({10, 5}, {10, 0}, {15, 5}, 5, kCcw), Line({15, 5}, {15, 10}),
        Line({15, 10}, {0, 10}), Line({0, 10}, {0, 0})}},
      {"two elements: a line and a semicircle", {Line({-5, 0}, {5, 0}), Arc({0, 0}, {5, 0}, {-5, 0}, 5, kCcw)}},
      {"two elements: a whole circle in two arcs",
       {Arc({0, 0}, {5, 0}, {-5, 0}, 5, kCcw), Arc({0, 0}, {-5, 0}, {5, 0}, 5, kCcw)}},
      {"an arc split in two that runs on", {Arc({0, 0}, {5, 0}, {0, 5}, 5, kCcw), Arc({0, 0}, {0, 5}, {-5, 0}, 5, kCcw),
                                            Line({-5, 0}, {5, 0})}},
      {"a carried element is its chord", {Line({0, 0}, {10, 0}), Opaque(5, {10, 0}, {10, 10}), Line({10, 10}, {0, 0})}},
  };
  for (const Simple& c : cases) {
    // The scales catch tolerances that are fixed lengths: at 1e-4 the acute corner is 0.0001 high
    // over 0.1, and at 1e3 it is 1000 high over a million.
    for (const double scale : {1e-4, 1.0, 1e3}) {
      SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(scale));
      std::vector<FigureRecord> records;
      for (const FigureRecord& r : c.records) records.push_back(Scaled(r, scale));
      const auto contact = sim::FindSelfContact(records);
      // The message is built from contact only if there is one, because an empty optional must not
      // be dereferenced.
      EXPECT_FALSE(contact.has_value()) << (contact ? contact->how : "");
    }
  }
}

class SelfIntersectionSoundnessTest : public ChainTest {};

TEST_F(SelfIntersectionSoundnessTest, TheCheckNamesTheSegmentAndThePair) {
  const SegmentId bowtie = sim::AddFigure(Polygon({{0, 0}, {10, 10}, {10, 0}, {0, 10}}), true);
  const auto ids = ChainOf(bowtie);
  const auto problems = sim::CheckSoundness();
  ASSERT_EQ(problems.size(), 1u);
  // The problem line names element ids, not positions. Records enter the chain in their order, so
  // positions 0 and 2 of the bow tie are ids[0] and ids[2].
  EXPECT_EQ(problems[0], "segment " + std::to_string(bowtie) + " is not simple: element " + std::to_string(ids[0]) +
                             " and element " + std::to_string(ids[2]) + " cross at (5, 5)");
}

TEST_F(SelfIntersectionSoundnessTest, AnOpenOutlineIsJudgedToo) {
  // The last line falls by 10 while x goes back by 5, so from (10, 5) it meets y = 0 at x = 7.5,
  // in the middle of the first line's span. No side joins (5, -5) to (0, 0).
  sim::AddFigure({Line({0, 0}, {10, 0}), Line({10, 0}, {10, 5}), Line({10, 5}, {5, -5})}, false);
  const auto problems = sim::CheckSoundness();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("cross at (7.5, 0)"), std::string::npos) << problems[0];
}

// A thin sliver along the bottom: simple, until a round corner of radius 2 at (10, 0) (center
// (8, 2)) reaches the inner sides: x = 9.5 at y = 2 - sqrt(1.75), y = 0.2 at x = 8 + sqrt(0.76).
TEST_F(SelfIntersectionSoundnessTest, CornerElementsAreJudgedByTheirDerivedGeometry) {
  const SegmentId sliver = sim::AddPolygon({{0, 0}, {10, 0}, {10, 10}, {9.5, 10}, {9.5, 0.2}, {0, 0.2}});
  ExpectSound();
  // The ids are taken before the corner goes in, so ids[3] stays the inner side at x = 9.5
  // although the corner moves it one place on in the chain.
  const auto ids = ChainOf(sliver);
  const ElementId corner = OrvFigAddCorner(ids[0], ids[1], 0, 2);
  ASSERT_GT(corner, 0);
  const auto problems = sim::CheckSoundness();
  // The fillet cuts two inner sides, but a segment yields one line, for the first pair in chain
  // order.
  ASSERT_EQ(problems.size(), 1u);
  // 2 - sqrt(1.75) is 0.6771243 to seven places; the text is cut there so that further printed
  // digits do not matter.
  EXPECT_NE(problems[0].find("element " + std::to_string(corner) + " and element " + std::to_string(ids[3]) +
                             " cross at (9.5, 0.6771243"),
            std::string::npos)
      << problems[0];
  // A radius of 0.1 (center (9.9, 0.1)) stays clear of both.
  ASSERT_EQ(OrvFigRemoveCorner(corner), 0);
  // This arc stays within x 9.9 to 10 and y 0 to 0.1, short of the inner sides at x = 9.5 and y =
  // 0.2.
  ASSERT_GT(OrvFigAddCorner(ids[0], ids[1], 0, 0.1), 0);
  ExpectSound();
}

}  // namespace
