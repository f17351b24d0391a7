// Where a round tool can stand, decided from the exact lines and arcs: the tool's center must
// keep a clearance from every piece, so it lies in the region bounded by the pieces' offset
// lines and circles. When that region meets a disk (or is not empty), one of its extreme
// points does: a point of an offset curve nearest the disk's center, or where two of the
// curves (the disk's rim among them) cross. Those finitely many candidates are tried, each
// against every piece, so the answer is exact up to the clearance's slack, and its cost
// depends only on the few pieces passed in.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "batch/records.h"

namespace batch {

struct ToolClearance {
  double radius = 0;  // the tool's radius r
  double slack = 0;   // a center at r - slack from a piece still counts as clear
};

// A center within `radius` of V (so the tool disk holds V) that keeps the clearance from every
// obstacle and for which `free` holds; obstacles farther than 2 r from V cannot matter.
std::optional<Vec> ReachingCenter(Vec V, const ToolClearance& tool, const std::vector<Piece>& obstacles,
                                  const std::function<bool(Vec)>& free);

// Any center clear of every piece of a region's boundary for which `inside` holds: whether
// the tool fits anywhere in the region. `hints` are tried first (e.g. one tool radius in from
// each side's middle), which settles most regions at once.
std::optional<Vec> FittingCenter(const std::vector<Piece>& boundary, const ToolClearance& tool,
                                 const std::vector<Vec>& hints, const std::function<bool(Vec)>& inside);

}  // namespace batch
