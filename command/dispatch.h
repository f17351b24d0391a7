// Which builder and which value change serve a pattern number.
#pragma once

#include "host/orv_types.h"
#include "relief/relief_state.h"

// Builds a relief of run.parameters at the corner nearest to run.pick; true when the relief,
// its temporary dimensions and its marking exist.
typedef bool (*ReliefBuilder)(ReliefRun& run);
// Rebuilds the run's relief with a typed value for the parameter that run.pickedParam names.
typedef bool (*ReliefValueChange)(ReliefRun& run, double newValue);

struct ReliefPattern {
  int32_t patternNo;
  ReliefBuilder build;
  ReliefValueChange changeValue;
};

// The relief pattern of that number, or nullptr when no relief is built for it.
const ReliefPattern* FindReliefPattern(int32_t patternNo);
