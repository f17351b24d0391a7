// Corner elements: adding, changing to and from plain arcs and lines, removing.
#include <cmath>

#include "host/orv_lib.h"
#include "sim/chain.h"
#include "sim/geom.h"

namespace sim {
namespace {

// Where the visible part of the element at `position` begins and ends: its own ends, or the
// ends of the corner elements beside it.
std::optional<Point2> VisibleStart(const Segment& s, size_t position) {
  const Element& e = host().drawing.elements[static_cast<size_t>(s.chain[position])];
  const Element* prev = PrevOf(s, position);
  if (!prev || !IsCornerKind(prev->kind)) return geom::StartOf(e.own);
  const auto corner = CornerRecord(s, static_cast<size_t>(prev->index));
  if (!corner) return std::nullopt;
  return geom::EndOf(*corner);
}

std::optional<Point2> VisibleEnd(const Segment& s, size_t position) {
  const Element& e = host().drawing.elements[static_cast<size_t>(s.chain[position])];
  const Element* next = NextOf(s, position);
  if (!next || !IsCornerKind(next->kind)) return geom::EndOf(e.own);
  const auto corner = CornerRecord(s, static_cast<size_t>(next->index));
  if (!corner) return std::nullopt;
  return geom::StartOf(*corner);
}

// The vertex where two tangent neighbours of an arc meet once extended: the line intersection,
// or of the extended line and full circles the point nearest to the arc's middle.
std::optional<Point2> ExtendedVertex(const FigureRecord& prev, const FigureRecord& next, Point2 middle) {
  Point2 points[2];
  int count = 0;
  const bool prevArc = prev.kind == kKindArc;
  const bool nextArc = next.kind == kKindArc;
  if (!prevArc && !nextArc) {
    count = geom::IntersectLines(prev.line.start, prev.line.end, next.line.start, next.line.end, points);
  } else if (!prevArc) {
    count = geom::IntersectLineCircle(prev.line.start, prev.line.end, next.arc.center, next.arc.radius, points);
  } else if (!nextArc) {
    count = geom::IntersectLineCircle(next.line.start, next.line.end, prev.arc.center, prev.arc.radius, points);
  } else {
    count = geom::IntersectCircles(prev.arc.center, prev.arc.radius, next.arc.center, next.arc.radius, points);
  }
  if (count <= 0) return std::nullopt;
  Point2 best = points[0];
  for (int i = 1; i < count; ++i) {
    if (geom::Distance(points[i], middle) < geom::Distance(best, middle)) best = points[i];
  }
  return best;
}

struct Rebuilt {
  FigureRecord prev;
  FigureRecord next;
  Element corner;  // kind and size
};

// A plain line between two lines, or a plain arc tangent to both neighbours, as a corner element
// with the neighbours extended to their vertex; only when the derived corner reproduces it.
std::optional<Rebuilt> AsCorner(const Element& e, const Element& prev, const Element& next) {
  using namespace geom;
  const FigureRecord& own = e.own;
  if (!Near(EndOf(prev.own), StartOf(own)) || !Near(EndOf(own), StartOf(next.own))) return std::nullopt;
  Rebuilt out{prev.own, next.own, Element{}};
  if (e.kind == kKindLine) {
    if (prev.kind != kKindLine || next.kind != kKindLine) return std::nullopt;
    Point2 v;
    if (IntersectLines(prev.own.line.start, prev.own.line.end, next.own.line.start, next.own.line.end, &v) != 1) {
      return std::nullopt;
    }
    out.prev = WithEnd(prev.own, v);
    out.next = WithStart(next.own, v);
    if (!ValidFigureRecord(out.prev) || !ValidFigureRecord(out.next)) return std::nullopt;
    out.corner.kind = kKindChamfer;
    out.corner.setbackPrev = Distance(v, own.line.start);
    out.corner.setbackNext = Distance(v, own.line.end);
    const auto chamfer = ChamferBetween(out.prev, out.next, out.corner.setbackPrev, out.corner.setbackNext);
    if (!chamfer || !Near(chamfer->onPrev, own.line.start) || !Near(chamfer->onNext, own.line.end)) {
      return std::nullopt;
    }
    return out;
  }
  // An arc: tangent, with the same running direction, to both neighbours.
  if (!Near(TangentAtEnd(prev.own), TangentAtStart(own)) || !Near(TangentAtEnd(own), TangentAtStart(next.own))) {
    return std::nullopt;
  }
  const auto v = ExtendedVertex(prev.own, next.own, ArcMiddle(own));
  if (!v) return std::nullopt;
  out.prev = WithEnd(prev.own, *v);
  out.next = WithStart(next.own, *v);
  if (!ValidFigureRecord(out.prev) || !ValidFigureRecord(out.next)) return std::nullopt;
  out.corner.kind = kKindRoundCorner;
  out.corner.cornerRadius = own.arc.radius;
  const auto fillet = FilletBetween(out.prev, out.next, own.arc.radius);
  if (!fillet || !Near(fillet->center, own.arc.center) || !Near(fillet->onPrev, own.arc.start) ||
      !Near(fillet->onNext, own.arc.end) || (fillet->direction == kArcClockwise) != IsClockwise(own)) {
    return std::nullopt;
  }
  return out;
}

}  // namespace
}  // namespace sim

