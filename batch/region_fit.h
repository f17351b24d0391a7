// Whether the tool fits anywhere in the free region a hole encloses (the hole less the islands
// in it): a pocket or slot narrower than the tool cannot be entered at all, so none of the
// corners that open onto it can be relieved.
#pragma once

#include <vector>

#include "batch/records.h"

namespace batch {

// True when a tool of diameter D fits nowhere in the free region of the hole `hole` less its
// `islands` (the outlines right inside it); a center at D/2 - slack from the boundary still
// counts as fitting.
bool NarrowerThanTool(const std::vector<OutlineReport>& outlines, int hole, const std::vector<int>& islands,
                      double toolDiameter, double slack, double sag);

}  // namespace batch
