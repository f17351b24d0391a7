// What the round corner relief's tests share: their outlines, how a pick finds its element, the
// builders called on the run, and the shape memory compared.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "command/plugin_state.h"
#include "plugin/relief_run.h"
#include "plugin/relief_support.h"
#include "shapes/corner_pattern.h"
#include "sim/sim.h"
#include "record_kit.h"

namespace corner_support {

inline const std::vector<Point2> kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
// The L of the worked undercut: its corner (5, 5) is concave.
inline const std::vector<Point2> kEll = {{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}};

using kit::ExpectPoint;

inline double DistanceToSegment(Point2 p, Point2 a, Point2 b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
  t = std::fmax(0.0, std::fmin(1.0, t));
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The element of the outline nearest to the pick, as the host's pick would find it: lines only,
// or lines and arcs (arcs by their chord).
inline ElementId NearestElement(SegmentId outline, Point2 pick, bool arcsToo) {
  ElementId best = -1;
  double nearest = std::numeric_limits<double>::infinity();
  for (const ElementId id : relief::ChainOf(outline)) {
    const sim::Element* e = sim::FindElement(id);
    if (!e || !(e->kind == kKindLine || (arcsToo && e->kind == kKindArc))) continue;
    const Point2 from = e->kind == kKindLine ? e->own.line.start : e->own.arc.start;
    const Point2 to = e->kind == kKindLine ? e->own.line.end : e->own.arc.end;
    const double d = DistanceToSegment(pick, from, to);
    if (d < nearest) {
      nearest = d;
      best = id;
    }
  }
  return best;
}
inline ElementId LineAt(SegmentId outline, Point2 pick) { return NearestElement(outline, pick, false); }
inline ElementId ElementAt(SegmentId outline, Point2 pick) { return NearestElement(outline, pick, true); }

// Calls the pattern's builder on the plug-in's run, with the pick and A, B and C given.
inline bool BuildCorner(int pattern, SegmentId outline, ElementId element, Point2 pick, double a, double b, double c) {
  ReliefRun& run = ReliefAt(pick, element, outline, 1);
  run.parameters = ReliefParameters{a, b, c};
  return pattern == 2 ? CreateCornerOvercut(run) : CreateCornerUndercut(run);
}

inline bool SameBytes(const void* a, const void* b, size_t n) { return std::memcmp(a, b, n) == 0; }

inline bool SameMemory(const ShapeMemory& a, const ShapeMemory& b) {
  return SameBytes(&a.beforeRef, &b.beforeRef, sizeof a.beforeRef) &&
         SameBytes(&a.shapeRef, &b.shapeRef, sizeof a.shapeRef) &&
         SameBytes(&a.afterRef, &b.afterRef, sizeof a.afterRef) &&
         SameBytes(&a.beforeRecord, &b.beforeRecord, sizeof a.beforeRecord) &&
         SameBytes(&a.shapeRecord, &b.shapeRecord, sizeof a.shapeRecord) &&
         SameBytes(&a.afterRecord, &b.afterRecord, sizeof a.afterRecord) && a.cornerId == b.cornerId &&
         a.atStart == b.atStart;
}

}  // namespace corner_support