using namespace sim;

extern "C" {

ElementId ORVAPI OrvFigAddCorner(ElementId first, ElementId second, int32_t cornerType, double size) {
  if (EnterCall("OrvFigAddCorner", [&] { return "first=" + std::to_string(first) + " second=" + std::to_string(second) +
                                       " type=" + std::to_string(cornerType) + " size=" + Num(size); })) {
    return -1;
  }
  const Element* a = FindFigureElement(first);
  const Element* b = FindFigureElement(second);
  if (!a || !b || a == b || a->segment != b->segment || !IsLineOrArcKind(a->kind) || !IsLineOrArcKind(b->kind)) {
    return -1;
  }
  if ((cornerType != 0 && cornerType != 1) || !std::isfinite(size) || size <= 0.0) return -1;
  const Segment* s = FindSegment(a->segment);
  const int pa = Position(*a);
  const int pb = Position(*b);
  if (!s || s->type != kSegmentFigure || pa < 0 || pb < 0) return -1;
  // The junction is first -> second when they follow each other so, else second -> first.
  const Element* prev = nullptr;
  const Element* next = nullptr;
  if (NextOf(*s, static_cast<size_t>(pa)) == b) {
    prev = a;
    next = b;
  } else if (NextOf(*s, static_cast<size_t>(pb)) == a) {
    prev = b;
    next = a;
  } else {
    return -1;
  }
  if (!geom::Near(geom::EndOf(prev->own), geom::StartOf(next->own))) return -1;

  Element corner;
  corner.kind = cornerType == 0 ? kKindRoundCorner : kKindChamfer;
  Point2 onPrev;
  Point2 onNext;
  if (cornerType == 0) {
    const auto fillet = geom::FilletBetween(prev->own, next->own, size);
    if (!fillet) return -1;
    corner.cornerRadius = size;
    onPrev = fillet->onPrev;
    onNext = fillet->onNext;
  } else {
    const auto chamfer = geom::ChamferBetween(prev->own, next->own, size, size);
    if (!chamfer) return -1;
    corner.setbackPrev = size;
    corner.setbackNext = size;
    onPrev = chamfer->onPrev;
    onNext = chamfer->onNext;
  }
  // The corner must sit on the visible parts and leave each of them some length.
  const auto prevStart = VisibleStart(*s, static_cast<size_t>(prev->index));
  const auto nextEnd = VisibleEnd(*s, static_cast<size_t>(next->index));
  if (!prevStart || !nextEnd || !InOrder(prev->own, *prevStart, onPrev) || !InOrder(next->own, onNext, *nextEnd) ||
      geom::Distance(onPrev, onNext) < kTolerance) {
    return -1;
  }

  const SegmentId segmentId = s->id;
  // Between them in the chain; at the seam of a closed chain, after the tail.
  const size_t at = next->index == prev->index + 1 ? static_cast<size_t>(next->index) : s->chain.size();
  FigureRecord own{};
  own.kind = corner.kind;
  Element& e = NewFigureElement(segmentId, own);  // grows the tables
  e.cornerRadius = corner.cornerRadius;
  e.setbackPrev = corner.setbackPrev;
  e.setbackNext = corner.setbackNext;
  const ElementId id = e.id;
  Segment& seg = host().drawing.segments[static_cast<size_t>(segmentId)];
  seg.chain.insert(seg.chain.begin() + static_cast<std::ptrdiff_t>(at), id);
  Renumber(seg, at);
  return id;
}

ElementId ORVAPI OrvFigChangeCorner(ElementId element) {
  if (EnterCall("OrvFigChangeCorner", [&] { return "element=" + std::to_string(element); })) return -1;
  Element* e = FindFigureElement(element);
  if (!e) return -1;
  const Segment* s = FindSegment(e->segment);
  const int position = Position(*e);
  if (!s || position < 0) return -1;
  Element* prev = PrevOf(*s, static_cast<size_t>(position));
  Element* next = NextOf(*s, static_cast<size_t>(position));
  if (!prev || !next || prev == next || IsCornerKind(prev->kind) || IsCornerKind(next->kind)) return -1;

  if (IsCornerKind(e->kind)) {
    // The derived shape becomes the element's own record; the neighbours stop at its ends.
    const auto derived = CornerRecord(*s, static_cast<size_t>(position));
    if (!derived) return -1;
    FigureRecord plain{};
    if (derived->kind == kKindRoundCorner) {
      plain.kind = kKindArc;
      plain.arc = derived->arc;
    } else {
      plain.kind = kKindLine;
      plain.line.start = derived->line.start;
      plain.line.end = derived->line.end;
    }
    const FigureRecord newPrev = geom::WithEnd(prev->own, geom::StartOf(plain));
    const FigureRecord newNext = geom::WithStart(next->own, geom::EndOf(plain));
    if (!ValidFigureRecord(plain) || !ValidFigureRecord(newPrev) || !ValidFigureRecord(newNext)) return -1;
    prev->own = newPrev;
    next->own = newNext;
    e->kind = plain.kind;
    e->own = plain;
    e->cornerRadius = e->setbackPrev = e->setbackNext = 0.0;
    return e->id;
  }

  if (!IsLineOrArcKind(e->kind) || !IsLineOrArcKind(prev->kind) || !IsLineOrArcKind(next->kind)) return -1;
  const auto rebuilt = AsCorner(*e, *prev, *next);
  if (!rebuilt) return -1;
  prev->own = rebuilt->prev;
  next->own = rebuilt->next;
  e->kind = rebuilt->corner.kind;
  e->own = FigureRecord{};
  e->own.kind = e->kind;
  e->cornerRadius = rebuilt->corner.cornerRadius;
  e->setbackPrev = rebuilt->corner.setbackPrev;
  e->setbackNext = rebuilt->corner.setbackNext;
  return e->id;
}

int32_t ORVAPI OrvFigRemoveCorner(ElementId corner) {
  if (EnterCall("OrvFigRemoveCorner", [&] { return "element=" + std::to_string(corner); })) return -1;
  const Element* e = FindFigureElement(corner);
  if (!e || !IsCornerKind(e->kind)) return -1;
  Segment* s = FindSegment(e->segment);
  const int position = Position(*e);
  if (!s || position < 0) return -1;
  // The neighbours' own records already meet at the sharp vertex.
  RemoveFromChain(*s, static_cast<size_t>(position));
  return 0;
}

}  // extern "C"
