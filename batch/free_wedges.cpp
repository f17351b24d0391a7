/*
 * Describes the free side of an outline at a point as a start ray and a counter-clockwise span,
 * then merges or queries such wedges. JunctionAt finds the directions and side lengths at the
 * point, FreeWedge turns them into a wedge with a slack per ray, and Joined and Separates work on
 * the result. Nothing is kept between calls.
 */
#include "batch/free_wedges.h"

#include <algorithm>
#include <cmath>

#include "batch/piece_geometry.h"

namespace batch {
namespace {
constexpr double kPi = 3.14159265358979323846;
// The most a short side's direction is taken loosely: beyond it, rays differ however short.
constexpr double kLooseRay = 1e-2;

double Angle(Vec v) { return std::atan2(v.y, v.x); }

// a - b folded into (-π, π].
double Difference(double a, double b) {
  // fmod keeps the sign of its first argument, so d lies within one turn of zero and a single
  // correction is enough: 3 - (-3) = 6 becomes about -0.283.
  double d = std::fmod(a - b, 2 * kPi);
  if (d > kPi) d -= 2 * kPi;
  if (d <= -kPi) d += 2 * kPi;
  return d;
}

double CounterClockwise(double from, double to) {
  double d = std::fmod(to - from, 2 * kPi);
  // Equal directions give a whole turn, never 0, so a side that doubles back on itself yields a
  // span of 2π or, from the other side, the same.
  if (d <= 0) d += 2 * kPi;
  return d;
}
}  // namespace

Wedge FreeWedge(Vec tin, Vec tout, double freeLeft) {
  const double back = Angle(tin * -1.0), ahead = Angle(tout);
  // Going east and then north with the left side free, the wedge starts at π/2 and spans π/2; with
  // the right side free it starts at the ray back west and spans 3π/2.
  return freeLeft > 0 ? Wedge{ahead, CounterClockwise(ahead, back)} : Wedge{back, CounterClockwise(back, ahead)};
}

Wedge FreeWedge(Vec tin, Vec tout, double freeLeft, double inLength, double outLength, double tolerance) {
  // With a tolerance of 0.001, a side of length 10 gets 1e-4, while one of length 0.01 would get
  // 0.1 and is held at 1e-2.
  auto slack = [&](double length) { return std::max(kSameRay, std::min(kLooseRay, tolerance / length)); };
  Wedge w = FreeWedge(tin, tout, freeLeft);
  w.fromSlack = slack(freeLeft > 0 ? outLength : inLength);
  w.toSlack = slack(freeLeft > 0 ? inLength : outLength);
  return w;
}

bool Separates(Wedge wedge, double a, double b) {
  auto side = [&](double direction) {
    const double into = CounterClockwise(wedge.from, direction);
    // A direction along `from` may come out just above 0 or just below a whole turn, so both ends
    // are tested.
    if (into < kSameRay || into > 2 * kPi - kSameRay || std::fabs(into - wedge.span) < kSameRay) return 0;
    return into < wedge.span ? 1 : -1;
  };
  const int sa = side(a), sb = side(b);
  return sa != 0 && sb != 0 && sa != sb;
}

Wedge Joined(Wedge own, const std::vector<Wedge>& others) {
  std::vector<bool> used(others.size(), false);
  // Passes repeat because a wedge skipped earlier may continue the ray that a later one has just
  // moved outwards.
  for (bool grown = true; grown;) {
    grown = false;
    for (size_t i = 0; i < others.size(); ++i) {
      if (used[i]) continue;
      const Wedge& w = others[i];
      if (std::fabs(Difference(w.from, own.from + own.span)) < std::max(w.fromSlack, own.toSlack)) {
        own.span += w.span;
        // The outer ray now belongs to w, so its slack replaces the old one.
        own.toSlack = w.toSlack;
      } else if (std::fabs(Difference(w.from + w.span, own.from)) < std::max(w.toSlack, own.fromSlack)) {
        own.from = w.from;
        own.span += w.span;
        own.fromSlack = w.fromSlack;
      } else {
        continue;
      }
      used[i] = grown = true;
      if (own.span >= 2 * kPi) return own;
    }
  }
  return own;
}

bool JunctionAt(Vec q, const Piece& before, const Piece& piece, const Piece& after, double tolerance, Vec* tin, Vec* tout,
                double* inLength, double* outLength) {
  if (PointPieceDistance(q, piece) > tolerance) return false;
  // The start is tested before the end, so on a piece shorter than the tolerance the start's
  // junction wins.
  double behind = 0, ahead = 0;
  if (Distance(q, piece.start) <= tolerance) {
    *tin = EndTangent(before);
    *tout = StartTangent(piece);
    behind = Length(before);
    ahead = Length(piece);
  } else if (Distance(q, piece.end) <= tolerance) {
    *tin = EndTangent(piece);
    *tout = StartTangent(after);
    behind = Length(piece);
    ahead = Length(after);
  } else {
    if (piece.kind == PieceKind::Arc) {
      const Vec r = Unit(q - piece.center);
      *tin = *tout = piece.ccw ? Vec{-r.y, r.x} : Vec{r.y, -r.x};
    } else {
      *tin = *tout = StartTangent(piece);  // a line, or an opaque piece taken by its first chord
    }
    behind = Locate(piece, q);
    ahead = Length(piece) - behind;
  }
  if (inLength) *inLength = behind;
  if (outLength) *outLength = ahead;
  return true;
}

}  // namespace batch
