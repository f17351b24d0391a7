// Corners that an export softened with a chamfer or fillet far smaller than the tool: the tool
// cannot follow the feature anyway, so the corner is relieved as the sharp corner it rounds.
#pragma once

#include <functional>
#include <vector>

#include "batch/records.h"

namespace batch {

struct CornerFeature {
  int junction = -1;          // in the sharpened outline: the corner's junction (before that piece)
  Vec corner;                 // where the two sides' lines meet
  std::vector<Piece> pieces;  // the feature as drawn, between the two sides
  double inExtension = 0;     // how far each side was lengthened to reach the corner
  double outExtension = 0;
};

// Each run of pieces no longer than `tiny` in all, between two lines whose lines meet within
// `tiny` of the run's ends, is replaced by those lines lengthened to their meeting point, where
// `wanted(tin, tout)` says yes to the corner they make. The pieces may be rotated to start after
// a run; they are left as they were when no run is replaced.
std::vector<CornerFeature> SharpenCornerFeatures(std::vector<Piece>& pieces, double tiny,
                                                 const std::function<bool(Vec, Vec)>& wanted);

}  // namespace batch
