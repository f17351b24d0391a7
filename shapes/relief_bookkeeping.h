// The record keeping around a relief build: what is forgotten before it, and the temporary
// dimensions and the marking after it.
#pragma once

#include "host/orv_types.h"
#include "relief/relief_state.h"

// The created-element ids of ShapeMemory go to -1 before a build checks anything, so that a
// failed build never leaves ids of an earlier relief for the marking.
void ForgetCreatedShape(ShapeMemory& memory);

// Dimension A from dimFrom to dimTo at the offset, then B and C, each into the run's
// dimensions, all attached to the shape memory's shape element; then the marking of its
// outline. False at the first annotation the host refuses (the relief then stays unmarked).
bool AnnotateAndMarkRelief(ReliefRun& run, Point2 dimFrom, Point2 dimTo, double offset);

// A temporary dimension goes before the element it is attached to. One the host keeps stays
// listed, for the end of the run to try again, and the caller stops: a dimension must never be
// left attached to a deleted element. Ids of 0 (none) and -1 (refused at creation) pass.
bool DeleteReliefDimension(ElementId* id);
// A, B and C in turn, up to the first one the host keeps.
bool DeleteReliefDimensions(ReliefDimensions& dimensions);

// The end corner of radius C at X, between the arc and the rest of the picked line.
ElementId AddEndCorner(const ShapeMemory& memory, double radius);
void RemoveEndCorner(ShapeMemory& memory);
// The end corner of a new relief, when C is above 0, into memory.cornerId (-1 for none). One
// the host will not add (C too large for the junction) is said on the prompt line, as a typed C
// is, and the relief goes on without it.
void AddCreatedEndCorner(ShapeMemory& memory, double radius);

// A typed C for the arc and corner reliefs: the C annotation and the end corner replaced, the
// relief marked again. notDeleted is the message when the host keeps the old C annotation. A
// corner the host will not add (C too large) is said on the prompt line (kEndCornerNotAdded),
// the old corner goes back, and the result is false: the C was not applied.
extern const OrvChar* const kEndCornerNotAdded;
bool ChangeEndCorner(ReliefRun& run, double radius, const OrvChar* notDeleted);
