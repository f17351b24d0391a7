// The free region next to a point of an outline as a wedge of directions, and the wedges of
// several outlines that meet at one point joined where they share a ray: two pockets drawn
// side by side share a side, and their free regions are one opening across it.
#pragma once

#include <vector>

#include "batch/records.h"

namespace batch {

// Rays closer than this in direction (radians) are one ray: sides drawn along each other.
constexpr double kSameRay = 1e-5;

struct Wedge {
  double from = 0;  // radians: the free directions run counter-clockwise from `from`
  double span = 0;  // over this many radians
  // How far each ray's direction is known (radians): a side whose far end lies within the
  // chaining tolerance of a line may run along it however short it is.
  double fromSlack = kSameRay;
  double toSlack = kSameRay;
};

// The wedge at a junction entered along `tin` and left along `tout` (unit), the free region on
// the left of travel when freeLeft > 0; a point inside a piece has tin = tout (a half plane).
Wedge FreeWedge(Vec tin, Vec tout, double freeLeft);
// The same with each ray's slack from the length of the side along it (inLength behind the
// junction, outLength ahead): the tolerance over the length, at least kSameRay, at most 1e-2.
Wedge FreeWedge(Vec tin, Vec tout, double freeLeft, double inLength, double outLength, double tolerance);

// Exactly one of the directions a and b (radians) lies inside the wedge, neither along its rays:
// a boundary leaving a point along a and b crosses the one that bounds the wedge there.
bool Separates(Wedge wedge, double a, double b);

// `own` grown by every wedge of `others` that continues it across a shared ray (one within the
// larger slack of the two), again and again.
Wedge Joined(Wedge own, const std::vector<Wedge>& others);

// The point of the piece nearest to q as a junction: tin and tout the piece's direction there,
// or at its ends the directions of the piece and its neighbour (`before` ends where `piece`
// starts, `after` starts where it ends), and the lengths of the sides behind and ahead of it.
// Returns false when q is farther than `tolerance`.
bool JunctionAt(Vec q, const Piece& before, const Piece& piece, const Piece& after, double tolerance, Vec* tin, Vec* tout,
                double* inLength = nullptr, double* outLength = nullptr);

}  // namespace batch
