#include "geometry/navigation.h"

#include "geometry/segment_listing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "host/orv_lib.h"

Point2 ArcMidPoint(const FigureRecord& arc) {
  const FigureArc& a = arc.arc;
  const double s = OrvAriAngRad2Pnts(&a.center, &a.start);
  const double e = OrvAriAngRad2Pnts(&a.center, &a.end);
  double m;
  if (a.direction == kArcClockwise) {
    // Clockwise from s to e covers the angles from e counter-clockwise up to s.
    m = s > e ? e + (s - e) / 2.0 : e + (2.0 * Pi() - (e - s)) / 2.0;
  } else {
    m = s > e ? s + (2.0 * Pi() - (s - e)) / 2.0 : s + (e - s) / 2.0;
  }
  return {a.center.x + a.radius * std::cos(m), a.center.y + a.radius * std::sin(m)};
}

bool ChainNeighbour(ElementId element, SegmentId segment, bool forward, bool onlyWhenClosed, ElementId* neighbour) {
  ElementId id = forward ? OrvElmGetNextElementId(element) : OrvElmGetPrevElementId(element);
  if (id == -1) {
    // A -1 means the chain's end only for the element that is its end: a refused read of a
    // middle element must not turn into the far end of the chain.
    const ElementId end = forward ? OrvSgmGetTailElementId(segment) : OrvSgmGetHeadElementId(segment);
    if (end == -1 || end != element) return false;
    if (onlyWhenClosed && !OrvFigIsClosed(segment)) return false;
    id = forward ? OrvSgmGetHeadElementId(segment) : OrvSgmGetTailElementId(segment);
    if (id == -1) return false;
  }
  *neighbour = id;
  return true;
}

bool ReadOwnRecord(int32_t instanceId, ElementId element, FigureRecord* record) {
  const ElementRef ref{instanceId, element};
  return OrvFigGetFigure(&ref, record) != -1;
}

namespace {

// The host reports no neighbour at either end of a chain, closed or not; a closed chain
// continues across its seam at the other end.
bool NeighbourWrapped(ElementId element, SegmentId segment, ElementId* out, bool forward) {
  if (OrvSgmGetElementCount(segment) < 2) return false;
  return ChainNeighbour(element, segment, forward, true, out);
}

enum class Locate { Found, NoMatch, HostFailed };

// Index of the element's record: its order in the segment when there is one record per
// element, otherwise the first record that its own record matches.
Locate LocateRecord(ElementRef element, std::span<const FigureRecord> records, int32_t elementCount, int* index) {
  const int count = static_cast<int>(records.size());
  if (count == elementCount) {
    const int32_t order = OrvElmGetElementOrder(element.elementId);
    if (order < 1 || order > count) return Locate::HostFailed;
    *index = order - 1;
    return Locate::Found;
  }
  FigureRecord own{};
  if (OrvFigGetFigure(&element, &own) == -1) return Locate::NoMatch;
  *index = FindFigureRecord(records.data(), count, own);
  return *index < 0 ? Locate::NoMatch : Locate::Found;
}

bool LineMatches(const FigureRecord& record, const FigureRecord& target) {
  if (target.kind != kKindLine && target.kind != kKindChamfer) return false;
  const Point2 s = record.line.start, e = record.line.end;
  // Both ends of the record look along the target line towards the target's far end: the
  // record is a piece of the target line, with the same orientation.
  return std::fabs(DirectionAngle(s, e) - DirectionAngle(s, target.line.end)) < kEpsilon &&
         std::fabs(DirectionAngle(e, s) - DirectionAngle(e, target.line.start)) < kEpsilon;
}

bool ArcMatches(const FigureRecord& record, const FigureRecord& target) {
  if (target.kind != kKindArc && target.kind != kKindRoundCorner) return false;
  const FigureArc &r = record.arc, &t = target.arc;
  return SamePoint(r.center, t.center) && SamePoint(r.start, t.start) && SamePoint(r.end, t.end) &&
         NearlyEqual(r.radius, t.radius);
}

bool Opaque5Matches(const FigureRecord& record, const FigureRecord& target) {
  if (target.kind != kKindOpaque5) return false;
  for (int i = 0; i < 8; ++i) {
    if (!NearlyEqual(record.values[i], target.values[i])) return false;
  }
  return true;
}

}  // namespace

bool PrevElementWrapped(ElementId element, SegmentId segment, ElementId* prev) {
  return NeighbourWrapped(element, segment, prev, false);
}

bool NextElementWrapped(ElementId element, SegmentId segment, ElementId* next) {
  return NeighbourWrapped(element, segment, next, true);
}

