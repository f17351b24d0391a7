// The relief's parameters A, B and C shown as temporary annotations.
#pragma once

#include "host/orv_types.h"
#include "relief/relief_state.h"

bool CreateLengthDimension(Point2 p1, Point2 p2, double offset, ElementId* id, int32_t instance1, ElementId element1,
                           int32_t instance2, ElementId element2, SegmentId segment);
// B as the radius of the relief's arc, C as the radius of its end corner or, with none, a
// leader reading "NONE"; their texts stand B + 10 off the shape.
bool CreateRadiusDimension(const ShapeMemory& memory, const ReliefParameters& parameters, ElementId* id);
bool CreateCornerDimension(const ShapeMemory& memory, const ReliefParameters& parameters, ElementId* id);
