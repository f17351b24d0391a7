// Corners dealt out to processes: outlines whose corners lie within `reach` of each other see
// each other's reliefs and go together; the groups are dealt out to `parts` shares, the
// largest share first filled least, so that every process makes the same deal.
#pragma once

#include <vector>

#include "batch/records.h"

namespace batch {

struct CornerAt {
  int outline;
  Vec point;
};

// The share of each outline (-1 for an outline without corners).
std::vector<int> ShareOutlines(const std::vector<CornerAt>& corners, int outlines, double reach, int parts);

}  // namespace batch
