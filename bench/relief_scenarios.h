// The drawings and plug-in operations the benchmarks time, shared with the test that counts
// host calls per relief: an outline of any size whose picked corner is always the same, and
// each operation called as the command's steps call it.
#pragma once

#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "bench/plugin_calls.h"
#include "host/orv_lib.h"
#include "sim/sim.h"

namespace scenario {

// The outlines of n >= 4 lines, counter-clockwise, in two shapes. Their sides are split into
// a zigzag of pieces away from the corner a relief is built at, so that no two neighbours are
// collinear and the corner and its two lines stay the same at every size.
enum class Shape {
  // 10 x 6: the bottom (0, 0) -> (10, 0), the right side up to (10, 6), n - 3 pieces back to
  // (0, 6) along the top (between y = 6 and 6.5; one straight line for n = 4), the left side
  // down. The bottom line is picked near its start: the relief goes at the convex corner (0, 0).
  Convex,
  // A dart: n - 3 pieces along the bottom from (0, 0) to (20, 0) (between y = 0 and -0.5), up to
  // (20, 20), in to (14, 6) and back to (0, 0). The line (14, 6) -> (0, 0) is picked near its
  // start: the relief goes at the concave corner (14, 6), which a round corner undercut needs.
  Concave,
};

inline std::vector<Point2> OutlinePoints(int n, Shape shape) {
  const int pieces = n - 3;
  std::vector<Point2> points;
  if (shape == Shape::Convex) {
    points = {{0, 0}, {10, 0}, {10, 6}};
    for (int k = 1; k < pieces; ++k) points.push_back({10.0 - 10.0 * k / pieces, 6.0 + 0.5 * (k % 2)});
    points.push_back({0, 6});
  } else {
    points = {{0, 0}};
    for (int k = 1; k < pieces; ++k) points.push_back({20.0 * k / pieces, -0.5 * (k % 2)});
    points.push_back({20, 0});
    points.push_back({20, 20});
    points.push_back({14, 6});
  }
  return points;
}

// Below the convex outline's bottom line: the angle undercut's finish takes the candidate
// tilted outwards.
inline constexpr Point2 kDirection{5, -1};

struct Outline {
  SegmentId segment;
  ElementId picked;  // the line the relief is built on
  Point2 pick;       // 1 from the relief's corner along it
};

// The round corners of a rounded outline: small enough to fit on the zigzag's short pieces at
// n = 1000, as the corners C > 0 of earlier reliefs are left on a real outline.
inline constexpr double kRoundedRadius = 0.002;

// A fresh host and plug-in state with the default values A = 1, B = 3, C = 0.1 and the angle
// 15 degrees, and the outline of n lines. Rounded: a round corner at every vertex but the one
// the relief is built at, so that about half the outline's elements are corner elements.
inline Outline BuildOutline(int n, Shape shape, bool rounded) {
  const SegmentId segment = sim::AddPolygon(OutlinePoints(n, shape));
  const sim::Segment* s = sim::FindSegment(segment);
  if (!s) return Outline{-1, -1, {}};
  const std::vector<ElementId> lines = s->chain;
  if (rounded) {
    sim::QuietCalls quiet;
    // The relief's corner: (0, 0) between the last line and the first, or (14, 6) between the
    // last two.
    const size_t skipped = shape == Shape::Convex ? lines.size() - 1 : lines.size() - 2;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i == skipped) continue;
      if (OrvFigAddCorner(lines[i], lines[(i + 1) % lines.size()], 0, kRoundedRadius) == -1) {
        return Outline{-1, -1, {}};
      }
    }
    // The host has listed the outline since its corners were made, as it has a real one's.
    // (The segment is looked up again: adding elements may move the host's tables.)
    s = sim::FindSegment(segment);
    if (!s) return Outline{-1, -1, {}};
    std::vector<FigureRecord> listing(s->chain.size());
    const SegmentRef ref{1, segment};
    if (OrvFigGetFigure2(&ref, listing.data(), static_cast<int32_t>(listing.size())) == -1) return Outline{-1, -1, {}};
  }
  if (shape == Shape::Convex) return Outline{segment, lines.front(), {1, 0}};
  const double length = std::hypot(14.0, 6.0);
  return Outline{segment, lines.back(), {14 - 14 / length, 6 - 6 / length}};
}

inline Outline FreshOutline(int n, Shape shape = Shape::Convex, bool rounded = false) {
  sim::Reset();
  plugin_calls::ResetRun(1.0, 3.0, 0.1, 15.0);
  // Each outline is built once and copied afterwards: adding the corners one by one costs far
  // more than any operation timed on them.
  struct Saved {
    sim::Drawing drawing;
    Outline outline;
  };
  static std::map<std::tuple<int, Shape, bool>, Saved> saved;
  const auto key = std::tuple{n, shape, rounded};
  if (const auto it = saved.find(key); it != saved.end()) {
    sim::Drawing& drawing = sim::host().drawing;
    drawing = it->second.drawing;
    // A copy has no room to grow: the first new id would move the whole table, which a drawing
    // grown by the host's own edits does not do at every relief.
    drawing.elements.reserve(2 * drawing.elements.size());
    drawing.segments.reserve(2 * drawing.segments.size());
    return it->second.outline;
  }
  const Outline outline = BuildOutline(n, shape, rounded);
  if (outline.segment != -1) saved[key] = Saved{sim::host().drawing, outline};
  return outline;
}

