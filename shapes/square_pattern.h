// Pattern C: the square notch at a corner, and its reshaping for a new A or B.
#pragma once

#include "host/orv_types.h"
#include "relief/relief_state.h"

// Builders and value change as those of arc_pattern.h; the notch has no C and no end corner.
bool CreateSquareOvercut(ReliefRun& run);
bool CreateSquareUndercut(ReliefRun& run);
bool ChangeSquareValue(ReliefRun& run, double newValue);
