#pragma once

#include <vector>

#include "batch/records.h"

namespace batch {

// Where two lines or arcs meet (crossing or touching), each point on both of them.
std::vector<Vec> PieceCrossings(const Piece& a, const Piece& b);

}  // namespace batch
