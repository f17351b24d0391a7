// The host's in/out test for a segment listing that may hold corner elements.
#pragma once

#include "host/orv_types.h"

// The host's answer for the point (1 = outside), or -1 when the outline cannot be prepared.
int ClassifyPointInOutline(const FigureRecord* records, int count, Point2 point);
