// A uniform grid over the drawing that finds the pieces near a box, so that each relief's
// clearance check costs the same however long the outline is.
#pragma once

#include <cstdint>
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
  // The items entered in the cells the box covers, each once: cell by cell (x, then y), each
  // cell's in the order they were added.
  std::vector<int> Near(Box box) const;
  // The same into the caller's vector (cleared first), so that a loop reuses one buffer.
  void Near(Box box, std::vector<int>* found) const;
  const Piece& PieceOf(int item) const { return items_[item].piece; }
  bool Alive(int item) const { return items_[item].alive; }
  int Tag(int item) const { return items_[item].tag; }

 private:
  struct Item {
    Piece piece;
    int tag;
    bool alive;
  };
  // A cell of the open-addressed table: its entries are a list in entries_ (first == -1: unused).
  struct Cell {
    int64_t key = 0;
    int first = -1;
    int last = -1;
  };
  struct Entry {
    int item;
    int next;
  };
  int64_t Key(int64_t ix, int64_t iy) const { return ix * 73856093LL ^ iy * 19349663LL; }
  size_t Slot(int64_t key) const;
  const Cell* Find(int64_t key) const;
  void Enter(int64_t ix, int64_t iy, int item);
  void EnterChords(const std::vector<Vec>& polyline, int item);
  void EnterChord(Vec a, Vec b, int item, int64_t* lastX, int64_t* lastY);
  int Insert(Item item);
  double cell_;
  std::vector<Item> items_;
  std::vector<Cell> cells_;  // a power of two long, at most half used
  size_t used_ = 0;
  std::vector<Entry> entries_;
  int firstEntry_ = 0;  // the first entry of the item being entered
  mutable std::vector<int> seen_;
  mutable int stamp_ = 0;
};

}  // namespace batch
