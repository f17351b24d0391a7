// Figure records and chains: reads, creation, insertion, amendment, division, joining, closing
// and line types.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "host/orv_lib.h"
#include "sim/chain.h"
#include "sim/geom.h"

namespace sim {
namespace {

// Builds and edits chains of figure elements and reads them back. Appending, inserting, joining
// and closing first test that the own records meet end to start within the host tolerance, and
// refuse with -1 before changing the chain. Elements and segments live in host tables that can
// move when something is created, so the editing code keeps ids and looks objects up again
// afterwards. Division finds its place on the visible records, then cuts at a vertex through
// DivideAtVertex or within an element through DivideInside, which splits the own record.
std::string ElementRefText(const ElementRef* ref) {
  if (!ref) return "element=null";
  return "instance=" + std::to_string(ref->instanceId) + " element=" + std::to_string(ref->elementId);
}

// The text may be built before the caller has tested its pointers, so null has to be handled here.
std::string SegmentRefText(const SegmentRef* ref) {
  if (!ref) return "segment=null";
  return "instance=" + std::to_string(ref->instanceId) + " segment=" + std::to_string(ref->segmentId);
}

// A segment of another type gives null just like an unknown id, so callers need one test for both.
Segment* FigureSegment(SegmentId id) {
  Segment* s = FindSegment(id);
  return (s && s->type == kSegmentFigure) ? s : nullptr;
}

bool HasCornerNeighbour(const Segment& segment, size_t position) {
  const Element* prev = PrevOf(segment, position);
  const Element* next = NextOf(segment, position);
  return (prev && IsCornerKind(prev->kind)) || (next && IsCornerKind(next->kind));
}

// The point of the element nearest to p: the foot on a line or chord, the radial point on an arc.
Point2 ProjectOnto(const FigureRecord& r, Point2 p) {
  using namespace geom;
  if (IsArcLike(r)) {
    // At the center there is no radial direction, and Unit would divide by a zero length.
    if (Distance(p, r.arc.center) < kTolerance) return p;
    return r.arc.center + r.arc.radius * Unit(p - r.arc.center);
  }
  const Point2 a = StartOf(r);
  const Point2 d = EndOf(r) - a;
  // The parameter is not clamped, since the caller has already found p on the element. For a = (0,
  // 0), d = (10, 0) and p = (4, 0.0001), t = 40 / 100 = 0.4 and the foot is (4, 0).
  const double t = Dot(p - a, d) / Dot(d, d);
  return a + t * d;
}

// Opens a closed chain at the vertex before chain[j], or splits an open chain there (the part
// from j on moving to a new segment). The ends of an open chain are no place to divide.
int32_t DivideAtVertex(SegmentId segmentId, size_t j, SegmentId* out) {
  Segment* s = FindSegment(segmentId);
  const size_t n = s->chain.size();
  if (s->closed) {
    // The caller passes i + 1 for an element's end, which is n for the last one. In a ring that
    // vertex is also the one before chain[0], so with n = 4, j = 4 wraps to 0.
    OpenAt(*s, j % n);
    *out = segmentId;
    return 0;
  }
  if (j == 0 || j >= n) return -1;
  // Read before NewSegment, which grows the tables and leaves `s` stale.
  const int32_t layer = s->layer;
  const bool temporary = s->temporary;
  Segment& rest = NewSegment(kSegmentFigure, layer, temporary);
  MoveTail(host().drawing.segments[static_cast<size_t>(segmentId)], j, rest);
  *out = rest.id;
  return 0;
}

// Splits chain[i] at p into two elements (the original id keeps the first piece) and opens the
// closed chain between them, or moves the part after p of an open chain to a new segment.
int32_t DivideInside(SegmentId segmentId, size_t i, const FigureRecord& visible, Point2 p, SegmentId* out) {
  Segment* s = FindSegment(segmentId);
  const ElementId id = s->chain[i];
  const Element& e = host().drawing.elements[static_cast<size_t>(id)];
  if (!IsLineOrArcKind(e.kind)) return -1;  // opaque kinds are carried whole, never cut
  // p may lie off the curve by up to the tolerance; its projection gives both pieces one shared
  // end on the element itself.
  const Point2 q = ProjectOnto(visible, p);
  // The own record is cut, not the visible one, so a corner at the far end keeps its full
  // geometry. An own line from (0, 0) to (10, 0), visible only up to (8, 0), cut at (4, 0) gives a
  // second piece that still reaches (10, 0).
  const auto pieces = geom::SplitAt(e.own, q);
  // Both pieces are checked before anything is created, so a refusal leaves the chain as it was.
  if (!ValidFigureRecord(pieces.first) || !ValidFigureRecord(pieces.second)) return -1;
  const bool closed = s->closed;
  const int32_t layer = s->layer;
  const bool temporary = s->temporary;

  Element& second = NewFigureElement(segmentId, pieces.second);  // grows the tables
  Element& first = host().drawing.elements[static_cast<size_t>(id)];
  first.own = pieces.first;
  // The first piece keeps its line types with its id; the new element has to be given the same
  // ones.
  second.lineType = first.lineType;
  second.lineType2 = first.lineType2;
  const ElementId secondId = second.id;

  Segment& seg = host().drawing.segments[static_cast<size_t>(segmentId)];
  seg.chain.insert(seg.chain.begin() + static_cast<std::ptrdiff_t>(i) + 1, secondId);
  // Positions up to i are unchanged; the new element and those after it need their stored index
  // set again.
  Renumber(seg, i + 1);
  if (closed) {
    // The second piece becomes the head and the first the tail. After the insertion i + 1 is a
    // valid index, so no wrap is needed.
    OpenAt(seg, i + 1);
    *out = segmentId;
    return 0;
  }
  Segment& rest = NewSegment(kSegmentFigure, layer, temporary);
  // `seg` is not used here because NewSegment may have moved the table it refers to.
  MoveTail(host().drawing.segments[static_cast<size_t>(segmentId)], i + 1, rest);
  *out = rest.id;
  return 0;
}

}  // namespace
}  // namespace sim

