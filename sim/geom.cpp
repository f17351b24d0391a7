// Exact plane geometry of the simulated host. Arcs are handled by their true circles and spans;
// every comparison uses the one host tolerance.
#include "sim/geom.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "sim/state.h"

namespace sim::geom {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Sine of the angle below which two directions count as parallel (or a junction as tangent):
// over a drawing of 1000 units it moves a far end by less than the tolerance.
constexpr double kParallelSine = 1e-9;

Point2 LeftNormal(Point2 d) { return {-d.y, d.x}; }

// a reduced into [0, 2*pi).
double NormalizeAngle(double a) {
  double r = std::fmod(a, kTwoPi);
  if (r < 0) r += kTwoPi;
  if (r >= kTwoPi) r = 0.0;
  return r;
}

bool IsLineLayout(const FigureRecord& r) { return r.kind == kKindLine || r.kind == kKindChamfer; }

Point2& StartRef(FigureRecord& r) { return IsLineLayout(r) ? r.line.start : r.arc.start; }
Point2& EndRef(FigureRecord& r) { return IsLineLayout(r) ? r.line.end : r.arc.end; }

// Angle travelled from the arc's start to `angle` in the arc's running direction, in [0, 2*pi).
double OffsetFromStart(const FigureRecord& arc, double angle) {
  const double s = Angle(arc.arc.center, arc.arc.start);
  return IsClockwise(arc) ? NormalizeAngle(s - angle) : NormalizeAngle(angle - s);
}

// Angle tolerance on an arc: the host tolerance as arc length.
double AngleTolerance(const FigureRecord& arc) {
  return arc.arc.radius > 0 ? kTolerance / arc.arc.radius : kTolerance;
}

double DistanceToSegment(Point2 a, Point2 b, Point2 p) {
  const Point2 d = b - a;
  const double len2 = Dot(d, d);
  if (len2 == 0.0) return Distance(a, p);
  const double t = std::clamp(Dot(p - a, d) / len2, 0.0, 1.0);
  return Distance(a + t * d, p);
}

// Where the fillet's center may lie for one element: the element moved sideways by the fillet
// radius towards the inside of the turn. A line gives a line, an arc a concentric circle.
struct Locus {
  bool isCircle = false;
  Point2 a{}, b{};      // line through a and b
  Point2 center{};      // circle
  double radius = 0.0;  // circle radius, may be 0 (degenerate)
  double scale = 1.0;   // arcs: fillet center F = C + (P - C) * scale for the tangent point P
};

// side: +1 when the fillet lies to the left of the running direction, -1 to the right.
// A point P on an arc has left normal s*(C - P)/R (s = +1 counter-clockwise, -1 clockwise), so
// F = P + side*r*s*(C - P)/R = C + (P - C)*(1 - side*s*r/R).
Locus LocusOf(const FigureRecord& r, double radius, double side) {
  Locus l;
  if (IsArcLike(r)) {
    const double s = IsClockwise(r) ? -1.0 : 1.0;
    l.isCircle = true;
    l.center = r.arc.center;
    l.scale = 1.0 - side * s * radius / r.arc.radius;
    l.radius = std::fabs(r.arc.radius * l.scale);
  } else {
    const Point2 a = StartOf(r), b = EndOf(r);
    const Point2 shift = (side * radius) * LeftNormal(Unit(b - a));
    l.a = a + shift;
    l.b = b + shift;
  }
  return l;
}

int IntersectLoci(const Locus& p, const Locus& q, Point2 out[2]) {
  if (!p.isCircle && !q.isCircle) return IntersectLines(p.a, p.b, q.a, q.b, out);
  if (!p.isCircle) return IntersectLineCircle(p.a, p.b, q.center, q.radius, out);
  if (!q.isCircle) return IntersectLineCircle(q.a, q.b, p.center, p.radius, out);
  return IntersectCircles(p.center, p.radius, q.center, q.radius, out);
}

// The tangent point on the element for a fillet centered at f.
Point2 TangentPoint(const FigureRecord& r, const Locus& l, Point2 f, double radius, double side) {
  if (l.isCircle) return r.arc.center + (1.0 / l.scale) * (f - r.arc.center);
  const Point2 n = LeftNormal(Unit(EndOf(r) - StartOf(r)));
  return f - (side * radius) * n;
}

// The points of circle(center, dist) on the element, for chamfer setbacks.
std::vector<Point2> PointsAtDistance(const FigureRecord& r, Point2 center, double dist) {
  std::vector<Point2> found;
  if (IsArcLike(r)) {
    Point2 pts[2];
    const int n = IntersectCircles(r.arc.center, r.arc.radius, center, dist, pts);
    for (int i = 0; i < n; ++i) found.push_back(pts[i]);
  } else {
    const Point2 a = StartOf(r), b = EndOf(r);
    const Point2 u = Unit(b - a);
    if (Near(center, b)) found.push_back(b - dist * u);
    if (Near(center, a)) found.push_back(a + dist * u);
  }
  return found;
}

// Signed angle subtended at p by the straight run a -> b, in (-pi, pi].
double ChordAngle(Point2 a, Point2 b, Point2 p) {
  const Point2 pa = a - p, pb = b - p;
  return std::atan2(Cross(pa, pb), Dot(pa, pb));
}

// Total angle the running point of the arc from a to b (center c, radius rad, sweep, direction
// sign s) turns about p. It is the chord's angle plus s*2*pi when p lies inside the circular
// segment between chord and arc, since arc followed by the reversed chord is a loop that winds
// once (in the arc's direction) round exactly the points of that segment. A point on the chord
// itself would make the chord's angle +-pi ambiguous; the arc is then taken in two halves,
// whose chords miss p.
double ArcAngle(Point2 c, double rad, Point2 a, Point2 b, double start, double sweep, double s, Point2 p,
                int depth) {
  if (sweep >= kTwoPi - 1e-12) {
    // Full circle: no chord, the segment is the whole disk.
    return Distance(c, p) < rad ? s * kTwoPi : 0.0;
  }
  const double midAngle = start + s * sweep / 2.0;
  const Point2 m = c + rad * Point2{std::cos(midAngle), std::sin(midAngle)};
  const Point2 chord = b - a;
  const double side = Cross(chord, p - a);
  const double len = Length(chord);
  const bool onChordLine = std::fabs(side) <= 1e-12 * len * std::max(len, 1.0);
  if (onChordLine && depth < 3 && Dot(p - a, chord) > 0 && Dot(p - b, chord) < 0) {
    return ArcAngle(c, rad, a, m, start, sweep / 2.0, s, p, depth + 1) +
           ArcAngle(c, rad, m, b, midAngle, sweep / 2.0, s, p, depth + 1);
  }
  double angle = ChordAngle(a, b, p);
  const double midSide = Cross(chord, m - a);
  const bool inSegment = Distance(c, p) < rad && side != 0.0 && (side > 0) == (midSide > 0);
  if (inSegment) angle += s * kTwoPi;
  return angle;
}

}  // namespace

