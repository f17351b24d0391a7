// The relief's parameters A, B and C shown as temporary annotations.
#pragma once

#include "host/orv_types.h"

bool CreateLengthDimension(Point2 p1, Point2 p2, double offset, ElementId* id, int32_t instance1, ElementId element1,
                           int32_t instance2, ElementId element2, SegmentId segment);
bool CreateRadiusDimension(ElementId* id);
bool CreateCornerDimension(ElementId* id);
