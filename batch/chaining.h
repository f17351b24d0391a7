// Outlines from the drawing's entities: open paths joined end to end within a tolerance that
// follows the drawing's size and never reaches across the pieces that meet there, then nested by
// containment so that each closed outline knows whether it encloses material or free space.
#pragma once

#include <vector>

#include "batch/records.h"

namespace batch {

struct Chained {
  std::vector<OutlineReport> outlines;  // pieces as chained; hole, depth and parent filled in
  double tolerance = 0;  // the largest that any neighbourhood of ends was chained with
  double size = 0;       // the diagonal of the drawing's extents
  std::vector<OverlapReport> overlaps;  // loose lines drawn over one another, made one
};

// `copyTolerance`: closed outlines running this close to one another all the way round are
// copies (never less than the chaining's own bound), also where one softens a corner by a
// chamfer or fillet no longer than `softened` that the other draws sharp.
Chained ChainAndNest(const std::vector<Path>& paths, double copyTolerance = 0, double softened = 0);

}  // namespace batch