double Dot(Point2 a, Point2 b) { return a.x * b.x + a.y * b.y; }
double Cross(Point2 a, Point2 b) { return a.x * b.y - a.y * b.x; }
double Length(Point2 a) { return std::hypot(a.x, a.y); }
double Distance(Point2 a, Point2 b) { return Length(b - a); }
Point2 Unit(Point2 a) {
  const double len = Length(a);
  return {a.x / len, a.y / len};
}

bool Near(Point2 a, Point2 b) { return Near(a.x, b.x) && Near(a.y, b.y); }
bool Near(double a, double b) { return std::fabs(a - b) < kTolerance; }

double Angle(Point2 from, Point2 to) {
  if (from.x == to.x && from.y == to.y) return 0.0;
  return NormalizeAngle(std::atan2(to.y - from.y, to.x - from.x));
}

Point2 StartOf(const FigureRecord& r) { return IsLineLayout(r) ? r.line.start : r.arc.start; }
Point2 EndOf(const FigureRecord& r) { return IsLineLayout(r) ? r.line.end : r.arc.end; }
bool IsArcLike(const FigureRecord& r) { return r.kind == kKindArc || r.kind == kKindRoundCorner; }
bool IsClockwise(const FigureRecord& arc) { return arc.arc.direction == kArcClockwise; }

