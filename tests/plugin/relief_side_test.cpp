// The side a relief goes to, from the way the outline runs, at any scale: the same L drawn from
// 1e-4 to 1e6 units and a wall thinner than the old probe distance of 0.001.
#include <string>
#include <vector>

#include "geometry/outline_orientation.h"
#include "plugin/plugin_fixture.h"
#include "plugin/relief_support.h"
#include "record_kit.h"
#include "shapes/square_pattern.h"

namespace {

using kit::ExpectPoint;
using relief::Line;

class ReliefSideTest : public PluginTest {};

// Areas by hand: the L (0,0) (10,0) (10,4) (4,4) (4,8) (0,8) is 10 x 4 + 4 x 4 = 56; the half
// disc of radius 1 over (0,0)-(2,0) is pi/2, and the square 2 x 2 with a half disc of radius 1
// bitten out of its top side is 4 - pi/2.
TEST(SignedOutlineArea, CountsLinesAndArcsWithTheirDirection) {
  const double pi = 3.14159265358979323846;
  for (const double s : {1e-4, 1.0, 1e6}) {
    SCOPED_TRACE(s);
    const std::vector<FigureRecord> ell = {Line({0, 0}, {10 * s, 0}),      Line({10 * s, 0}, {10 * s, 4 * s}),
                                           Line({10 * s, 4 * s}, {4 * s, 4 * s}), Line({4 * s, 4 * s}, {4 * s, 8 * s}),
                                           Line({4 * s, 8 * s}, {0, 8 * s}), Line({0, 8 * s}, {0, 0})};
    EXPECT_NEAR(SignedOutlineArea(ell.data(), 6), 56 * s * s, 1e-9 * 56 * s * s);
    std::vector<FigureRecord> reversed;
    for (auto it = ell.rbegin(); it != ell.rend(); ++it) reversed.push_back(Line(it->line.end, it->line.start));
    EXPECT_NEAR(SignedOutlineArea(reversed.data(), 6), -56 * s * s, 1e-9 * 56 * s * s);
  }
  const std::vector<FigureRecord> halfDisc = {Line({0, 0}, {2, 0}), kit::Arc({1, 0}, {2, 0}, {0, 0}, 1, kArcCounterClockwise)};
  EXPECT_NEAR(SignedOutlineArea(halfDisc.data(), 2), pi / 2, 1e-12);
  const std::vector<FigureRecord> bitten = {Line({0, 0}, {2, 0}), Line({2, 0}, {2, 2}),
                                            kit::Arc({1, 2}, {2, 2}, {0, 2}, 1, kArcClockwise), Line({0, 2}, {0, 0})};
  EXPECT_NEAR(SignedOutlineArea(bitten.data(), 4), 4 - pi / 2, 1e-12);
}

// The square overcut on the L's bottom side near (0,0), A = 0.2 s, B = 0.3 s: the outside is
// below, so the notch runs (0,0) -> (0,-0.2 s) -> (0.3 s,-0.2 s) -> (0.3 s,0); drawn clockwise
// the bottom runs (10 s,0) -> (0,0), the corner is its end and the first leg F1 = G = (0.3 s,0)
// -> (0.3 s,-0.2 s). A bar 10 x 1e-4 (a wall thinner than 0.001), A = 2e-5, B = 3: (0,0) -> (0,-2e-5).
TEST_F(ReliefSideTest, TheOvercutGoesOutsideAtEveryScale) {
  struct Part {
    std::string name;
    std::vector<Point2> points;  // the first side is the bottom (0,0) -> (x,0) or its reverse
    Point2 pick;
    double a, b;
    double f1x;  // the first leg's x
  };
  std::vector<Part> parts;
  for (const double s : {1e-4, 1e-2, 1.0, 1e3, 1e6}) {
    const std::vector<Point2> ell = {{0, 0}, {10 * s, 0}, {10 * s, 4 * s}, {4 * s, 4 * s}, {4 * s, 8 * s}, {0, 8 * s}};
    parts.push_back({"L at scale " + std::to_string(s), ell, {0.1 * s, 0}, 0.2 * s, 0.3 * s, 0});
    parts.push_back({"L clockwise at scale " + std::to_string(s),
                     {{0, 0}, {0, 8 * s}, {4 * s, 8 * s}, {4 * s, 4 * s}, {10 * s, 4 * s}, {10 * s, 0}},
                     {0.1 * s, 0}, 0.2 * s, 0.3 * s, 0.3 * s});
  }
  parts.push_back({"wall of 1e-4", {{0, 0}, {10, 0}, {10, 1e-4}, {0, 1e-4}}, {0.1, 0}, 2e-5, 3, 0});
  for (const Part& p : parts) {
    SCOPED_TRACE(p.name);
    sim::Reset();
    ResetPluginState();
    const SegmentId outline = sim::AddPolygon(p.points);
    const std::vector<ElementId> chain = relief::ChainOf(outline);
    // The bottom side: first in the counter-clockwise L, last in the clockwise one.
    const ElementId bottom = p.points[1].y == 0 ? chain.front() : chain.back();
    ReliefRun& run = ReliefAt(p.pick, bottom, outline, 1);
    run.parameters = ReliefParameters{p.a, p.b, 0.0};
    ASSERT_TRUE(CreateSquareOvercut(run)) << relief::Errors().front();
    ExpectSound();
    const ShapeMemory& memory = Relief().shapeMemory;
    const double tolerance = p.a * 1e-6;
    EXPECT_NEAR(memory.shapeRecord.line.start.x, p.f1x, tolerance);
    EXPECT_NEAR(memory.shapeRecord.line.start.y, 0, tolerance);
    EXPECT_NEAR(memory.shapeRecord.line.end.x, p.f1x, tolerance);
    EXPECT_NEAR(memory.shapeRecord.line.end.y, -p.a, tolerance) << "the notch went into the part";
  }
}

}  // namespace
