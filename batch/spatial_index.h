// A uniform grid over the drawing that finds the pieces near a box, so that each relief's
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
  // Adds a piece (its id is its position in insertion order), entered in the cells it crosses.
  int Add(const Piece& piece, int tag);
  // A polyline (or a point, given twice) as an opaque piece.
  int Add(std::vector<Vec> polyline, int tag);
  // The item's piece changes (a trimmed piece, or none left) within the cells it was added in.
  void Replace(int item, const Piece& piece, bool alive);
  std::vector<int> Near(Box box) const;
  const Piece& PieceOf(int item) const { return items_[item].piece; }
  bool Alive(int item) const { return items_[item].alive; }
  int Tag(int item) const { return items_[item].tag; }

 private:
  struct Item {
    Piece piece;
    int tag;
    bool alive;
  };
  int64_t Key(int64_t ix, int64_t iy) const { return ix * 73856093LL ^ iy * 19349663LL; }
  double cell_;
  std::vector<Item> items_;
  std::unordered_map<int64_t, std::vector<int>> cells_;
  mutable std::vector<int> seen_;
  mutable int stamp_ = 0;
};

}  // namespace batch