double ArcSweep(const FigureRecord& arc) {
  if (Near(arc.arc.start, arc.arc.end)) return kTwoPi;
  const double sweep = OffsetFromStart(arc, Angle(arc.arc.center, arc.arc.end));
  return sweep > 0.0 ? sweep : kTwoPi;
}

bool AngleOnArcSpan(const FigureRecord& arc, double angle) {
  const double sweep = ArcSweep(arc);
  if (sweep >= kTwoPi) return true;
  const double t = OffsetFromStart(arc, NormalizeAngle(angle));
  const double tol = AngleTolerance(arc);
  return t <= sweep + tol || t >= kTwoPi - tol;
}

Point2 ArcPoint(const FigureRecord& arc, double angle) {
  return arc.arc.center + arc.arc.radius * Point2{std::cos(angle), std::sin(angle)};
}

Point2 ArcMiddle(const FigureRecord& arc) {
  const double s = Angle(arc.arc.center, arc.arc.start);
  const double half = ArcSweep(arc) / 2.0;
  return ArcPoint(arc, IsClockwise(arc) ? s - half : s + half);
}

namespace {
Point2 TangentAt(const FigureRecord& r, Point2 p) {
  if (IsArcLike(r)) {
    const Point2 radial = p - r.arc.center;
    if (Length(radial) == 0.0) return {0.0, 0.0};
    const Point2 ccw = Unit(LeftNormal(radial));
    return IsClockwise(r) ? -1.0 * ccw : ccw;
  }
  const Point2 d = EndOf(r) - StartOf(r);
  if (Length(d) == 0.0) return {0.0, 0.0};
  return Unit(d);
}
}  // namespace

Point2 TangentAtStart(const FigureRecord& r) { return TangentAt(r, StartOf(r)); }
Point2 TangentAtEnd(const FigureRecord& r) { return TangentAt(r, EndOf(r)); }

double DistanceToElement(const FigureRecord& r, Point2 p) {
  if (IsArcLike(r)) {
    const Point2 c = r.arc.center;
    if (AngleOnArcSpan(r, Angle(c, p))) return std::fabs(Distance(c, p) - r.arc.radius);
    return std::min(Distance(r.arc.start, p), Distance(r.arc.end, p));
  }
  return DistanceToSegment(StartOf(r), EndOf(r), p);
}

std::optional<double> ParameterOf(const FigureRecord& r, Point2 p) {
  if (!(DistanceToElement(r, p) <= kTolerance)) return std::nullopt;
  if (IsArcLike(r)) {
    if (Near(p, r.arc.start)) return 0.0;
    const double sweep = ArcSweep(r);
    if (sweep < kTwoPi && Near(p, r.arc.end)) return 1.0;
    double t = OffsetFromStart(r, Angle(r.arc.center, p));
    if (t > sweep) t = (t - sweep < kTwoPi - t) ? sweep : 0.0;  // within the tolerance past an end
    return t / sweep;
  }
  const Point2 a = StartOf(r), d = EndOf(r) - a;
  const double len2 = Dot(d, d);
  if (len2 == 0.0) return 0.0;
  return std::clamp(Dot(p - a, d) / len2, 0.0, 1.0);
}

std::pair<FigureRecord, FigureRecord> SplitAt(const FigureRecord& r, Point2 p) {
  return {WithEnd(r, p), WithStart(r, p)};
}

FigureRecord WithStart(const FigureRecord& r, Point2 p) {
  FigureRecord out = r;
  StartRef(out) = p;
  return out;
}

FigureRecord WithEnd(const FigureRecord& r, Point2 p) {
  FigureRecord out = r;
  EndRef(out) = p;
  return out;
}

// At the intersection a0 + s*da = b0 + t*db; crossing both sides with db gives
// s = cross(b0 - a0, db) / cross(da, db).
int IntersectLines(Point2 a0, Point2 a1, Point2 b0, Point2 b1, Point2* out) {
  const Point2 da = a1 - a0, db = b1 - b0;
  const double den = Cross(da, db);
  const double la = Length(da), lb = Length(db);
  if (la == 0.0 || lb == 0.0 || std::fabs(den) <= kParallelSine * la * lb) return 0;
  const double s = Cross(b0 - a0, db) / den;
  *out = a0 + s * da;
  return 1;
}

