#include "batch/spatial_index.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "batch/piece_geometry.h"

namespace batch {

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

int SpatialIndex::Add(const Piece& piece, int tag) {
  const int id = static_cast<int>(items_.size());
  // A long piece is entered cell by cell along its chords, not over its whole box; a cell is
  // entered once for a run of samples in it, also across the short chords of an arc. The
  // chords leave an arc by far less than a cell, and the neighbouring cells are entered too.
  const std::vector<Vec> polyline = Polyline(piece, 0.05 * cell_);  // never more than a cell's 0.05 off
  auto enter = [&](int64_t x, int64_t y) {
    std::vector<int>& list = cells_[Key(x, y)];
    if (list.empty() || list.back() != id) list.push_back(id);
  };
  int64_t lastX = std::numeric_limits<int64_t>::min(), lastY = lastX;
  for (size_t i = 1; i < polyline.size(); ++i) {
    const Vec a = polyline[i - 1], b = polyline[i];
    // A chord within a few cells: the cells of its box, grown by what the chord leaves out.
    const double sag = 0.05 * cell_;
    const int64_t x0 = static_cast<int64_t>(std::floor((std::min(a.x, b.x) - sag) / cell_));
    const int64_t x1 = static_cast<int64_t>(std::floor((std::max(a.x, b.x) + sag) / cell_));
    const int64_t y0 = static_cast<int64_t>(std::floor((std::min(a.y, b.y) - sag) / cell_));
    const int64_t y1 = static_cast<int64_t>(std::floor((std::max(a.y, b.y) + sag) / cell_));
    if ((x1 - x0 + 1) * (y1 - y0 + 1) <= 16) {
      for (int64_t x = x0; x <= x1; ++x) {
        for (int64_t y = y0; y <= y1; ++y) enter(x, y);
      }
      continue;
    }
    const double length = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
    const int steps = std::max(1, static_cast<int>(std::ceil(length / cell_)));
    for (int s = 0; s <= steps; ++s) {
      const double t = static_cast<double>(s) / steps;
      const int64_t cx = static_cast<int64_t>(std::floor((a.x + (b.x - a.x) * t) / cell_));
      const int64_t cy = static_cast<int64_t>(std::floor((a.y + (b.y - a.y) * t) / cell_));
      if (cx == lastX && cy == lastY) continue;
      lastX = cx;
      lastY = cy;
      // The neighbours too: a chord passes corners of cells its sample points miss.
      for (int64_t dx = -1; dx <= 1; ++dx) {
        for (int64_t dy = -1; dy <= 1; ++dy) enter(cx + dx, cy + dy);
      }
    }
  }
  items_.push_back({piece, tag, true});
  seen_.push_back(0);
  return id;
}

int SpatialIndex::Add(std::vector<Vec> polyline, int tag) {
  Piece piece;
  piece.kind = PieceKind::Opaque;
  if (!polyline.empty()) {
    piece.start = polyline.front();
    piece.end = polyline.back();
  }
  piece.points = std::move(polyline);
  return Add(piece, tag);
}

void SpatialIndex::Replace(int item, const Piece& piece, bool alive) {
  items_[item].piece = piece;
  items_[item].alive = alive;
}

std::vector<int> SpatialIndex::Near(Box box) const {
  std::vector<int> found;
  ++stamp_;
  const int64_t x0 = static_cast<int64_t>(std::floor(box.min.x / cell_));
  const int64_t x1 = static_cast<int64_t>(std::floor(box.max.x / cell_));
  const int64_t y0 = static_cast<int64_t>(std::floor(box.min.y / cell_));
  const int64_t y1 = static_cast<int64_t>(std::floor(box.max.y / cell_));
  for (int64_t x = x0; x <= x1; ++x) {
    for (int64_t y = y0; y <= y1; ++y) {
      const auto it = cells_.find(Key(x, y));
      if (it == cells_.end()) continue;
      for (int id : it->second) {
        if (seen_[id] == stamp_) continue;
        seen_[id] = stamp_;
        found.push_back(id);
      }
    }
  }
  return found;
}

}  // namespace batch
