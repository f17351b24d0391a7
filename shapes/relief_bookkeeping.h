// The record keeping around a relief build: what is forgotten before it, and the temporary
// dimensions and the marking after it.
#pragma once

#include "host/orv_types.h"

// The created-element ids of ShapeMemory go to -1 before a build checks anything, so that a
// failed build never leaves ids of an earlier relief for the marking.
void ForgetCreatedShape();

// Dimension A from dimFrom to dimTo at the offset, then B and C, each into its command-state
// id, all attached to ShapeMemory's shape element; then the marking of its outline. False at
// the first annotation the host refuses (the relief then stays unmarked).
bool AnnotateAndMarkRelief(Point2 dimFrom, Point2 dimTo, double offset);
