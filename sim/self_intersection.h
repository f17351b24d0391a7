// Whether one outline crosses, touches or overlaps itself, judged on the records the listing
// shows (lines, arcs by their true spans, corner elements as derived, opaque kinds as chords).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/orv_types.h"

namespace sim {

struct SelfContact {
  size_t first = 0;   // chain positions of the two elements, first < second
  size_t second = 0;
  Point2 at{};        // one point they share besides their common end
  const char* how = "";  // "cross", "touch" or "overlap"
};

// The first pair of elements of the chain that share more than their common end; empty when
// the outline is simple. Neighbours in the chain, and the last and first element where the
// chain comes back to its start (closed, or open with its ends meeting), share their common end
// only.
std::optional<SelfContact> FindSelfContact(const std::vector<FigureRecord>& visible);

}  // namespace sim
