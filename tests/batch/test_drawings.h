// Small drawings for the batch engine's tests: polygons as closed paths of lines, and options
// for a tool and pattern.
#pragma once

#include <vector>

#include "batch/records.h"

namespace batch_test {

inline batch::Path Lines(const std::vector<batch::Vec>& points, bool closed) {
  batch::Path path;
  path.closed = closed;
  const size_t n = closed ? points.size() : points.size() - 1;
  for (size_t i = 0; i < n; ++i) {
    batch::Piece p;
    p.start = points[i];
    p.end = points[(i + 1) % points.size()];
    path.pieces.push_back(p);
  }
  return path;
}

inline batch::Path Polygon(const std::vector<batch::Vec>& points) { return Lines(points, true); }

inline batch::Options WithTool(double d, batch::Pattern pattern) {
  batch::Options options;
  options.toolDiameter = d;
  options.pattern = pattern;
  return options;
}

}  // namespace batch_test
