// Outlines from the drawing's entities: open paths joined end to end within a tolerance that
// follows the drawing's size and never reaches across the shortest piece, then nested by
// containment so that each closed outline knows whether it encloses material or free space.
#pragma once

#include <vector>

#include "batch/records.h"

namespace batch {

struct Chained {
  std::vector<OutlineReport> outlines;  // pieces as chained; hole, depth and parent filled in
  double tolerance = 0;
  double size = 0;  // the diagonal of the drawing's extents
};

Chained ChainAndNest(const std::vector<Path>& paths);

}  // namespace batch
