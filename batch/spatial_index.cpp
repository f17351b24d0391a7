#include "batch/spatial_index.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "batch/piece_geometry.h"

namespace batch {

// With no points the box stays inverted, min at +infinity and max at -infinity, which Near cannot
// turn into cell numbers.
Box BoxOf(const std::vector<Vec>& points) {
  Box box{{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()},
          {-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}};
  for (const Vec& p : points) {
    box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y)};
    box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y)};
  }
  return box;
}

Box Grown(Box box, double margin) {
  return {{box.min.x - margin, box.min.y - margin}, {box.max.x + margin, box.max.y + margin}};
}

size_t SpatialIndex::Slot(int64_t key) const {
  // Fibonacci hashing: the key's bits spread over the table's width.
  const uint64_t mixed = static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ULL;
  return static_cast<size_t>(mixed >> 32) & (cells_.size() - 1);
}

const SpatialIndex::Cell* SpatialIndex::Find(int64_t key) const {
  if (cells_.empty()) return nullptr;
  for (size_t slot = Slot(key);; slot = (slot + 1) & (cells_.size() - 1)) {
    const Cell& cell = cells_[slot];
    if (cell.first < 0) return nullptr;
    if (cell.key == key) return &cell;
  }
}

void SpatialIndex::Enter(int64_t ix, int64_t iy, int item) {
  if (2 * (used_ + 1) > cells_.size()) {
    std::vector<Cell> old(std::max<size_t>(64, 2 * cells_.size()));
    old.swap(cells_);
    for (const Cell& cell : old) {
      if (cell.first < 0) continue;
      size_t slot = Slot(cell.key);
      while (cells_[slot].first >= 0) slot = (slot + 1) & (cells_.size() - 1);
      cells_[slot] = cell;
    }
  }
  const int64_t key = Key(ix, iy);
  size_t slot = Slot(key);
  while (cells_[slot].first >= 0 && cells_[slot].key != key) slot = (slot + 1) & (cells_.size() - 1);
  Cell& cell = cells_[slot];
  const int entry = static_cast<int>(entries_.size());
  if (cell.first < 0) {
    cell.key = key;
    cell.first = entry;
    ++used_;
  } else if (cell.last >= firstEntry_) {
    return;  // entered already by this item (its entries are the last ones made)
  } else {
    entries_[cell.last].next = entry;
  }
  cell.last = entry;
  entries_.push_back({item, -1});
}

void SpatialIndex::EnterChord(Vec a, Vec b, int item, int64_t* lastX, int64_t* lastY) {
  // A chord within a few cells: the cells of its box, grown by what the chord leaves out.
  const double sag = 0.05 * cell_;
  const int64_t x0 = static_cast<int64_t>(std::floor((std::min(a.x, b.x) - sag) / cell_));
  const int64_t x1 = static_cast<int64_t>(std::floor((std::max(a.x, b.x) + sag) / cell_));
  const int64_t y0 = static_cast<int64_t>(std::floor((std::min(a.y, b.y) - sag) / cell_));
  const int64_t y1 = static_cast<int64_t>(std::floor((std::max(a.y, b.y) + sag) / cell_));
  if ((x1 - x0 + 1) * (y1 - y0 + 1) <= 16) {
    for (int64_t x = x0; x <= x1; ++x) {
      for (int64_t y = y0; y <= y1; ++y) Enter(x, y, item);
    }
    return;
  }
  const double length = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
  const int steps = std::max(1, static_cast<int>(std::ceil(length / cell_)));
  for (int s = 0; s <= steps; ++s) {
    const double t = static_cast<double>(s) / steps;
    const int64_t cx = static_cast<int64_t>(std::floor((a.x + (b.x - a.x) * t) / cell_));
    const int64_t cy = static_cast<int64_t>(std::floor((a.y + (b.y - a.y) * t) / cell_));
    if (cx == *lastX && cy == *lastY) continue;
    *lastX = cx;
    *lastY = cy;
    // The neighbours too: a chord passes corners of cells its sample points miss.
    for (int64_t dx = -1; dx <= 1; ++dx) {
      for (int64_t dy = -1; dy <= 1; ++dy) Enter(cx + dx, cy + dy, item);
    }
  }
}

void SpatialIndex::EnterChords(const std::vector<Vec>& polyline, int item) {
  int64_t lastX = std::numeric_limits<int64_t>::min(), lastY = lastX;
  for (size_t i = 1; i < polyline.size(); ++i) EnterChord(polyline[i - 1], polyline[i], item, &lastX, &lastY);
}

int SpatialIndex::Insert(Item item) {
  // A long piece is entered cell by cell along its chords, not over its whole box; a cell is
  // entered once for a run of samples in it, also across the short chords of an arc. The
  // chords leave an arc by far less than a cell, and the neighbouring cells are entered too.
  const int id = static_cast<int>(items_.size());
  firstEntry_ = static_cast<int>(entries_.size());
  const Piece& piece = item.piece;
  if (piece.kind == PieceKind::Arc) {
    EnterChords(Polyline(piece, 0.05 * cell_), id);  // never more than a cell's 0.05 off
  } else if (piece.kind == PieceKind::Opaque && piece.points.size() >= 2) {
    EnterChords(piece.points, id);
  } else {
    int64_t lastX = std::numeric_limits<int64_t>::min(), lastY = lastX;
    EnterChord(piece.start, piece.end, id, &lastX, &lastY);
  }
  items_.push_back(std::move(item));
  seen_.push_back(0);
  return id;
}

int SpatialIndex::Add(const Piece& piece, int tag) { return Insert({piece, tag, true}); }

int SpatialIndex::Add(std::vector<Vec> polyline, int tag) {
  Piece piece;
  piece.kind = PieceKind::Opaque;
  if (!polyline.empty()) {
    piece.start = polyline.front();
    piece.end = polyline.back();
  }
  piece.points = std::move(polyline);
  return Insert({std::move(piece), tag, true});
}

void SpatialIndex::Replace(int item, const Piece& piece, bool alive) {
  items_[item].piece = piece;
  items_[item].alive = alive;
}

std::vector<int> SpatialIndex::Near(Box box) const {
  std::vector<int> found;
  Near(box, &found);
  return found;
}

void SpatialIndex::Near(Box box, std::vector<int>* found) const {
  found->clear();
  ++stamp_;
  const int64_t x0 = static_cast<int64_t>(std::floor(box.min.x / cell_));
  const int64_t x1 = static_cast<int64_t>(std::floor(box.max.x / cell_));
  const int64_t y0 = static_cast<int64_t>(std::floor(box.min.y / cell_));
  const int64_t y1 = static_cast<int64_t>(std::floor(box.max.y / cell_));
  for (int64_t x = x0; x <= x1; ++x) {
    for (int64_t y = y0; y <= y1; ++y) {
      const Cell* cell = Find(Key(x, y));
      if (!cell) continue;
      for (int e = cell->first; e >= 0; e = entries_[e].next) {
        const int id = entries_[e].item;
        if (seen_[id] == stamp_) continue;
        seen_[id] = stamp_;
        found->push_back(id);
      }
    }
  }
}

}  // namespace batch
