// Exact distances between the batch's lines and arcs (no chords), for the clearance, web and
// reach checks: two pieces, a point and a piece's farthest point, and the circles and lines the
// pieces lie on.
#pragma once

#include <vector>

#include "batch/records.h"

namespace batch {

// True when the direction of q from the arc's center lies within the arc's sweep.
bool WithinSweep(const Piece& arc, Vec q);
// The distance from q to the nearest point of the piece.
double PointDistance(Vec q, const Piece& piece);
// Whether q lies inside the closed loop of pieces (even-odd), arcs taken as they are.
bool InsideLoop(const std::vector<Piece>& loop, Vec q);
// The smallest distance between two pieces (0 when they cross or touch); opaque pieces count
// as their polylines.
double PieceDistance(const Piece& a, const Piece& b);
// The farthest any point of the piece lies from q.
double FarthestDistance(Vec q, const Piece& piece);
// Up to two points (where a line or a circle meets a circle), held without the heap: these are
// asked for in the innermost loops of the checks.
struct TwoPoints {
  Vec at[2];
  int count = 0;
  const Vec* begin() const { return at; }
  const Vec* end() const { return at + count; }
};
// The points where the line through a and b meets the circle (center, radius): none, one or
// two; a line that misses the circle by less than `slack` counts as touching it.
TwoPoints LineCircle(Vec a, Vec b, Vec center, double radius, double slack);
// The points where two circles meet, with the same slack for circles that nearly touch.
TwoPoints CircleCircle(Vec c1, double r1, Vec c2, double r2, double slack);

}  // namespace batch
