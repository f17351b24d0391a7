// The drawings the batch engine's benchmark relieves, at a given number of inside corners; the
// peer's script (peer/batch_peer.js) builds the same ones:
// - a plate of square pockets 10 x 10, 20 apart, 50 a row (D = 3);
// - a finger-jointed box's panels, 200 x 150, notches 10 wide and 6 deep every 20 on all four
//   edges, 60 inside corners each, in rows 20 apart (D = 3);
// - regular 1000-gon pockets with sides 5 D in a plate (D = 6).
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "batch/records.h"

namespace batch_scenarios {

constexpr double kPi = 3.14159265358979323846;

inline batch::Path Polygon(const std::vector<batch::Vec>& points) {
  batch::Path path;
  path.closed = true;
  for (size_t i = 0; i < points.size(); ++i) {
    batch::Piece piece;
    piece.start = points[i];
    piece.end = points[(i + 1) % points.size()];
    path.pieces.push_back(piece);
  }
  return path;
}

// corners / 4 pockets.
inline std::vector<batch::Path> PocketPlate(int corners) {
  const int pockets = corners / 4, columns = 50, rows = (pockets + columns - 1) / columns;
  std::vector<batch::Path> paths{Polygon({{0, 0}, {columns * 20.0 + 10, 0}, {columns * 20.0 + 10, rows * 20.0 + 10}, {0, rows * 20.0 + 10}})};
  for (int k = 0; k < pockets; ++k) {
    const double x = 10 + 20.0 * (k % columns), y = 10 + 20.0 * (k / columns);
    paths.push_back(Polygon({{x, y}, {x + 10, y}, {x + 10, y + 10}, {x, y + 10}}));
  }
  return paths;
}

// One panel's outline at (x0, y0), counter-clockwise: notches on the bottom, right, top, left.
inline std::vector<batch::Vec> FingerPanel(double x0, double y0) {
  const double w = 200, h = 150, depth = 6, notch = 10, pitch = 20;
  std::vector<batch::Vec> points;
  auto edge = [&](batch::Vec from, batch::Vec along, batch::Vec in, double length) {
    points.push_back(from);
    for (double s = 15; s + notch <= length - 15 + 1e-9; s += pitch) {
      const batch::Vec a{from.x + along.x * s, from.y + along.y * s};
      const batch::Vec b{a.x + along.x * notch, a.y + along.y * notch};
      points.push_back(a);
      points.push_back({a.x + in.x * depth, a.y + in.y * depth});
      points.push_back({b.x + in.x * depth, b.y + in.y * depth});
      points.push_back(b);
    }
  };
  edge({x0, y0}, {1, 0}, {0, 1}, w);
  edge({x0 + w, y0}, {0, 1}, {-1, 0}, h);
  edge({x0 + w, y0 + h}, {-1, 0}, {0, -1}, w);
  edge({x0, y0 + h}, {0, -1}, {1, 0}, h);
  return points;
}

// About `corners` inside corners: whole panels of 60, 5 a row.
inline std::vector<batch::Path> FingerPanels(int corners) {
  std::vector<batch::Path> paths;
  const int panels = (corners + 59) / 60;
  for (int k = 0; k < panels; ++k) paths.push_back(Polygon(FingerPanel(220.0 * (k % 5), 170.0 * (k / 5))));
  return paths;
}

// corners / 1000 regular 1000-gon pockets (sides 5 D), 5 a row, in one plate: a corner of
// 179.6°, the widest the builders take at every pattern.
inline std::vector<batch::Path> NgonPockets(int corners, double tool) {
  const int n = 1000, pockets = std::max(1, corners / n), columns = 5;
  const double radius = 5 * tool / (2 * std::sin(kPi / n)), pitch = 2 * radius + 8 * tool;
  const int rows = (pockets + columns - 1) / columns;
  const double w = std::min(pockets, columns) * pitch, h = rows * pitch;
  std::vector<batch::Path> paths{Polygon({{0, 0}, {w, 0}, {w, h}, {0, h}})};
  for (int k = 0; k < pockets; ++k) {
    const double cx = pitch * (k % columns + 0.5), cy = pitch * (k / columns + 0.5);
    std::vector<batch::Vec> pocket;
    for (int i = 0; i < n; ++i) pocket.push_back({cx + radius * std::cos(2 * kPi * i / n), cy + radius * std::sin(2 * kPi * i / n)});
    paths.push_back(Polygon(pocket));
  }
  return paths;
}

}  // namespace batch_scenarios