int FindFigureRecord(const FigureRecord* records, int count, const FigureRecord& target) {
  for (int i = 0; i < count; ++i) {
    const FigureRecord& r = records[i];
    const bool match = (r.kind == kKindLine && LineMatches(r, target)) ||
                       (r.kind == kKindArc && ArcMatches(r, target)) ||
                       (r.kind == kKindOpaque5 && Opaque5Matches(r, target));
    if (match) return i;
  }
  return -1;
}

bool ReadListingSnapshot(SegmentRef segment, ListingSnapshot* snapshot) {
  snapshot->segment = segment;
  if (ReadSegmentListing(segment, &snapshot->records) <= 0) return false;  // -1, or nothing to choose from
  snapshot->elementCount = OrvSgmGetElementCount(segment.segmentId);
  return true;
}

bool ReadListingSnapshot(ElementRef element, ListingSnapshot* snapshot) {
  const SegmentId segment = OrvElmGetSegment(element.elementId);
  return segment != -1 && ReadListingSnapshot(SegmentRef{element.instanceId, segment}, snapshot);
}

bool ThisRecordIn(std::span<const FigureRecord> records, int32_t elementCount, ElementRef element, FigureRecord* out) {
  int index = -1;
  if (records.empty() || LocateRecord(element, records, elementCount, &index) != Locate::Found) return false;
  *out = records[static_cast<size_t>(index)];
  return true;
}

bool PrevRecordIn(std::span<const FigureRecord> records, int32_t elementCount, ElementRef element, FigureRecord* out) {
  int index = -1;
  if (records.empty() || LocateRecord(element, records, elementCount, &index) != Locate::Found) return false;
  // Before the first record comes the last, also on an open figure.
  index = index == 0 ? static_cast<int>(records.size()) - 1 : index - 1;
  *out = records[static_cast<size_t>(index)];
  return true;
}

bool NextRecordIn(std::span<const FigureRecord> records, int32_t elementCount, ElementRef element, FigureRecord* out) {
  if (records.empty() || elementCount == -1) return false;
  int index = -1;
  const Locate located = LocateRecord(element, records, elementCount, &index);
  if (located == Locate::HostFailed) return false;
  // Without a match the lookup starts over at the first record rather than failing.
  if (located == Locate::NoMatch) index = -1;
  ++index;
  if (index >= elementCount || index >= static_cast<int>(records.size())) index = 0;
  *out = records[static_cast<size_t>(index)];
  return true;
}

bool GetThisFigureRecord(ElementRef element, FigureRecord* out) {
  ListingSnapshot listing;
  return ReadListingSnapshot(element, &listing) && ThisRecordIn(listing, element, out);
}

bool GetPrevFigureRecord(ElementRef element, FigureRecord* out) {
  ListingSnapshot listing;
  return ReadListingSnapshot(element, &listing) && PrevRecordIn(listing, element, out);
}

bool GetNextFigureRecord(ElementRef element, FigureRecord* out) {
  ListingSnapshot listing;
  return ReadListingSnapshot(element, &listing) && NextRecordIn(listing, element, out);
}

bool ChamferSetback(ElementRef chamfer, const FigureRecord& chamferRecord, double* setback) {
  if (chamferRecord.kind != kKindChamfer) return false;

  SegmentId segment = OrvElmGetSegment(chamfer.elementId);
  if (segment == -1) return false;
  ElementId prev = -1;
  if (!PrevElementWrapped(chamfer.elementId, segment, &prev)) return false;
  FigureRecord prevRecord{};
  const ElementRef prevRef{chamfer.instanceId, prev};
  if (OrvFigGetFigure(&prevRef, &prevRecord) == -1) return false;
  // Own records of the neighbours reach the sharp vertex the chamfer cuts off.
  Point2 a;
  if (prevRecord.kind == kKindLine) {
    a = prevRecord.line.end;
  } else if (prevRecord.kind == kKindArc) {
    a = prevRecord.arc.end;
  } else {
    return false;
  }

  segment = OrvElmGetSegment(chamfer.elementId);
  if (segment == -1) return false;
  ElementId next = -1;
  if (!NextElementWrapped(chamfer.elementId, segment, &next)) return false;
  FigureRecord nextRecord{};
  const ElementRef nextRef{chamfer.instanceId, next};
  if (OrvFigGetFigure(&nextRef, &nextRecord) == -1) return false;
  Point2 b;
  if (nextRecord.kind == kKindLine) {
    b = nextRecord.line.start;
  } else if (nextRecord.kind == kKindArc) {
    b = nextRecord.arc.start;
  } else {
    return false;
  }

  const double d1 = OrvAriLen2Pnts(&a, &chamferRecord.line.start);
  const double d2 = OrvAriLen2Pnts(&b, &chamferRecord.line.end);
  if (d1 < 0.0 || d2 < 0.0) return false;  // the host's -1
  if (!NearlyEqual(d1, d2)) return false;
  *setback = d1;
  return true;
}
