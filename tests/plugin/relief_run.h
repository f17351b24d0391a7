// The relief run the command's steps use, for tests that call a builder or a value change
// directly and then go on through the steps (or look at what the steps left).
#pragma once

#include "command/plugin_state.h"

inline ReliefRun& Relief() { return ThePluginState().relief; }

// The run with its pick set, as the first step records it.
inline ReliefRun& ReliefAt(Point2 point, ElementId element, SegmentId segment, int32_t instance = 1) {
  Relief().pick = PickRecord{point, element, segment, instance};
  return Relief();
}
