// A uniform grid over the drawing that finds the polylines near a box, so that each relief's
// clearance check costs the same however long the outline is.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "batch/records.h"

namespace batch {

struct Box {
  Vec min;
  Vec max;
};
Box BoxOf(const std::vector<Vec>& points);
Box Grown(Box box, double margin);

class SpatialIndex {
 public:
  explicit SpatialIndex(double cell) : cell_(cell) {}
  // Adds an item (its id is its position in insertion order) covering the box.
  int Add(std::vector<Vec> polyline, int tag);
  // The item's geometry changes (a trimmed piece) within the box it was added with.
  void Replace(int item, std::vector<Vec> polyline);
  std::vector<int> Near(Box box) const;
  const std::vector<Vec>& Polyline(int item) const { return items_[item].polyline; }
  int Tag(int item) const { return items_[item].tag; }

 private:
  struct Item {
    std::vector<Vec> polyline;
    int tag;
  };
  int64_t Key(int64_t ix, int64_t iy) const { return ix * 73856093LL ^ iy * 19349663LL; }
  double cell_;
  std::vector<Item> items_;
  std::unordered_map<int64_t, std::vector<int>> cells_;
  mutable std::vector<int> seen_;
  mutable int stamp_ = 0;
};

}  // namespace batch
