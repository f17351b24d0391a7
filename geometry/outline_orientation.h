// Which way round a closed outline runs, from its own records: the signed area of the listing,
// positive counter-clockwise. It answers at any scale and for any wall thickness, unlike a probe
// point set a fixed distance beside a line.
#pragma once

#include "host/orv_types.h"

// The shoelace sum over the records' chords, each arc (and rounded corner) adding its circular
// segment r^2/2 (phi - sin phi), with the sign of its direction word. Lines, chamfers and the
// opaque kinds count by their chords.
double SignedOutlineArea(const FigureRecord* records, int count);
