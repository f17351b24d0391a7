/*
 * Measures, reverses, trims and flattens lines, arcs and opaque polylines, and answers distance,
 * area and containment questions about them. An arc is read from its start, end, center and
 * running sense; Sweep turns these into a signed angle on which length, location, flattening and
 * area rest. Positions along a piece are lengths from its start, so Locate and PointAt work in the
 * same measure. Arguments are left unchanged and no state is kept.
 */
#include "batch/piece_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace batch {
namespace {
constexpr double kPi = 3.14159265358979323846;

double AngleOf(Vec v) { return std::atan2(v.y, v.x); }

Vec OnArc(const Piece& arc, double angle) {
  return {arc.center.x + arc.radius * std::cos(angle), arc.center.y + arc.radius * std::sin(angle)};
}
}  // namespace

Vec Unit(Vec a) {
  // A zero vector stays zero instead of dividing by zero, so a piece of no length has a zero
  // tangent.
  const double n = Norm(a);
  return n > 0 ? a * (1.0 / n) : Vec{};
}
Vec Rotate(Vec a, double radians) {
  const double c = std::cos(radians), s = std::sin(radians);
  return {a.x * c - a.y * s, a.x * s + a.y * c};
}

double Sweep(const Piece& arc) {
  // The raw difference ignores the running sense; the loops bring it to the sign of the arc.
  // Counter-clockwise from 170° to -170° gives -340°, then 20°. Coinciding ends give a whole turn,
  // not an empty arc, and the 1e-12 margin absorbs rounding there.
  double sweep = AngleOf(arc.end - arc.center) - AngleOf(arc.start - arc.center);
  if (arc.ccw) {
    while (sweep <= 1e-12) sweep += 2 * kPi;
  } else {
    while (sweep >= -1e-12) sweep -= 2 * kPi;
  }
  return sweep;
}

double Length(const Piece& piece) {
  switch (piece.kind) {
    case PieceKind::Arc:
      return std::fabs(Sweep(piece)) * piece.radius;
    case PieceKind::Opaque: {
      double total = 0;
      for (size_t i = 1; i < piece.points.size(); ++i) total += Distance(piece.points[i - 1], piece.points[i]);
      return total;
    }
    case PieceKind::Line:
      break;
  }
  return Distance(piece.start, piece.end);
}

Vec PointAt(const Piece& piece, double s) {
  if (piece.kind == PieceKind::Arc) {
    // s is not clamped: a value below 0 or past the length continues along the same circle or
    // line.
    const double sign = piece.ccw ? 1.0 : -1.0;
    return OnArc(piece, AngleOf(piece.start - piece.center) + sign * s / piece.radius);
  }
  const Vec d = Unit(piece.end - piece.start);
  return piece.start + d * s;
}

Vec StartTangent(const Piece& piece) {
  if (piece.kind == PieceKind::Arc) {
    // The tangent is the radius turned a quarter in the running sense: at (1,0) about the origin a
    // counter-clockwise arc leaves towards (0,1).
    const Vec r = Unit(piece.start - piece.center);
    return piece.ccw ? Vec{-r.y, r.x} : Vec{r.y, -r.x};
  }
  if (piece.kind == PieceKind::Opaque && piece.points.size() >= 2) return Unit(piece.points[1] - piece.points[0]);
  return Unit(piece.end - piece.start);
}

Vec EndTangent(const Piece& piece) {
  if (piece.kind == PieceKind::Arc) {
    const Vec r = Unit(piece.end - piece.center);
    return piece.ccw ? Vec{-r.y, r.x} : Vec{r.y, -r.x};
  }
  if (piece.kind == PieceKind::Opaque && piece.points.size() >= 2) {
    return Unit(piece.points.back() - piece.points[piece.points.size() - 2]);
  }
  return Unit(piece.end - piece.start);
}

Piece Reversed(const Piece& piece) {
  Piece r = piece;
  std::swap(r.start, r.end);
  // Swapping the ends alone would describe the rest of the circle; flipping the sense as well
  // keeps the same points.
  r.ccw = !piece.ccw;
  std::reverse(r.points.begin(), r.points.end());
  return r;
}

Piece Trimmed(const Piece& piece, double s0, double s1) {
  Piece t = piece;
  t.start = PointAt(piece, s0);
  t.end = PointAt(piece, s1);
  if (piece.kind == PieceKind::Opaque) t.points = {t.start, t.end};
  return t;
}

namespace {
// Angle from the arc's start to q's direction, in the arc's running sense, in [0, 2π).
double AngleFromStart(const Piece& arc, Vec q) {
  const double sign = arc.ccw ? 1.0 : -1.0;
  double delta = sign * (AngleOf(q - arc.center) - AngleOf(arc.start - arc.center));
  while (delta < 0) delta += 2 * kPi;
  while (delta >= 2 * kPi) delta -= 2 * kPi;
  return delta;
}
}  // namespace