// The corners of a regular n-gon with sides of 10, counter-clockwise from (r, 0).
inline std::vector<Point2> RegularPolygon(int n) {
  const double pi = 4.0 * std::atan(1.0);
  const double radius = 10.0 / (2.0 * std::sin(pi / n));
  std::vector<Point2> points;
  for (int k = 0; k < n; ++k) points.push_back({radius * std::cos(2 * pi * k / n), radius * std::sin(2 * pi * k / n)});
  return points;
}

// Where the batch picks the side from corner k to corner k + 1: 1 along it from corner k, so
// that the relief goes at corner k.
inline Point2 BatchPick(const std::vector<Point2>& corners, size_t k) {
  const Point2 a = corners[k];
  const Point2 b = corners[(k + 1) % corners.size()];
  const double length = std::hypot(b.x - a.x, b.y - a.y);
  return {a.x + (b.x - a.x) / length, a.y + (b.y - a.y) / length};
}

// The line element of the segment that passes through the point (within 1e-6), as a pick there
// hits it; -1 for none. Read quietly, outside what is timed.
inline ElementId LineAt(SegmentId segment, Point2 p) {
  sim::QuietCalls quiet;
  const sim::Segment* s = sim::FindSegment(segment);
  if (!s) return -1;
  std::vector<FigureRecord> records(s->chain.size());
  const SegmentRef ref{1, segment};
  const int32_t count = OrvFigGetFigure2(&ref, records.data(), static_cast<int32_t>(records.size()));
  for (int32_t i = 0; i < count && static_cast<size_t>(i) < s->chain.size(); ++i) {
    const FigureRecord& r = records[static_cast<size_t>(i)];
    if (r.kind != kKindLine) continue;
    const double dx = r.line.end.x - r.line.start.x, dy = r.line.end.y - r.line.start.y;
    const double len2 = dx * dx + dy * dy;
    double t = ((p.x - r.line.start.x) * dx + (p.y - r.line.start.y) * dy) / len2;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    if (std::hypot(r.line.start.x + t * dx - p.x, r.line.start.y + t * dy - p.y) <= 1e-6) {
      return s->chain[static_cast<size_t>(i)];
    }
  }
  return -1;
}

// One read of the outline's whole listing into a buffer of at least n records.
inline int32_t ReadListing(SegmentId segment, std::vector<FigureRecord>& buffer) {
  const SegmentRef ref{1, segment};
  return OrvFigGetFigure2(&ref, buffer.data(), static_cast<int32_t>(buffer.size()));
}

struct Pattern {
  int32_t number;
  const char* name;
  Shape shape;  // the outline it is built on
};

inline const std::vector<Pattern>& Patterns() {
  static const std::vector<Pattern> patterns = {
      {1, "arc overcut", Shape::Convex},     {2, "corner overcut", Shape::Convex},
      {3, "square overcut", Shape::Convex},  {5, "arc undercut", Shape::Convex},
      {6, "corner undercut", Shape::Concave}, {7, "square undercut", Shape::Concave},
  };
  return patterns;
}

inline plugin_calls::Pick PickOf(const Outline& outline) { return {outline.pick, outline.picked, outline.segment}; }

// The first step's build for the outline's pick.
inline bool Create(const Pattern& pattern, const Outline& outline) {
  return plugin_calls::Create(pattern.number, PickOf(outline));
}

// The value step's rebuild for parameter 1 (A) or 2 (B), with the value kept as the step keeps it.
inline bool ChangeValue(const Pattern& pattern, int parameter, double value) {
  return plugin_calls::ChangeValue(pattern.number, parameter, value);
}

// The angle undercut's preview and finish for the pick on the convex outline's bottom line.
inline bool PreviewAngle(const Outline& outline) { return plugin_calls::PreviewAngle(PickOf(outline)); }
inline bool FinishAngle() { return plugin_calls::FinishAngle(kDirection); }

// A relief built in a run that has ended, as the delete step finds it in a later run: the end
// of the run has taken the temporary dimensions and preview lines away.
inline bool BuiltInEndedRun(const Pattern& pattern, const Outline& outline) {
  const bool built = Create(pattern, outline);
  plugin_calls::EndRun();
  return built;
}
inline bool AngleBuiltInEndedRun(const Outline& outline) {
  const bool built = PreviewAngle(outline) && FinishAngle();
  plugin_calls::EndRun();
  return built;
}

inline ElementId MarkedElement(SegmentId segment) { return plugin_calls::MarkedElement(segment); }

// The delete step's execute function for a pick on the element. True when the relief went.
inline bool DeleteAt(ElementId element, Point2 point) {
  const sim::Element* e = sim::FindElement(element);
  if (!e) return false;
  const SegmentId segment = e->segment;
  const int32_t code = plugin_calls::DeliverPick(plugin_calls::Step::Delete, element, point);
  const sim::Segment* s = sim::FindSegment(segment);
  return code == plugin_calls::kStay && s && s->attributes.empty();
}

}  // namespace scenario
