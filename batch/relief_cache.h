// Reliefs of congruent corners built once: a drawing repeats its corners (a plate of equal
// pockets, a panel's finger notches, a regular polygon), and the builder's relief on the work
// outline depends only on the corner's shape, not on where it lies or how it is turned. Each
// corner with two straight sides is brought to a frame of its own (the corner at the origin, its
// out side along +x, lengths in tool diameters), rounded to 1e-12 there, built once per such
// shape from the rounded values, and turned back onto the corner. The result depends only on the
// shape, never on which corner came first.
#pragma once

#include <array>
#include <map>

#include "batch/plugin_adapter.h"

namespace batch {

class ReliefCache {
 public:
  BuiltRelief Build(const WorkCorner& corner);

 private:
  std::map<std::array<long long, 8>, BuiltRelief> built_;
};

}  // namespace batch
