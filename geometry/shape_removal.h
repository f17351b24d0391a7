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
std::optional<FigureRecord> PlanEndMove(const FigureRecord& own, const FigureRecord& listed, bool moveEnd,
                                           Point2 point);

// One planned amend: the element, its new own record, the one it replaces and the error line
// when the host refuses it.
struct PlannedAmend {
  ElementRef element;
  FigureRecord record;
  FigureRecord old;
  const OrvChar* failureMessage;
};

// Amends in order. When the host refuses one, its message goes to the error line and those
// already amended get their old records back: a closed outline is never left broken between two
// of its elements.
bool AmendInTurn(const std::vector<PlannedAmend>& amends);
