// The delete step: a pick on a marked outline takes its relief out again and gives the outline
// back its plain corner, or turns an angle undercut's tilted line back into the line it replaced.
#pragma once

#include "host/orv_types.h"

int32_t ORVAPI DeletePickReady(void* reserved, Point2* hostPoint);
int32_t ORVAPI DeleteMarkedShape(int32_t type, void* event, void* reserved);

// Puts the tilted line back from replacedStart to replacedEnd and pulls its neighbours back to
// those points. Everything is checked before the drawing is changed. The instance id is the
// last pick's.
bool RestoreAngleUndercut(ElementId newLine, Point2 replacedStart, Point2 replacedEnd);
