/*
 * Intersects the endless lines or full circles that two pieces lie on, then keeps the points that
 * fall within the extent of both.
 */
#include "batch/piece_crossings.h"

#include <cmath>

#include "batch/piece_distance.h"
#include "batch/piece_geometry.h"

namespace batch {
namespace {

bool OnLine(const Piece& line, Vec q) {
  // Only the position along the line is tested, so q must already lie on its carrier; t runs from
  // 0 at the start to 1 at the end.
  const Vec ab = line.end - line.start;
  const double len2 = Dot(ab, ab);
  const double t = len2 > 0 ? Dot(q - line.start, ab) / len2 : 0;
  return t >= 0 && t <= 1;
}

bool OnPiece(const Piece& piece, Vec q) { return piece.kind == PieceKind::Arc ? WithinSweep(piece, q) : OnLine(piece, q); }

}  // namespace

std::vector<Vec> PieceCrossings(const Piece& a, const Piece& b) {
  std::vector<Vec> candidates;
  if (a.kind == PieceKind::Line && b.kind == PieceKind::Line) {
    const Vec r = a.end - a.start, s = b.end - b.start;
    const double denominator = Cross(r, s);
    if (denominator == 0) return {};  // parallel: the reliefs' pieces never overlap along a line
    // t is the fraction along a: for a from (0,0) to (4,0) and b from (1,-1) to (1,1) it is 2 / 8
    // = 0.25, giving (1,0).
    const double t = Cross(b.start - a.start, s) / denominator;
    candidates.push_back(a.start + r * t);
  } else if (a.kind == PieceKind::Line || b.kind == PieceKind::Line) {
    const Piece& line = a.kind == PieceKind::Line ? a : b;
    const Piece& arc = a.kind == PieceKind::Line ? b : a;
    const TwoPoints met = LineCircle(line.start, line.end, arc.center, arc.radius, 0);
    candidates.assign(met.begin(), met.end());
  } else {
    const TwoPoints met = CircleCircle(a.center, a.radius, b.center, b.radius, 0);
    candidates.assign(met.begin(), met.end());
  }
  std::vector<Vec> found;
  for (const Vec& q : candidates) {
    if (OnPiece(a, q) && OnPiece(b, q)) found.push_back(q);
  }
  return found;
}

}  // namespace batch
