// The check every builder and value change makes before its first change: the relief it is
// about to make keeps its outline simple. On a contact it says kReliefCrossesOutline and the
// caller changes nothing.
#pragma once

#include <utility>
#include <vector>

#include "host/orv_types.h"
#include "shapes/corner_frame.h"
#include "relief/relief_state.h"

extern const OrvChar* const kReliefCrossesOutline;

// The planned records (in running order) against the rest of the outline (from the record after
// them round to the one before), as they will stand after the change.
bool ReliefKeepsClear(const std::vector<FigureRecord>& planned, const std::vector<FigureRecord>& rest);

// A relief at the frame's corner that replaces the picked line from the corner vertex to the cut
// point on it, the planned records running from F1 to F2. A neighbourEnd moves the vertex end of
// the neighbour beyond the corner there (the neighbour cut back to the relief).
bool CornerReliefKeepsClear(const CornerFrame& frame, Point2 cut, const std::vector<FigureRecord>& planned,
                            const Point2* neighbourEnd = nullptr);

// A relief reshaped in place: its current records (in running order, as the listing has them)
// become the reshaped ones, and each neighbour in `moved` (listing record, new record) moves
// with it. Read against the outline's listing now; an unreadable listing is refused too, with
// its own message.
bool ReshapedReliefKeepsClear(SegmentRef outline, const std::vector<FigureRecord>& current,
                              const std::vector<FigureRecord>& reshaped,
                              const std::vector<std::pair<FigureRecord, FigureRecord>>& moved);

// The arc of an arc or corner relief (with the end corner beside it, when it has one) about to be
// rebuilt as newArc: the neighbours' shared ends move to the new arc's ends.
bool ReshapedArcKeepsClear(const ShapeMemory& memory, const FigureRecord& newArc);
