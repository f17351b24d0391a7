// Pattern B: the round corner relief, and its rebuild for a new A, B or C.
//
// The relief is a circle of radius B that touches the neighbour line G at T and the parallel
// to the picked line at distance A (on the relief's side) at U; it replaces the corner vertex
// by the arc from T through U to X, where the circle cuts the picked line on the far side of
// the corner. G is cut back (or lengthened) to T, the picked line starts again at X.
#pragma once

#include "host/orv_types.h"
#include "relief/relief_state.h"

// Builders and value change as those of arc_pattern.h.
bool CreateCornerOvercut(ReliefRun& run);
bool CreateCornerUndercut(ReliefRun& run);
bool ChangeCornerValue(ReliefRun& run, double newValue);

// The relief circle in the corner between the neighbour line and the picked line, shared by the
// build and the rebuild.
struct CornerCircle {
  Point2 K;  // center
  Point2 T;  // contact with the neighbour line
  Point2 U;  // contact with the parallel, A beyond the picked line
  Point2 X;  // far cut with the picked line
};

// The circle of the radius touching the neighbour line and the parallel, in the corner that
// the two lines' middles name, and its cut with the picked line farther from the corner
// point (the first reported one on a tie). Prints the host's refusal and returns false.
bool FindCornerCircle(double radius, const FigureRecord& neighbour, const FigureRecord& parallel,
                      const FigureRecord& picked, Point2 corner, int32_t direction, bool atStart, CornerCircle* circle);
