// Which builder and which value change serve a pattern number.
#pragma once

#include "host/orv_types.h"

// Builds a relief at the corner nearest to the pick; true when the relief, its temporary
// dimensions and its marking exist.
typedef bool (*ReliefBuilder)(Point2 pickPoint, ElementId element, SegmentId segment, int32_t instanceId);
// Rebuilds the last relief with a typed value for the parameter that pickedParam names.
typedef bool (*ReliefValueChange)(double newValue);

struct ReliefPattern {
  int32_t patternNo;
  ReliefBuilder build;
  ReliefValueChange changeValue;
};

// The relief pattern of that number, or nullptr when no relief is built for it.
const ReliefPattern* FindReliefPattern(int32_t patternNo);
