// The edits a relief makes to its closed outline: open it at a point, take out the piece under
// the relief, put the relief's elements in, join and close it again, and move the end that a
// neighbour shares with the relief.
#pragma once

#include "geometry/plane.h"
#include "host/orv_types.h"

// Opens the closed outline at the point ("(31)" for a relief at the start of the picked line,
// "(32)" at its end).
bool DivideOutlineAt(SegmentRef seg, Point2 point, bool atStart);

// The two ends of the opened outline after the piece under the relief is gone: the tail ends
// where the relief begins, the head starts where it ends. Records as the listing has them.
struct OpenEnds {
  ElementId head;
  ElementId tail;
  FigureRecord headRecord;
  FigureRecord tailRecord;
};

// Deletes the end piece (head or tail) of the opened outline that touches the point.
bool RemovePieceAt(SegmentId segment, int32_t instanceId, Point2 point, OpenEnds* ends);

// A relief element in a new segment, with the picked line's second line type; -1 after
// printing the message when the host refuses it.
ElementId CreateReliefElement(SegmentId newSegment, const FigureRecord& record, const LineType2Record& lineType2,
                              const OrvChar* failureMessage);

// Gives the new segment the outline's layer, joins it after the outline's tail and closes the
// outline. The join's message is the caller's.
bool JoinAndClose(SegmentId outline, SegmentId newSegment, int32_t layer, const OrvChar* joinMessage);

// Amends one end of an element (its end when moveEnd, else its start) to the point and leaves
// the rest of its own record alone, so that a corner element at its other end keeps the
// geometry it is derived from. Unchecked: PlanEndMove of geometry/ is the checked plan.
bool AmendElementEnd(ElementRef element, bool moveEnd, Point2 point);
