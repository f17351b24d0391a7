// Stateless reads of the corner around a picked element: angles, arc middles, neighbours
// across the seam of a closed figure, and the segment records that stand for an element.
#pragma once

#include <span>
#include <vector>

#include "geometry/plane.h"
#include "host/orv_types.h"

Point2 ArcMidPoint(const FigureRecord& arc);

// The element after (forward) or before one of the chain; at an end of the chain the far end
// stands in, across the seam of a closed chain only when onlyWhenClosed.
bool ChainNeighbour(ElementId element, SegmentId segment, bool forward, bool onlyWhenClosed, ElementId* neighbour);
// The element's own record as the host keeps it.
bool ReadOwnRecord(int32_t instanceId, ElementId element, FigureRecord* record);

bool PrevElementWrapped(ElementId element, SegmentId segment, ElementId* prev);
bool NextElementWrapped(ElementId element, SegmentId segment, ElementId* next);

int FindFigureRecord(const FigureRecord* records, int count, const FigureRecord& target);
// One read of a segment's listing, for all the lookups of an operation that changes nothing in
// between: a lookup of its own reads the whole outline again.
struct ListingSnapshot {
  SegmentRef segment{};
  std::vector<FigureRecord> records;
  int32_t elementCount = 0;  // the host's element count of the segment, -1 when unreadable
};
// False when the host refuses the listing or it holds nothing to look up.
bool ReadListingSnapshot(SegmentRef segment, ListingSnapshot* snapshot);
bool ReadListingSnapshot(ElementRef element, ListingSnapshot* snapshot);  // the element's segment

// The element's record in a listing, and the records before and after it, as the Get*FigureRecord
// lookups find them in a fresh read.
bool ThisRecordIn(std::span<const FigureRecord> records, int32_t elementCount, ElementRef element, FigureRecord* out);
bool PrevRecordIn(std::span<const FigureRecord> records, int32_t elementCount, ElementRef element, FigureRecord* out);
bool NextRecordIn(std::span<const FigureRecord> records, int32_t elementCount, ElementRef element, FigureRecord* out);
inline bool ThisRecordIn(const ListingSnapshot& s, ElementRef element, FigureRecord* out) {
  return ThisRecordIn(s.records, s.elementCount, element, out);
}
inline bool PrevRecordIn(const ListingSnapshot& s, ElementRef element, FigureRecord* out) {
  return PrevRecordIn(s.records, s.elementCount, element, out);
}
inline bool NextRecordIn(const ListingSnapshot& s, ElementRef element, FigureRecord* out) {
  return NextRecordIn(s.records, s.elementCount, element, out);
}

// Each reads the listing afresh.
bool GetThisFigureRecord(ElementRef element, FigureRecord* out);
bool GetPrevFigureRecord(ElementRef element, FigureRecord* out);
bool GetNextFigureRecord(ElementRef element, FigureRecord* out);

bool ChamferSetback(ElementRef chamfer, const FigureRecord& chamferRecord, double* setback);
