// What the delete step takes out again: an angle undercut's tilted line turned back into the
// line it replaced (the other reliefs go with the shape removal of geometry/).
#pragma once

#include "host/orv_types.h"
#include "relief/relief_state.h"

// Puts the tilted line back from replacedStart to replacedEnd and pulls its neighbours back to
// those points. Everything is checked before the drawing is changed. The pick is the one on the
// marked outline.
bool RestoreAngleUndercut(const PickRecord& pick, ElementId newLine, Point2 replacedStart, Point2 replacedEnd);
