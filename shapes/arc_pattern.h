// Pattern A: the arc relief at a corner, and its rebuild for a new A, B or C.
#pragma once

#include "host/orv_types.h"
#include "relief/relief_state.h"

// Builders take the run by reference: they read run.pick (the picked line of a closed outline)
// and run.parameters, and fill run.shapeMemory and run.dimensions; true when the relief, its
// temporary dimensions and its marking exist. A value change rebuilds the relief that
// run.shapeMemory names for newValue of the parameter run.pickedParam names, and replaces the
// dimensions; run.parameters keep the old values (the command stores the new one on success).
bool CreateArcOvercut(ReliefRun& run);
bool CreateArcUndercut(ReliefRun& run);
bool ChangeArcValue(ReliefRun& run, double newValue);

// The relief circle of the arc pattern, shared by the build and the rebuild.
struct ArcCircle {
  Point2 K;  // center
  Point2 T;  // contact with the parallel
  Point2 X;  // the cut with the picked line other than the corner (the corner when it only touches)
};

// The circle of the radius through the corner that touches the parallel (the one whose contact
// lies over the parallel's middle), and its other cut with the line. Prints the host's refusal
// and returns false.
bool FindArcCircle(double radius, Point2 corner, const FigureRecord& parallel, const FigureRecord& line,
                   int32_t direction, bool cornerFirst, ArcCircle* circle);