using namespace sim;

extern "C" {

int32_t ORVAPI OrvFigGetFigure(const ElementRef* element, FigureRecord* record) {
  if (EnterCall("OrvFigGetFigure", [&] { return ElementRefText(element); })) return -1;
  if (!element || !record || !RightInstance(element->instanceId)) return -1;
  const Element* e = FindFigureElement(element->elementId);
  if (!e) return -1;
  const auto own = OwnRecord(*e);
  if (!own) return -1;
  *record = *own;
  return 0;
}

int32_t ORVAPI OrvFigGetFigure2(const SegmentRef* segment, FigureRecord* records, int32_t maxRecords) {
  if (EnterCall("OrvFigGetFigure2", [&] { return SegmentRefText(segment) + " max=" + std::to_string(maxRecords); })) {
    return -1;
  }
  // A null buffer is accepted only with room for 0 records. A negative room must be refused here,
  // as the casts to size_t below would turn it into a huge one.
  if (!segment || !RightInstance(segment->instanceId) || maxRecords < 0 || (maxRecords > 0 && !records)) return -1;
  const Segment* s = FigureSegment(segment->segmentId);
  if (!s) return -1;
  if (host().drawing.listOpaqueTwice) {
    const auto listing = Listing(*s);
    if (!listing) return -1;
    // The listing can differ in length from the chain in this mode, so the limit is taken from the
    // listing itself.
    const size_t count = std::min(listing->size(), static_cast<size_t>(maxRecords));
    for (size_t i = 0; i < count; ++i) records[i] = (*listing)[i].record;
    return static_cast<int32_t>(count);
  }
  // One record per element: the visible records are the listing, built straight into the
  // caller's buffer when it has room for all of them (what it holds after a refusal is not
  // promised), else into a buffer kept from call to call and cut to the room given.
  if (static_cast<size_t>(maxRecords) >= s->chain.size()) {
    if (!VisibleRecordsTo(*s, records)) return -1;
    return static_cast<int32_t>(s->chain.size());
  }
  static std::vector<FigureRecord> visible;
  if (!VisibleRecordsInto(*s, visible)) return -1;
  // The result is the number copied, not the number available: a chain of 5 with room for 3
  // returns 3.
  const size_t count = std::min(visible.size(), static_cast<size_t>(maxRecords));
  std::copy_n(visible.begin(), count, records);
  return static_cast<int32_t>(count);
}

uint8_t ORVAPI OrvFigIsClosed(SegmentId segment) {
  if (EnterCall("OrvFigIsClosed", [&] { return "segment=" + std::to_string(segment); })) return 0;
  const Segment* s = FigureSegment(segment);
  return (s && s->closed) ? 1 : 0;
}

int32_t ORVAPI OrvFigSetClosed(SegmentId segment, int32_t closed) {
  if (EnterCall("OrvFigSetClosed",
                [&] { return "segment=" + std::to_string(segment) + " closed=" + std::to_string(closed); })) {
    return -1;
  }
  Segment* s = FigureSegment(segment);
  if (!s) return -1;
  if (closed == 0) {
    if (s->closed) {
      s->closed = false;
      // Opening keeps the element order, so the break falls between the last and first elements,
      // and a corner at either end has lost a neighbour.
      DropCornersAtEnds(*s);
    }
    return 0;
  }
  if (closed != 1) return -1;
  // Closing a closed chain again succeeds without repeating the tests below.
  if (s->closed) return 0;
  if (s->chain.size() < 2) return -1;
  const Element* head = FindElement(s->chain.front());
  const Element* tail = FindElement(s->chain.back());
  // A corner needs an element on each side, so it cannot stand at the seam.
  if (!head || !tail || IsCornerKind(head->kind) || IsCornerKind(tail->kind)) return -1;
  if (!geom::Near(geom::EndOf(tail->own), geom::StartOf(head->own))) return -1;
  s->closed = true;
  return 0;
}

ElementId ORVAPI OrvFigCreateFigure(SegmentId segment, const FigureRecord* record) {
  if (EnterCall("OrvFigCreateFigure",
                [&] { return "segment=" + std::to_string(segment) + " " + RecordText(record); })) {
    return -1;
  }
  Segment* s = FigureSegment(segment);
  if (!s || s->closed || !record || !ValidFigureRecord(*record)) return -1;
  // The first element of an empty segment may start anywhere; later ones must continue from the
  // tail's end.
  if (!s->chain.empty()) {
    const Element* tail = FindElement(s->chain.back());
    if (!tail || IsCornerKind(tail->kind) || !geom::Near(geom::EndOf(tail->own), geom::StartOf(*record))) return -1;
  }
  const FigureRecord copy = *record;
  Element& e = NewFigureElement(segment, copy);
  const ElementId id = e.id;
  Segment& seg = host().drawing.segments[static_cast<size_t>(segment)];
  // The size before the push is the new element's position: with three elements present it gets
  // index 3.
  e.index = static_cast<int32_t>(seg.chain.size());
  seg.chain.push_back(id);
  return id;
}

ElementId ORVAPI OrvFigInsertFigure(ElementId before, const FigureRecord* record) {
  if (EnterCall("OrvFigInsertFigure", [&] { return "before=" + std::to_string(before) + " " + RecordText(record); })) {
    return -1;
  }
  const Element* b = FindFigureElement(before);
  // Inserting before a corner would part it from the element it follows; the test on prev below
  // does the same for its other side.
  if (!b || !record || !ValidFigureRecord(*record) || IsCornerKind(b->kind)) return -1;
  const int position = Position(*b);
  Segment* s = FigureSegment(b->segment);
  if (position < 0 || !s) return -1;
  const Element* prev = PrevOf(*s, static_cast<size_t>(position));
  if (prev && IsCornerKind(prev->kind)) return -1;
  if (!geom::Near(geom::EndOf(*record), geom::StartOf(b->own))) return -1;
  // At the head of an open chain there is no prev and only the end is tested. Where prev and
  // `before` already meet, the new record must start and end at their shared vertex to pass both
  // tests.
  if (prev && !geom::Near(geom::EndOf(prev->own), geom::StartOf(*record))) return -1;
  const SegmentId segmentId = s->id;
  const FigureRecord copy = *record;
  const ElementId id = NewFigureElement(segmentId, copy).id;
  Segment& seg = host().drawing.segments[static_cast<size_t>(segmentId)];
  seg.chain.insert(seg.chain.begin() + position, id);
  // The new element and those shifted behind it get fresh indexes; earlier ones are unaffected.
  Renumber(seg, static_cast<size_t>(position));
  return id;
}

int32_t ORVAPI OrvFigAmendFigure(const ElementRef* element, const FigureRecord* record) {
  if (EnterCall("OrvFigAmendFigure", [&] { return ElementRefText(element) + " " + RecordText(record); })) return -1;
  if (!element || !record || !RightInstance(element->instanceId) || !ValidFigureRecord(*record)) return -1;
  Element* e = FindFigureElement(element->elementId);
  if (!e || IsCornerKind(e->kind)) return -1;
  const Segment* s = FindSegment(e->segment);
  const int position = Position(*e);
  if (!s || position < 0) return -1;
  // A corner derives its geometry from a line or an arc on each side.
  if (!IsLineOrArcKind(record->kind) && HasCornerNeighbour(*s, static_cast<size_t>(position))) return -1;
  e->own = *record;
  // The kind is held in both the element and its record, and other functions branch on the
  // element's copy, so the two must change together. Id, index and line types stay.
  e->kind = record->kind;
  return 0;
}

int32_t ORVAPI OrvFigDivide(const SegmentRef* segment, const Point2* point, SegmentId* outSegment) {
  if (EnterCall("OrvFigDivide", [&] { return SegmentRefText(segment) + " point=" + PointText(point); })) return -1;
  if (!segment || !point || !outSegment || !RightInstance(segment->instanceId)) return -1;
  // NaN would make every later comparison false, so non-finite points are refused up front.
  if (!std::isfinite(point->x) || !std::isfinite(point->y)) return -1;
  const Segment* s = FigureSegment(segment->segmentId);
  if (!s || s->chain.empty()) return -1;
  const auto visible = VisibleRecords(*s);
  if (!visible) return -1;
  const Point2 p = *point;
  const size_t n = s->chain.size();
  // The first element in chain order that holds the point decides, and visible[i] must correspond
  // to chain[i].
  for (size_t i = 0; i < n; ++i) {
    const Element& e = host().drawing.elements[static_cast<size_t>(s->chain[i])];
    const FigureRecord& r = (*visible)[i];
    if (IsCornerKind(e.kind)) {
      if (geom::DistanceToElement(r, p) <= kTolerance) return -1;  // corners are not cut
      continue;
    }
    // The end tests come before ParameterOf, which also accepts the ends; otherwise a vertex would
    // be cut as an interior point and leave a degenerate piece.
    if (geom::Near(p, geom::StartOf(r))) {
      const Element* prev = PrevOf(*s, i);
      if (prev && IsCornerKind(prev->kind)) return -1;  // a tangent or setback point
      return DivideAtVertex(s->id, i, outSegment);
    }
    if (geom::Near(p, geom::EndOf(r))) {
      const Element* next = NextOf(*s, i);
      if (next && IsCornerKind(next->kind)) return -1;
      // The end of element i is the vertex before i + 1; DivideAtVertex wraps it in a ring and
      // refuses it at the end of an open chain.
      return DivideAtVertex(s->id, i + 1, outSegment);
    }
    // This tests whether a parameter exists, not its value, so a parameter of 0 still counts as a
    // hit.
    if (geom::ParameterOf(r, p)) return DivideInside(s->id, i, r, p, outSegment);
  }
  return -1;
}

SegmentId ORVAPI OrvFigConcat(SegmentId first, SegmentId second) {
  if (EnterCall("OrvFigConcat",
                [&] { return "first=" + std::to_string(first) + " second=" + std::to_string(second); })) {
    return -1;
  }
  Segment* a = FigureSegment(first);
  Segment* b = FigureSegment(second);
  // Joining a segment to itself is refused; closing a chain is done by OrvFigSetClosed.
  if (!a || !b || a == b || a->closed || b->closed || a->chain.empty() || b->chain.empty()) return -1;
  const Element* tail = FindElement(a->chain.back());
  const Element* head = FindElement(b->chain.front());
  if (!tail || !head || IsCornerKind(tail->kind) || IsCornerKind(head->kind)) return -1;
  // Only the end of first against the start of second is tried; neither chain is reversed to make
  // them fit.
  if (!geom::Near(geom::EndOf(tail->own), geom::StartOf(head->own))) return -1;
  // Moving from index 0 takes the whole chain: [1, 2] and [3, 4] become [1, 2, 3, 4] under first's
  // id, and the emptied second is then removed.
  MoveTail(*b, 0, *a);
  RemoveIfEmpty(*b);
  return first;
}

int32_t ORVAPI OrvFigGetLineType(ElementId element, LineTypeRecord* lineType) {
  if (EnterCall("OrvFigGetLineType", [&] { return "element=" + std::to_string(element); })) return -1;
  const Element* e = FindFigureElement(element);
  if (!e || !lineType) return -1;
  *lineType = e->lineType;
  return 0;
}

int32_t ORVAPI OrvFigGetLineType2(ElementId element, LineType2Record* lineType) {
  if (EnterCall("OrvFigGetLineType2", [&] { return "element=" + std::to_string(element); })) return -1;
  const Element* e = FindFigureElement(element);
  if (!e || !lineType) return -1;
  *lineType = e->lineType2;
  return 0;
}

int32_t ORVAPI OrvFigSetLineType2(ElementId element, const LineType2Record* lineType) {
  if (EnterCall("OrvFigSetLineType2", [&] { return "element=" + std::to_string(element); })) return -1;
  Element* e = FindFigureElement(element);
  if (!e || !lineType) return -1;
  std::memcpy(e->lineType2.bytes, lineType->bytes, sizeof e->lineType2.bytes);
  return 0;
}

}  // extern "C"
