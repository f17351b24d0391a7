/*
 * Outlines are joined by union-find wherever two of their corners lie within reach, so nearness
 * passes along a chain: two outlines far apart still share a group through one between them. Each
 * group is then weighed by its corners and given whole to one share. The deal depends only on the
 * arguments, not on the hash map's order.
 */
#include "batch/corner_groups.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <unordered_map>

#include "batch/piece_geometry.h"

namespace batch {
namespace {

int Root(std::vector<int>& parent, int i) {
  while (parent[i] != i) i = parent[i] = parent[parent[i]];
  return i;
}

}  // namespace

std::vector<int> ShareOutlines(const std::vector<CornerAt>& corners, int outlines, double reach, int parts) {
  std::vector<int> parent(outlines);
  std::iota(parent.begin(), parent.end(), 0);
  // Corners by grid cell of the reach: only the 3 x 3 cells around a corner can hold one within it.
  std::unordered_map<int64_t, std::vector<int>> cells;
  // Two cells may get the same key; that only lengthens the list of corners, and the distance test
  // passes over the strangers.
  auto key = [](int64_t x, int64_t y) { return x * 73856093LL ^ y * 19349663LL; };
  auto cellOf = [&](Vec p) {
    return std::pair<int64_t, int64_t>{static_cast<int64_t>(std::floor(p.x / reach)),
                                       static_cast<int64_t>(std::floor(p.y / reach))};
  };
  for (size_t i = 0; i < corners.size(); ++i) {
    const auto [cx, cy] = cellOf(corners[i].point);
    cells[key(cx, cy)].push_back(static_cast<int>(i));
  }
  for (size_t i = 0; i < corners.size(); ++i) {
    const auto [cx, cy] = cellOf(corners[i].point);
    for (int64_t dx = -1; dx <= 1; ++dx) {
      for (int64_t dy = -1; dy <= 1; ++dy) {
        const auto it = cells.find(key(cx + dx, cy + dy));
        if (it == cells.end()) continue;
        for (int j : it->second) {
          if (CheckDistance(corners[i].point, corners[j].point) > reach) continue;
          const int a = Root(parent, corners[i].outline), b = Root(parent, corners[j].outline);
          // The lower index stays the root, so a group's root is its first outline.
          if (a != b) parent[std::max(a, b)] = std::min(a, b);
        }
      }
    }
  }
  // Groups in the order of their first outline, each to the share with the fewest corners so far.
  std::vector<int> size(outlines, 0);
  for (const CornerAt& c : corners) ++size[Root(parent, c.outline)];
  std::vector<int> share(outlines, -1), groupShare(outlines, -1), load(std::max(parts, 1), 0);
  for (int o = 0; o < outlines; ++o) {
    const int root = Root(parent, o);
    if (size[root] == 0) continue;
    if (groupShare[root] < 0) {
      // Ties go to the lowest share. With two shares, groups of 5, 3 and 4 corners in that order
      // give loads of 5 and 7.
      groupShare[root] = static_cast<int>(std::min_element(load.begin(), load.end()) - load.begin());
      load[groupShare[root]] += size[root];
    }
    share[o] = groupShare[root];
  }
  return share;
}

}  // namespace batch
