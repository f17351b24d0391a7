/*
 * Keys each straight-sided corner by its shape, calls BuildRelief only when that key is new, and
 * maps a copy of the stored path onto the drawing. Placed does both moves: the inverse turn with
 * 1/D going in, u with D coming out.
 */
#include "batch/relief_cache.h"

#include <cmath>

#include "batch/piece_geometry.h"

namespace batch {
namespace {

constexpr double kGrid = 1e12;

long long Rounded(double value) { return std::llround(value * kGrid); }
double Value(long long rounded) { return static_cast<double>(rounded) / kGrid; }

// p turned by the unit vector u (its angle), scaled by s, moved to o.
Vec Placed(Vec p, Vec u, double s, Vec o) { return {o.x + s * (u.x * p.x - u.y * p.y), o.y + s * (u.y * p.x + u.x * p.y)}; }

}  // namespace

BuiltRelief ReliefCache::Build(const WorkCorner& corner) {
  // The key holds no curvature, so arcs bypass the map; the negated test also catches NaN before
  // the divisions by D.
  if (corner.in.kind != PieceKind::Line || corner.out.kind != PieceKind::Line || !(corner.toolDiameter > 0)) {
    return BuildRelief(corner);
  }
  const double D = corner.toolDiameter;
  const Vec V = corner.out.start;
  const Vec u = Unit(corner.out.end - corner.out.start);
  // For u = (0, 1) this is (0, -1), which turns (0, 1) into (1, 0).
  const Vec back{u.x, -u.y};  // the inverse turn
  const Vec pin = Placed(corner.in.start - V, back, 1 / D, {});
  const std::array<long long, 8> key{corner.patternNumber, corner.pickIn, Rounded(corner.A / D), Rounded(corner.B / D),
                                   Rounded(corner.C / D), Rounded(pin.x), Rounded(pin.y),
                                   Rounded(Distance(corner.out.end, V) / D)};
  auto found = built_.find(key);
  if (found == built_.end()) {
    WorkCorner shape = corner;
    shape.in = Piece{};
    shape.out = Piece{};
    // The ends left at their default zero put the corner at the origin.
    shape.in.start = {Value(key[5]), Value(key[6])};
    shape.out.end = {Value(key[7]), 0};
    shape.in.source = shape.out.source = corner.in.source;
    shape.A = Value(key[2]);
    shape.B = Value(key[3]);
    shape.C = Value(key[4]);
    shape.toolDiameter = 1;
    // Refusals are stored too, so a refused shape is not built again.
    found = built_.emplace(key, BuildRelief(shape)).first;
  }
  BuiltRelief placed = found->second;
  const int source = corner.pickIn ? corner.in.source : corner.out.source;
  for (Piece& p : placed.path) {
    p.start = Placed(p.start, u, D, V);
    p.end = Placed(p.end, u, D, V);
    p.center = Placed(p.center, u, D, V);
    // The turn does not mirror, so ccw stays valid.
    p.radius *= D;
    // The stored source belongs to whichever corner came first, so each copy gets its own.
    p.source = source;
  }
  return placed;
}

}  // namespace batch
