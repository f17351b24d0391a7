// Stateless reads of the corner around a picked element: angles, arc middles, neighbours
// across the seam of a closed figure, and the segment records that stand for an element.
#pragma once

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
bool GetThisFigureRecord(ElementRef element, FigureRecord* out);
bool GetPrevFigureRecord(ElementRef element, FigureRecord* out);
bool GetNextFigureRecord(ElementRef element, FigureRecord* out);

bool ChamferSetback(ElementRef chamfer, const FigureRecord& chamferRecord, double* setback);