// With u the line's unit direction and f the foot of the center on it, the points are
// f -+ sqrt(r^2 - h^2)*u, h the center's distance from the line. A half chord below the
// tolerance (or a line missing the circle by less than it) is a tangent: one point, f.
int IntersectLineCircle(Point2 a0, Point2 a1, Point2 center, double radius, Point2 out[2]) {
  const Point2 d = a1 - a0;
  if (Length(d) == 0.0 || !(radius > 0.0)) return 0;
  const Point2 u = Unit(d);
  const Point2 foot = a0 + Dot(center - a0, u) * u;
  const double h = std::fabs(Cross(u, center - a0));
  if (h > radius + kTolerance) return 0;
  const double half2 = (radius - h) * (radius + h);
  if (half2 <= kTolerance * kTolerance) {
    out[0] = foot;
    return 1;
  }
  const double half = std::sqrt(half2);
  out[0] = foot - half * u;
  out[1] = foot + half * u;
  return 2;
}

// With d the distance of the centers and u the unit vector c1 -> c2, the common chord lies at
// a = (d^2 + r1^2 - r2^2) / (2d) from c1, half length sqrt(r1^2 - a^2). The first point is the
// one to the left of c1 -> c2 (counter-clockwise about c1 from the direction of c2).
int IntersectCircles(Point2 c1, double r1, Point2 c2, double r2, Point2 out[2]) {
  const double d = Distance(c1, c2);
  if (d < kTolerance || !(r1 > 0.0) || !(r2 > 0.0)) return 0;
  if (d > r1 + r2 + kTolerance || d < std::fabs(r1 - r2) - kTolerance) return 0;
  const Point2 u = Unit(c2 - c1);
  const double a = (d * d + r1 * r1 - r2 * r2) / (2.0 * d);
  const double half2 = r1 * r1 - a * a;
  const Point2 mid = c1 + a * u;
  if (half2 <= kTolerance * kTolerance) {
    out[0] = mid;
    return 1;
  }
  const double half = std::sqrt(half2);
  out[0] = mid + half * LeftNormal(u);
  out[1] = mid - half * LeftNormal(u);
  return 2;
}

// The fillet's center lies on both elements moved sideways by its radius towards the inside of
// the turn at the vertex; each intersection of those two loci is a candidate, kept when both
// tangent points fall on the spans and leave a piece of each element; the nearest to the vertex
// wins. The fillet then leaves prev with prev's tangent and meets next with next's.
std::optional<Fillet> FilletBetween(const FigureRecord& prev, const FigureRecord& next, double radius) {
  if (!(radius > 0.0) || !std::isfinite(radius)) return std::nullopt;
  const Point2 v = EndOf(prev);
  const Point2 tIn = TangentAtEnd(prev), tOut = TangentAtStart(next);
  const double turn = Cross(tIn, tOut);
  if (std::fabs(turn) <= kParallelSine) return std::nullopt;  // parallel, tangent or reversing
  const double side = turn > 0 ? 1.0 : -1.0;
  const Locus lp = LocusOf(prev, radius, side), ln = LocusOf(next, radius, side);
  if ((lp.isCircle && lp.radius < kTolerance) || (ln.isCircle && ln.radius < kTolerance)) return std::nullopt;
  Point2 centers[2];
  const int n = IntersectLoci(lp, ln, centers);
  std::optional<Fillet> best;
  double bestDistance = 0.0;
  for (int i = 0; i < n; ++i) {
    const Point2 onPrev = TangentPoint(prev, lp, centers[i], radius, side);
    const Point2 onNext = TangentPoint(next, ln, centers[i], radius, side);
    if (!ParameterOf(prev, onPrev) || !ParameterOf(next, onNext)) continue;
    if (Distance(StartOf(prev), onPrev) <= kTolerance || Distance(onNext, EndOf(next)) <= kTolerance) continue;
    if (Distance(onPrev, onNext) <= kTolerance) continue;
    const double dist = Distance(onPrev, v) + Distance(onNext, v);
    if (!best || dist < bestDistance) {
      best = Fillet{centers[i], radius, onPrev, onNext, side > 0 ? kArcCounterClockwise : kArcClockwise};
      bestDistance = dist;
    }
  }
  return best;
}

