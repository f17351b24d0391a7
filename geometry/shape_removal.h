// Taking a relief's elements out of a closed outline and re-joining its two neighbours into a
// plain corner again.
#pragma once

#include <optional>
#include <vector>

#include "host/orv_types.h"

// Checks that the listed elements form one unbroken run of the picked outline and finds the
// element just before and just after it (-1 at an open figure's end). On false both outputs
// are -1, except when a listed element lies in another segment: then they are left alone.
bool FindShapeNeighbours(SegmentRef picked, const std::vector<ElementId>& list, ElementId* prevElement,
                         ElementId* nextElement);

// Deletes the run and stretches or trims the two neighbours until they meet again. Whether the
// neighbours can meet is settled before anything is changed; when they cannot, the drawing is
// left as it was, a message is printed and the result is false.
bool RemoveShapeAndRejoin(SegmentRef picked, const std::vector<ElementId>& list, ElementId prevElement,
                          ElementId nextElement);

// The own record of a line or arc with its end (moveEnd) or start moved to `point`, when the
// element still makes sense afterwards: it keeps some length, an arc's point lies on its circle,
// and the part a corner element on the far side leaves visible (`listed`, the record of the
// segment listing) still runs forward to the point; with such a corner a line must also keep
// its own line. Empty otherwise.
std::optional<FigureRecord> MoveElementEnd(const FigureRecord& own, const FigureRecord& listed, bool moveEnd,
                                           Point2 point);
