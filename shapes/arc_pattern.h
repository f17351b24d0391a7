// Pattern A: the arc relief at a corner, and its rebuild for a new A, B or C.
#pragma once

#include "host/orv_types.h"

bool CreateArcOvercut(Point2 pickPoint, ElementId element, SegmentId segment, int32_t instanceId);
bool CreateArcUndercut(Point2 pickPoint, ElementId element, SegmentId segment, int32_t instanceId);
bool ChangeArcValue(double newValue);
