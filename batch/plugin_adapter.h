// The one place where the batch engine meets the plug-in and the simulated host: one relief
// built by the plug-in's own builder on a small work outline, read back as batch pieces.
#pragma once

#include <string>
#include <vector>

#include "batch/records.h"

namespace batch {

// The corner's neighbourhood: `in` runs from Pin to the corner V, `out` from V to Pout, both in
// the outline's direction; the work outline closes them with the line Pout → Pin, so it is the
// free region's wedge at the corner and the overcut patterns cut into the material.
struct WorkCorner {
  Piece in;
  Piece out;
  bool pickIn = false;  // the relief is built on `in` (else on `out`)
  int patternNumber = 2;
  double A = 0;
  double B = 0;
  double C = 0;
  double toolDiameter = 1;
};

struct BuiltRelief {
  bool ok = false;
  std::string message;      // why not, when the builder refused
  std::vector<Piece> path;  // from Pin to Pout in the outline's direction, drawing coordinates
};

BuiltRelief BuildRelief(const WorkCorner& corner);

}  // namespace batch
