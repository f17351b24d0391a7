// Outlines whose lines cross: one that crosses itself (a bow tie) and outlines that cross each
// other (a pocket drawn across the plate's edge) have no inside and outside to relieve by, so
// they are marked to be reported and left alone. Touching and shared sides are no crossing.
#pragma once

#include <vector>

#include "batch/records.h"

namespace batch {

// Sets issueCode and issue of every closed outline (copies aside) that crosses itself or
// another: two of its segments pass through each other, each one's ends farther than
// `tolerance` on either side of the other. `sag`: how far arcs' chords may leave them.
void MarkCrossings(std::vector<OutlineReport>& outlines, double tolerance, double sag);

}  // namespace batch
