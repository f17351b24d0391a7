// Pattern C: the square notch at a corner, and its reshaping for a new A or B.
#pragma once

#include "host/orv_types.h"

bool CreateSquareOvercut(Point2 pickPoint, ElementId element, SegmentId segment, int32_t instanceId);
bool CreateSquareUndercut(Point2 pickPoint, ElementId element, SegmentId segment, int32_t instanceId);
bool ChangeSquareValue(double newValue);