double Locate(const Piece& piece, Vec q) {
  if (piece.kind == PieceKind::Arc) {
    double delta = AngleFromStart(piece, q);
    // Beyond the end, q snaps to the end closer in angle. On a counter-clockwise arc from 0° to
    // 90°, a point at 200° goes to the end (110° past it against 160° to the start), one at 300°
    // to the start.
    const double sweep = std::fabs(Sweep(piece));
    // Past the end: the nearer end of the two.
    if (delta > sweep && delta - sweep > (2 * kPi - delta)) delta = 0;
    else if (delta > sweep) delta = sweep;
    return delta * piece.radius;
  }
  // On a line the result is not clamped, so it can be negative or exceed the length.
  return Dot(q - piece.start, Unit(piece.end - piece.start));
}

std::vector<Vec> Polyline(const Piece& piece, double sag) {
  if (piece.kind == PieceKind::Opaque && piece.points.size() >= 2) return piece.points;
  if (piece.kind != PieceKind::Arc) return {piece.start, piece.end};
  const double sweep = Sweep(piece);
  // A chord of angle 2·acos(1 − sag/r) leaves the arc by sag.
  const double ratio = std::clamp(1.0 - sag / piece.radius, -1.0, 1.0);
  // The floor keeps the step above zero when sag is tiny or 0. Radius 10 with sag 0.01 gives a
  // step of about 0.0894, so a quarter circle takes 18 chords.
  const double step = std::max(2.0 * std::acos(ratio), 1e-3);
  // At least two chords keep an arc from collapsing onto the line between its ends; where the
  // upper limit applies, chords may leave the arc by more than sag.
  const int n = std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) / step)), 2, 4096);
  std::vector<Vec> points;
  points.reserve(n + 1);
  const double a0 = AngleOf(piece.start - piece.center);
  // The stored ends are used rather than computed ones, so polylines of pieces sharing an end
  // point meet exactly.
  points.push_back(piece.start);
  for (int i = 1; i < n; ++i) points.push_back(OnArc(piece, a0 + sweep * i / n));
  points.push_back(piece.end);
  return points;
}

double PointSegmentDistance(Vec q, Vec a, Vec b) {
  const Vec ab = b - a;
  const double len2 = Dot(ab, ab);
  const double t = len2 > 0 ? std::clamp(Dot(q - a, ab) / len2, 0.0, 1.0) : 0.0;
  return CheckDistance(q, a + ab * t);
}

double SegmentDistance(Vec a, Vec b, Vec c, Vec d) {
  const double d1 = Cross(b - a, c - a), d2 = Cross(b - a, d - a);
  const double d3 = Cross(d - c, a - c), d4 = Cross(d - c, b - c);
  // Only a strict crossing is settled here; touching or collinear segments have a zero product and
  // are left to the end point distances below.
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return 0.0;
  return std::min({PointSegmentDistance(a, c, d), PointSegmentDistance(b, c, d), PointSegmentDistance(c, a, b),
                   PointSegmentDistance(d, a, b)});
}

double PointPieceDistance(Vec q, const Piece& piece) {
  if (piece.kind == PieceKind::Arc) {
    // Within the sweep the circle is the nearest; otherwise an end point.
    if (AngleFromStart(piece, q) <= std::fabs(Sweep(piece))) return std::fabs(CheckDistance(q, piece.center) - piece.radius);
    return std::min(CheckDistance(q, piece.start), CheckDistance(q, piece.end));
  }
  if (piece.kind == PieceKind::Opaque) {
    // Fewer than two points leave the distance infinite.
    double best = std::numeric_limits<double>::infinity();
    for (size_t i = 1; i < piece.points.size(); ++i) {
      best = std::min(best, PointSegmentDistance(q, piece.points[i - 1], piece.points[i]));
    }
    return best;
  }
  return PointSegmentDistance(q, piece.start, piece.end);
}

double PolylineDistance(const std::vector<Vec>& a, const std::vector<Vec>& b) {
  double best = std::numeric_limits<double>::infinity();
  for (size_t i = 1; i < a.size(); ++i) {
    for (size_t j = 1; j < b.size(); ++j) best = std::min(best, SegmentDistance(a[i - 1], a[i], b[j - 1], b[j]));
  }
  return best;
}

double SignedArea2(const std::vector<Piece>& chain) {
  // Twice the enclosed area when the chain is closed, positive if it runs counter-clockwise. The
  // order and direction of its pieces therefore matter.
  double area = 0;
  for (const Piece& p : chain) {
    if (p.kind == PieceKind::Opaque) {
      for (size_t i = 1; i < p.points.size(); ++i) area += Cross(p.points[i - 1], p.points[i]);
      continue;
    }
    area += Cross(p.start, p.end);
    if (p.kind == PieceKind::Arc) {
      // The circular segment between the chord and the arc, signed by the arc's direction.
      const double sweep = Sweep(p);
      // A clockwise sweep is negative and makes this term negative. A counter-clockwise half
      // circle of radius 1 adds π - sin π = π, twice the area of the half disc.
      area += p.radius * p.radius * (sweep - std::sin(sweep));
    }
  }
  return area;
}

bool Inside(const std::vector<Vec>& polygon, Vec q) {
  bool inside = false;
  // j starts at the last point, so the closing edge is included without repeating the first point.
  for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const Vec a = polygon[i], b = polygon[j];
    // The half-open test counts a vertex at q's height consistently for both its edges, and skips
    // level edges before the division by their zero height.
    if ((a.y > q.y) != (b.y > q.y) && q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

}  // namespace batch