// Each setback point is where the circle of that radius about the vertex meets the element,
// on its span and leaving a piece of it; on an arc the one nearest the vertex along the arc.
std::optional<Chamfer> ChamferBetween(const FigureRecord& prev, const FigureRecord& next, double setbackPrev,
                                      double setbackNext) {
  if (!(setbackPrev > 0.0) || !(setbackNext > 0.0) || !std::isfinite(setbackPrev) || !std::isfinite(setbackNext)) {
    return std::nullopt;
  }
  const Point2 v = EndOf(prev);
  if (std::fabs(Cross(TangentAtEnd(prev), TangentAtStart(next))) <= kParallelSine) {
    return std::nullopt;  // tangent or reversing: no corner to cut
  }
  std::optional<Point2> onPrev, onNext;
  double bestPrev = -1.0, bestNext = 2.0;
  for (Point2 p : PointsAtDistance(prev, v, setbackPrev)) {
    const auto t = ParameterOf(prev, p);
    if (!t || Distance(StartOf(prev), p) <= kTolerance) continue;
    if (*t > bestPrev) bestPrev = *t, onPrev = p;
  }
  for (Point2 p : PointsAtDistance(next, v, setbackNext)) {
    const auto t = ParameterOf(next, p);
    if (!t || Distance(EndOf(next), p) <= kTolerance) continue;
    if (*t < bestNext) bestNext = *t, onNext = p;
  }
  if (!onPrev || !onNext || Distance(*onPrev, *onNext) <= kTolerance) return std::nullopt;
  return Chamfer{*onPrev, *onNext};
}

// Winding number of the chain about p: the angles the chain's running point turns about p,
// summed exactly per element (straight runs by their chord, arcs by chord plus segment).
int ClassifyPoint(const std::vector<FigureRecord>& chain, Point2 p) {
  // A record whose box (a straight run's ends, an arc's whole circle) lies well beyond the
  // tolerance cannot hold p: its exact distance, which takes angles for arcs, is not needed.
  constexpr double reach = 2.0 * kTolerance;
  for (const FigureRecord& r : chain) {
    if (IsArcLike(r)) {
      const double limit = r.arc.radius + reach;
      if (std::fabs(p.x - r.arc.center.x) > limit || std::fabs(p.y - r.arc.center.y) > limit) continue;
    } else {
      const Point2 a = StartOf(r), b = EndOf(r);
      if (p.x < std::min(a.x, b.x) - reach || p.x > std::max(a.x, b.x) + reach ||
          p.y < std::min(a.y, b.y) - reach || p.y > std::max(a.y, b.y) + reach) {
        continue;
      }
    }
    if (DistanceToElement(r, p) <= kTolerance) return 2;
  }
  double total = 0.0;
  for (const FigureRecord& r : chain) {
    // Outside an arc's circle p is in no circular segment and on no chord: the arc turns
    // exactly its chord's angle about p.
    if (IsArcLike(r) && Distance(r.arc.center, p) > r.arc.radius * (1.0 + 1e-9) + 1e-9) {
      total += ChordAngle(r.arc.start, r.arc.end, p);
    } else if (IsArcLike(r)) {
      const double s = IsClockwise(r) ? -1.0 : 1.0;
      total += ArcAngle(r.arc.center, r.arc.radius, r.arc.start, r.arc.end, Angle(r.arc.center, r.arc.start),
                        ArcSweep(r), s, p, 0);
    } else {
      total += ChordAngle(StartOf(r), EndOf(r), p);
    }
  }
  if (!std::isfinite(total)) return 1;
  const long winding = std::lround(total / kTwoPi);
  return winding != 0 ? 0 : 1;
}

}  // namespace sim::geom
