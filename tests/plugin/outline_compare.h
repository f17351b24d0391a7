// Outlines for the relief tests: records written by hand, the marks the plug-in leaves on a
// relief, and the comparison of an outline with the one it should be. A relief that is built
// and deleted again must give back the outline it started from, element for element; the
// seam of the closed chain may have moved.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "annotate/shape_marking.h"
#include "host/orv_lib.h"
#include "sim/sim.h"
#include "record_kit.h"

namespace outline {

using kit::kTolerance;

using kit::Line;
using kit::Arc;

// A rounded corner as the listing shows it: kind 7 in the arc layout.
inline FigureRecord RoundCorner(Point2 center, double radius, Point2 start, Point2 end, bool clockwise) {
  FigureRecord r = Arc(center, start, end, radius, clockwise ? kArcClockwise : kArcCounterClockwise);
  r.kind = kKindRoundCorner;
  return r;
}

inline FigureRecord Chamfer(Point2 start, Point2 end) {
  FigureRecord r = Line(start, end);
  r.kind = kKindChamfer;
  return r;
}

// Closed polygon of lines through the points.
inline std::vector<FigureRecord> Polygon(const std::vector<Point2>& points) {
  std::vector<FigureRecord> lines;
  for (size_t i = 0; i < points.size(); ++i) lines.push_back(Line(points[i], points[(i + 1) % points.size()]));
  return lines;
}

// What the user sees of a figure segment: its listing in chain order, and whether it is closed.
struct Outline {
  bool alive = false;
  bool closed = false;
  std::vector<FigureRecord> records;
};

inline Outline Closed(std::vector<FigureRecord> records) { return {true, true, std::move(records)}; }

inline Outline Take(SegmentId segment) {
  const sim::Segment* s = sim::FindSegment(segment);
  if (!s || s->type != kSegmentFigure) return {};
  Outline out{true, s->closed, {}};
  if (const auto listing = sim::Listing(*s)) {
    for (const sim::ListingEntry& entry : *listing) out.records.push_back(entry.record);
  }
  return out;
}

inline std::vector<ElementId> Chain(SegmentId segment) {
  const sim::Segment* s = sim::FindSegment(segment);
  return s ? s->chain : std::vector<ElementId>{};
}

inline bool Near(Point2 a, Point2 b) { return std::fabs(a.x - b.x) < kTolerance && std::fabs(a.y - b.y) < kTolerance; }

inline bool SameRecord(const FigureRecord& a, const FigureRecord& b) {
  if (a.kind != b.kind) return false;
  if (a.kind == kKindLine || a.kind == kKindChamfer)
    return Near(a.line.start, b.line.start) && Near(a.line.end, b.line.end);
  if (a.kind == kKindArc || a.kind == kKindRoundCorner) {
    return Near(a.arc.center, b.arc.center) && Near(a.arc.start, b.arc.start) && Near(a.arc.end, b.arc.end) &&
           std::fabs(a.arc.radius - b.arc.radius) < kTolerance &&
           (a.arc.direction == kArcClockwise) == (b.arc.direction == kArcClockwise);
  }
  for (int i = 0; i < 10; ++i) {
    if (std::fabs(a.values[i] - b.values[i]) >= kTolerance) return false;
  }
  return true;
}

inline std::string Describe(const FigureRecord& r) {
  char buffer[200];
  if (r.kind == kKindArc || r.kind == kKindRoundCorner) {
    std::snprintf(buffer, sizeof buffer, "kind %d center (%.7g, %.7g) r %.7g (%.7g, %.7g)->(%.7g, %.7g) %s", r.kind,
                  r.arc.center.x, r.arc.center.y, r.arc.radius, r.arc.start.x, r.arc.start.y, r.arc.end.x, r.arc.end.y,
                  r.arc.direction == kArcClockwise ? "cw" : "ccw");
  } else {
    std::snprintf(buffer, sizeof buffer, "kind %d (%.7g, %.7g)->(%.7g, %.7g)", r.kind, r.line.start.x, r.line.start.y,
                  r.line.end.x, r.line.end.y);
  }
  return buffer;
}

inline std::string Describe(const Outline& o) {
  std::string text = !o.alive ? "no outline" : (o.closed ? "closed outline:" : "open outline:");
  for (const FigureRecord& r : o.records) text += "\n  " + Describe(r);
  return text;
}

// The same elements in the same order, starting anywhere along a closed chain.
inline ::testing::AssertionResult SameOutline(const Outline& expected, const Outline& actual) {
  const auto failure = [&] {
    return ::testing::AssertionFailure() << "expected " << Describe(expected) << "\nactual " << Describe(actual);
  };
  if (expected.alive != actual.alive || expected.closed != actual.closed ||
      expected.records.size() != actual.records.size()) {
    return failure();
  }
  const size_t n = actual.records.size();
  const size_t shifts = expected.closed ? n : (n > 0 ? 1 : 0);
  for (size_t shift = 0; shift < shifts; ++shift) {
    bool all = true;
    for (size_t i = 0; all && i < n; ++i) all = SameRecord(expected.records[i], actual.records[(i + shift) % n]);
    if (all) return ::testing::AssertionSuccess();
  }
  return n == 0 ? ::testing::AssertionSuccess() : failure();
}

// --- The marks the plug-in leaves on a relief's outline -------------------------------------

inline void SetText(SegmentId segment, int32_t attribute, const std::u16string& text) {
  AttributeValue v{};
  v.valueType = kAttrText;
  v.text = reinterpret_cast<const OrvChar*>(text.c_str());
  OrvSgmSetAttribute(segment, attribute, &v);
}

inline void SetReal(SegmentId segment, int32_t attribute, double real) {
  AttributeValue v{};
  v.valueType = kAttrReal;
  v.real = real;
  OrvSgmSetAttribute(segment, attribute, &v);
}

inline void SetInteger(SegmentId segment, int32_t attribute, int32_t integer) {
  AttributeValue v{};
  v.valueType = kAttrInteger;
  v.integer = integer;
  OrvSgmSetAttribute(segment, attribute, &v);
}

inline std::u16string IdList(const std::vector<ElementId>& ids) {
  std::u16string text;
  for (ElementId id : ids) {
    if (!text.empty()) text += u",";
    for (char c : std::to_string(id)) text += static_cast<char16_t>(c);
  }
  return text;
}

// The shape record: the tag and the list of the relief's elements.
inline void MarkShapeElements(SegmentId segment, const std::vector<ElementId>& ids) {
  SetText(segment, attrShapeTag, u"SymbolShoulder");
  SetText(segment, attrShapeElements, IdList(ids));
}

// The angle undercut's record: the tag, the tilted line and the line it replaced.
inline void MarkUndercut(SegmentId segment, ElementId newLine, double angle, Point2 start, Point2 end) {
  SetText(segment, attrShapeTag, u"SymbolShoulder");
  SetInteger(segment, attrUndercutElement, newLine);
  SetReal(segment, attrUndercutAngle, angle);
  SetReal(segment, attrUndercutStartX, start.x);
  SetReal(segment, attrUndercutStartY, start.y);
  SetReal(segment, attrUndercutEndX, end.x);
  SetReal(segment, attrUndercutEndY, end.y);
}

// --- Reliefs built by hand, each with the outline it leaves once deleted ---------------------

struct HandRelief {
  SegmentId segment = -1;
  std::vector<ElementId> chain;  // the outline's elements in chain order, as built
  std::vector<ElementId> shape;  // what the element list names
  Outline plain;                 // the outline with the relief gone
};

// Builds the outline from its records, names chain[i] for each i of `shapeAt`, and marks it.
inline HandRelief Build(const std::vector<FigureRecord>& records, const std::vector<size_t>& shapeAt, Outline plain,
                        bool closed = true) {
  HandRelief r;
  r.segment = sim::AddFigure(records, closed);
  r.chain = Chain(r.segment);
  for (size_t i : shapeAt) r.shape.push_back(r.chain.at(i));
  r.plain = std::move(plain);
  if (r.segment != -1) MarkShapeElements(r.segment, r.shape);
  return r;
}

// The rectangle (0,0)-(10,6), counter-clockwise from the origin.
inline std::vector<FigureRecord> Rectangle() { return Polygon({{0, 0}, {10, 0}, {10, 6}, {0, 6}}); }

// A quarter-circle notch of radius 2 about the corner (10,0), between two perpendicular lines.
// `rotate` moves the chain's seam: the chain starts at that record of the unrotated order, so
// rotate 1 puts the arc at the head and the bottom line at the tail.
inline HandRelief PerpendicularNotch(size_t rotate = 0, bool closed = true) {
  std::vector<FigureRecord> records = {Line({0, 0}, {8, 0}), Arc({10, 0}, {8, 0}, {10, 2}, 2, kArcClockwise),
                                       Line({10, 2}, {10, 6}), Line({10, 6}, {0, 6}), Line({0, 6}, {0, 0})};
  std::rotate(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(rotate % 5), records.end());
  const size_t arcAt = (5 + 1 - rotate % 5) % 5;
  Outline plain = Closed(Rectangle());
  if (!closed) plain.closed = false;
  return Build(records, {arcAt}, plain, closed);
}

// A square notch in the bottom edge, listed out of chain order: the pieces of the edge on both
// sides are collinear and merge into one line.
inline HandRelief CollinearNotch() {
  return Build({Line({0, 0}, {4, 0}), Line({4, 0}, {4, 1}), Line({4, 1}, {6, 1}), Line({6, 1}, {6, 0}),
                Line({6, 0}, {10, 0}), Line({10, 0}, {10, 6}), Line({10, 6}, {0, 6}), Line({0, 6}, {0, 0})},
               {1, 3, 2}, Closed(Rectangle()));
}

// The collinear notch with a rounded corner of radius 1 at the origin, just before the edge
// piece in front of the notch. Tangent points (0,1) and (1,0), center (1,1).
inline HandRelief NotchAfterRoundCorner() {
  HandRelief r = CollinearNotch();
  OrvFigAddCorner(r.chain[7], r.chain[0], 0, 1.0);
  r.chain = Chain(r.segment);
  r.plain = Closed({Line({1, 0}, {10, 0}), Line({10, 0}, {10, 6}), Line({10, 6}, {0, 6}), Line({0, 6}, {0, 1}),
                    RoundCorner({1, 1}, 1, {0, 1}, {1, 0}, false)});
  return r;
}

// The bottom line (0,0)-(oldEndX,0) followed by a relief line to (13,3) and an arc about
// (8,3) of radius 5 up to (12,6). The bottom's line y=0 crosses that circle where
// (x-8)^2 = 25-9, at x = 4 and x = 12; the crossing nearer to the old end is taken, on equal
// distances (old end at x = 8) the second in the line's direction, x = 12.
inline HandRelief LineThenArc(double oldEndX) {
  const double meet = std::fabs(oldEndX - 4) < std::fabs(oldEndX - 12) ? 4 : 12;
  return Build({Line({0, 0}, {oldEndX, 0}), Line({oldEndX, 0}, {13, 3}), Arc({8, 3}, {13, 3}, {12, 6}, 5, kArcCounterClockwise),
                Line({12, 6}, {0, 6}), Line({0, 6}, {0, 0})},
               {1},
               Closed({Line({0, 0}, {meet, 0}), Arc({8, 3}, {meet, 0}, {12, 6}, 5, kArcCounterClockwise), Line({12, 6}, {0, 6}),
                       Line({0, 6}, {0, 0})}));
}

// LineThenArc(10) run the other way round: the arc comes first, then the line to the origin.
inline HandRelief ArcThenLine() {
  return Build({Line({0, 0}, {0, 6}), Line({0, 6}, {12, 6}), Arc({8, 3}, {12, 6}, {13, 3}, 5, kArcClockwise),
                Line({13, 3}, {10, 0}), Line({10, 0}, {0, 0})},
               {3},
               Closed({Line({0, 0}, {0, 6}), Line({0, 6}, {12, 6}), Arc({8, 3}, {12, 6}, {12, 0}, 5, kArcClockwise),
                       Line({12, 0}, {0, 0})}));
}

// Two arcs of radius 5 about (6,0) and (0,0) that cross at (3,4) (and (3,-4)), each running a
// little past the crossing, with a relief line between their ends at y = 2.5*sqrt(3) (the
// points at 120 and 60 degrees). Deleting it trims both arcs back to (3,4).
inline HandRelief CrossingArcs() {
  const double h = 2.5 * std::sqrt(3.0);
  return Build({Arc({6, 0}, {1, 0}, {3.5, h}, 5, kArcClockwise), Line({3.5, h}, {2.5, h}),
                Arc({0, 0}, {2.5, h}, {5, 0}, 5, kArcClockwise), Line({5, 0}, {3, -2}), Line({3, -2}, {1, 0})},
               {1},
               Closed({Arc({6, 0}, {1, 0}, {3, 4}, 5, kArcClockwise), Arc({0, 0}, {3, 4}, {5, 0}, 5, kArcClockwise),
                       Line({5, 0}, {3, -2}), Line({3, -2}, {1, 0})}));
}

// The same two arcs each stopping short of the crossing, at (2,3) and (4,3) where y = 3 meets
// their circles, joined by a relief line: a simple outline whose relief's deletion extends both
// arcs to (3,4).
inline HandRelief ArcsShortOfTheirCrossing() {
  return Build({Arc({6, 0}, {1, 0}, {2, 3}, 5, kArcClockwise), Line({2, 3}, {4, 3}), Arc({0, 0}, {4, 3}, {5, 0}, 5, kArcClockwise),
                Line({5, 0}, {3, -2}), Line({3, -2}, {1, 0})},
               {1},
               Closed({Arc({6, 0}, {1, 0}, {3, 4}, 5, kArcClockwise), Arc({0, 0}, {3, 4}, {5, 0}, 5, kArcClockwise),
                       Line({5, 0}, {3, -2}), Line({3, -2}, {1, 0})}));
}

// The quarter-circle notch with a chamfer of setback 0.5 between the bottom line and the notch
// arc, so that the element before the relief is a corner element. The chamfer's far point is
// where the circle of radius 0.5 about (8,0) meets the arc's circle: x = 8.0625,
// y = sqrt(0.25 - 0.0625^2). Turned into a line from (7.5,0) through that point it meets x = 10
// at y = 2.5 * y/0.5625.
inline HandRelief NotchAfterChamfer() {
  HandRelief r = PerpendicularNotch();
  OrvFigAddCorner(r.chain[0], r.chain[1], 1, 0.5);
  r.chain = Chain(r.segment);
  const double y = std::sqrt(0.25 - 0.0625 * 0.0625);
  const double meet = 2.5 * y / 0.5625;
  r.plain = Closed({Line({0, 0}, {7.5, 0}), Line({7.5, 0}, {10, meet}), Line({10, meet}, {10, 6}),
                    Line({10, 6}, {0, 6}), Line({0, 6}, {0, 0})});
  return r;
}

// A relief line from (8,0) to (9,1) with a rounded corner of radius 2 between it and the bottom
// line, so that the element before the relief is a rounded corner element; after the relief
// the line x = 9 runs up. The corner turns by 45 degrees: its tangent points lie
// t = 2*tan(22.5 deg) = 2*(sqrt2 - 1) from (8,0), its center at (8-t, 2). Turned into an arc
// it meets x = 9 where (9 - (8-t))^2 + (y-2)^2 = 4, the lower point y = 2 - sqrt(4 - (1+t)^2)
// being nearer to the line's old start (9,1).
inline HandRelief ReliefAfterRoundCorner() {
  HandRelief r = Build(
      {Line({0, 0}, {8, 0}), Line({8, 0}, {9, 1}), Line({9, 1}, {9, 6}), Line({9, 6}, {0, 6}), Line({0, 6}, {0, 0})},
      {1}, {});
  OrvFigAddCorner(r.chain[0], r.chain[1], 0, 2.0);
  r.chain = Chain(r.segment);
  const double t = 2 * (std::sqrt(2.0) - 1);
  const double y = 2 - std::sqrt(4 - (1 + t) * (1 + t));
  r.plain = Closed({Line({0, 0}, {8 - t, 0}), Arc({8 - t, 2}, {8 - t, 0}, {9, y}, 2, kArcCounterClockwise), Line({9, y}, {9, 6}),
                    Line({9, 6}, {0, 6}), Line({0, 6}, {0, 0})});
  return r;
}

// The rectangle whose bottom line was tilted about (10,0) until it met the left line at (0,1),
// marked as an angle undercut of the line (0,0)-(10,0).
struct HandUndercut {
  SegmentId segment = -1;
  std::vector<ElementId> chain;
  ElementId tilted = -1;
  Point2 start{};
  Point2 end{};
  Outline plain;
};

inline HandUndercut TiltedBottom() {
  HandUndercut u;
  u.segment = sim::AddFigure(Polygon({{0, 1}, {10, 0}, {10, 6}, {0, 6}}), true);
  u.chain = Chain(u.segment);
  u.tilted = u.chain[0];
  u.start = {0, 0};
  u.end = {10, 0};
  u.plain = Closed(Rectangle());
  MarkUndercut(u.segment, u.tilted, 5.71, u.start, u.end);
  return u;
}

// An outline whose bottom line (0,0)-(10,0) ran into an arc about (10,2) of radius 2, tilted
// to touch that arc: the tilted line has the direction d = (10,-1)/sqrt(101); it touches the
// circle at T = (10,2) - 2n with n = (1,10)/sqrt(101) and meets the left line x = 0 at
// y = T.y + T.x/10. The restore pulls the arc's start back to (10,0) on its circle.
inline HandUndercut TiltedToArc() {
  const double s = std::sqrt(101.0);
  const Point2 t{10 - 2 / s, 2 - 20 / s};
  const Point2 x{0, t.y + t.x / 10};
  HandUndercut u;
  u.segment = sim::AddFigure(
      {Line(x, t), Arc({10, 2}, t, {12, 2}, 2, kArcCounterClockwise), Line({12, 2}, {12, 6}), Line({12, 6}, {0, 6}), Line({0, 6}, x)},
      true);
  u.chain = Chain(u.segment);
  u.tilted = u.chain[0];
  u.start = {0, 0};
  u.end = {10, 0};
  u.plain = Closed({Line({0, 0}, {10, 0}), Arc({10, 2}, {10, 0}, {12, 2}, 2, kArcCounterClockwise), Line({12, 2}, {12, 6}),
                    Line({12, 6}, {0, 6}), Line({0, 6}, {0, 0})});
  MarkUndercut(u.segment, u.tilted, 5.71, u.start, u.end);
  return u;
}

}  // namespace outline
