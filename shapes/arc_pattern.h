// Pattern A: the arc relief at a corner, and its rebuild for a new A, B or C.
#pragma once

#include "host/orv_types.h"
#include "shapes/relief_state.h"

// Builders take the run by reference: they read run.pick (the picked line of a closed outline)
// and run.parameters, and fill run.shapeMemory and run.dimensions; true when the relief, its
// temporary dimensions and its marking exist. A value change rebuilds the relief that
// run.shapeMemory names for newValue of the parameter run.pickedParam names, and replaces the
// dimensions; run.parameters keep the old values (the command stores the new one on success).
bool CreateArcOvercut(ReliefRun& run);
bool CreateArcUndercut(ReliefRun& run);
bool ChangeArcValue(ReliefRun& run, double newValue);
