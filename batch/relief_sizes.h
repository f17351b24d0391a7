// A and B of each pattern from the tool diameter D and the free angle α at the corner, chosen
// so that a disk of diameter D lying in the free region reaches the corner point.
//
// Frame: corner V at the origin, the picked side along +x, free region above it, the other
// side G leaving V at angle α. A tool disk that holds V and stays clear of G must touch G at V:
// its center is c = r·(sin α, −cos α), r = D/2. Each relief must clear that disk:
// - arc (pattern 1/5): the arc through V of radius B touching the parallel at distance A is the
//   tool circle itself: B = r, A = r(1 + cos α); its chord on the picked side is 2r·sin α.
// - square (3/7): the notch x ∈ [0, B], y ∈ [−A, 0] holds the disk's part below the side when
//   the disk does not reach behind V, i.e. α ≥ 90°: B = 2r·sin α, A = r(1 + cos α).
// - corner (2/6): the circle of radius B touching G's line and the parallel at distance A must
//   hold the disk's part below the side; it meets the side again at X = 2r·sin α, where the
//   tool circle does. B is the first of 1.25r, 1.30r, ... 2r, then 1.20r ... 1r for which the
//   disk fits (at 1r the circle is the tool circle and touches G at V itself).
#pragma once

#include <string>

#include "batch/records.h"

namespace batch {

struct ReliefSizes {
  bool ok = false;
  double A = 0;
  double B = 0;
  double along = 0;  // how far the relief reaches along the picked side from V
  std::string why;   // when not ok
};

ReliefSizes SizesFor(Pattern pattern, double alphaDegrees, double toolDiameter);

}  // namespace batch
