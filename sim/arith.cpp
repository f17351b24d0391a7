// The host's arithmetic calls: distances, angles, intersections, tangent circles and lines,
// and the in/out test. Pure functions over the records given; no drawing access.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "host/orv_lib.h"
#include "sim/chain.h"
#include "sim/geom.h"
#include "sim/state.h"

using namespace sim::geom;

namespace {

bool Finite(Point2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

std::string Text(Point2 p) { return "(" + sim::Num(p.x, 6) + ", " + sim::Num(p.y, 6) + ")"; }

std::string Text(double v) { return sim::Num(v, 6); }

std::string LineText(const FigureRecord* r) {
  return r ? Text(r->line.start) + "-" + Text(r->line.end) : "null";
}

std::string ArcText(const FigureRecord* r) {
  return r ? "c" + Text(r->arc.center) + " r" + Text(r->arc.radius) + " " + Text(r->arc.start) + "->" +
                 Text(r->arc.end) + " d" + std::to_string(r->arc.direction)
           : "null";
}

// A line the calls can use: kind 1 or 8, finite, of nonzero length.
bool UsableLine(const FigureRecord* r) {
  return r && (r->kind == kKindLine || r->kind == kKindChamfer) && Finite(r->line.start) && Finite(r->line.end) &&
         Length(r->line.end - r->line.start) > 0.0;
}

// An arc the calls can use, read from its fields whatever the kind word says (the plug-in passes
// arcs it has built without setting it): finite center, start and end, positive radius.
bool UsableArc(const FigureRecord* r) {
  return r && Finite(r->arc.center) && Finite(r->arc.start) && Finite(r->arc.end) && std::isfinite(r->arc.radius) &&
         r->arc.radius > 0.0;
}

// The arc's fields as an arc record for the span tests.
FigureRecord AsArc(const FigureRecord& r) {
  FigureRecord a = r;
  a.kind = kKindArc;
  return a;
}

void Put(IntersectionEntry* out, Point2 p, int32_t flag) {
  out->x = p.x;
  out->y = p.y;
  out->flag = flag;
  out->padding = 0;
}

// The intersection calls' callers hold two entries. Those past the count get numbers the host
// refuses anywhere, so that a caller reading a point that was not reported cannot go unnoticed.
void PoisonRest(IntersectionEntry* out, int count) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (int i = count; i < 2; ++i) Put(&out[i], {nan, nan}, 0);
}

// Records as the in/out test takes them: known kinds with finite geometry, lines of nonzero
// length, arcs of positive radius whose ends lie on their circle.
bool UsableChainRecord(const FigureRecord& r) {
  switch (r.kind) {
    case kKindLine:
    case kKindChamfer:
      return UsableLine(&r);
    case kKindArc:
    case kKindRoundCorner:
      return UsableArc(&r) && std::fabs(Distance(r.arc.center, r.arc.start) - r.arc.radius) <= sim::kTolerance &&
             std::fabs(Distance(r.arc.center, r.arc.end) - r.arc.radius) <= sim::kTolerance;
    case 2:
    case 4:
    case kKindOpaque5:
      return Finite(r.arc.start) && Finite(r.arc.end);
    default:
      return false;
  }
}

}  // namespace

extern "C" {

double ORVAPI OrvAriLen2Pnts(const Point2* a, const Point2* b) {
  sim::EnterCall("OrvAriLen2Pnts", [&] { return (a ? Text(*a) : "null") + " " + (b ? Text(*b) : "null"); });
  if (!a || !b) return -1.0;
  return Distance(*a, *b);
}

double ORVAPI OrvAriAngRad2Pnts(const Point2* from, const Point2* to) {
  sim::EnterCall("OrvAriAngRad2Pnts", [&] { return (from ? Text(*from) : "null") + " " + (to ? Text(*to) : "null"); });
  if (!from || !to) return -1.0;
  return Angle(*from, *to);
}

int32_t ORVAPI OrvAriItsLinLin(int32_t mode, const FigureRecord* line1, const FigureRecord* line2,
                               IntersectionEntry* out) {
  if (sim::EnterCall("OrvAriItsLinLin",
                     [&] { return std::to_string(mode) + " " + LineText(line1) + " " + LineText(line2); })) {
    return -1;
  }
  if (mode != 0 || !UsableLine(line1) || !UsableLine(line2) || !out) return -1;
  Point2 x;
  if (IntersectLines(line1->line.start, line1->line.end, line2->line.start, line2->line.end, &x) == 0) return 0;
  if (!Finite(x)) return 0;
  Put(out, x, 0);
  return 1;
}

// Flag 1: the point lies on the arc's span.
int32_t ORVAPI OrvAriItsLinArc(int32_t mode, const FigureRecord* line, const FigureRecord* arc,
                               IntersectionEntry* out) {
  if (sim::EnterCall("OrvAriItsLinArc",
                     [&] { return std::to_string(mode) + " " + LineText(line) + " " + ArcText(arc); })) {
    return -1;
  }
  if (mode != 0 || !UsableLine(line) || !UsableArc(arc) || !out) return -1;
  Point2 pts[2];
  const int n = IntersectLineCircle(line->line.start, line->line.end, arc->arc.center, arc->arc.radius, pts);
  const FigureRecord a = AsArc(*arc);
  for (int i = 0; i < n; ++i) Put(&out[i], pts[i], AngleOnArcSpan(a, Angle(a.arc.center, pts[i])) ? 1 : 0);
  PoisonRest(out, n);
  return n;
}

// Points counter-clockwise about the first circle from the direction of the second center;
// flag 1 when the point lies on both arcs' spans.
int32_t ORVAPI OrvAriItsArcArc(int32_t mode, const FigureRecord* arc1, const FigureRecord* arc2,
                               IntersectionEntry* out) {
  if (sim::EnterCall("OrvAriItsArcArc",
                     [&] { return std::to_string(mode) + " " + ArcText(arc1) + " " + ArcText(arc2); })) {
    return -1;
  }
  if (mode != 0 || !UsableArc(arc1) || !UsableArc(arc2) || !out) return -1;
  Point2 pts[2];
  const int n = IntersectCircles(arc1->arc.center, arc1->arc.radius, arc2->arc.center, arc2->arc.radius, pts);
  const FigureRecord a1 = AsArc(*arc1), a2 = AsArc(*arc2);
  for (int i = 0; i < n; ++i) {
    const bool onBoth = AngleOnArcSpan(a1, Angle(a1.arc.center, pts[i])) &&
                        AngleOnArcSpan(a2, Angle(a2.arc.center, pts[i]));
    Put(&out[i], pts[i], onBoth ? 1 : 0);
  }
  PoisonRest(out, n);
  return n;
}

// With the line through l0 in unit direction u, the point at t_p along it and h from it, the
// center lies at r from the line on the point's side and at r from the point:
// (t - t_p)^2 + (r - |h|)^2 = r^2, so t = t_p -+ sqrt(|h| (2r - |h|)); the contact is l0 + t*u.
int32_t ORVAPI OrvAriTanCirPntLin(double radius, const Point2* through, const FigureRecord* line,
                                  const Point2* hint, Point2* center, Point2* contact) {
  if (sim::EnterCall("OrvAriTanCirPntLin", [&] { return Text(radius) + " " + (through ? Text(*through) : "null") + " " +
                                               LineText(line) + " " + (hint ? Text(*hint) : "null"); })) {
    return -1;
  }
  if (!through || !hint || !center || !contact || !UsableLine(line)) return -1;
  if (!std::isfinite(radius) || !(radius > 0.0) || !Finite(*through) || !Finite(*hint)) return -1;
  const Point2 l0 = line->line.start;
  const Point2 u = Unit(line->line.end - l0);
  const Point2 n{-u.y, u.x};
  const double h = Dot(*through - l0, n);
  const double ah = std::fabs(h);
  // On the line the point has no side; beyond 2r no circle through it reaches the line.
  if (ah < sim::kTolerance || ah > 2.0 * radius + sim::kTolerance) return -1;
  const double side = h > 0 ? 1.0 : -1.0;
  const double tp = Dot(*through - l0, u);
  const double half = std::sqrt(std::max(0.0, ah * (2.0 * radius - ah)));
  const Point2 c1 = l0 + (tp - half) * u, c2 = l0 + (tp + half) * u;
  // The nearer contact to the hint; on a tie the one further along the line.
  const Point2 t = Distance(c1, *hint) < Distance(c2, *hint) ? c1 : c2;
  *contact = t;
  *center = t + (side * radius) * n;
  return 0;
}

// Each line moved by r towards the side its partner's hint lies on; the center is where the
// two moved lines cross, the contacts its feet on the lines. Contact flags are 0.
int32_t ORVAPI OrvAriTanCir2Lins(double radius, const FigureRecord* line1, const FigureRecord* line2,
                                 const Point2* hint1, const Point2* hint2, Point2* center,
                                 IntersectionEntry* contacts) {
  if (sim::EnterCall("OrvAriTanCir2Lins", [&] {
        return Text(radius) + " " + LineText(line1) + " " + LineText(line2) + " " + (hint1 ? Text(*hint1) : "null") +
               " " + (hint2 ? Text(*hint2) : "null");
      })) {
    return -1;
  }
  if (!UsableLine(line1) || !UsableLine(line2) || !hint1 || !hint2 || !center || !contacts) return -1;
  if (!std::isfinite(radius) || !(radius > 0.0) || !Finite(*hint1) || !Finite(*hint2)) return -1;
  const Point2 a0 = line1->line.start, b0 = line2->line.start;
  const Point2 ua = Unit(line1->line.end - a0), ub = Unit(line2->line.end - b0);
  const Point2 na{-ua.y, ua.x}, nb{-ub.y, ub.x};
  const double sideA = Dot(*hint2 - a0, na), sideB = Dot(*hint1 - b0, nb);
  // A hint on the other line names no side.
  if (std::fabs(sideA) < sim::kTolerance || std::fabs(sideB) < sim::kTolerance) return -1;
  const Point2 shiftA = ((sideA > 0 ? 1.0 : -1.0) * radius) * na;
  const Point2 shiftB = ((sideB > 0 ? 1.0 : -1.0) * radius) * nb;
  Point2 k;
  if (IntersectLines(a0 + shiftA, line1->line.end + shiftA, b0 + shiftB, line2->line.end + shiftB, &k) == 0) {
    return -1;
  }
  if (!Finite(k)) return -1;
  *center = k;
  Put(&contacts[0], k - shiftA, 0);
  Put(&contacts[1], k - shiftB, 0);
  return 0;
}

// A line of direction (cos a, sin a) touches the circle at center -+ r*(-sin a, cos a).
int32_t ORVAPI OrvAriTanLinAngArc(double degrees, const FigureRecord* arc, const Point2* hint,
                                  Point2* tangentPoint) {
  if (sim::EnterCall("OrvAriTanLinAngArc", [&] { return Text(degrees) + " " + ArcText(arc) + " " +
                                               (hint ? Text(*hint) : "null"); })) {
    return -1;
  }
  if (!std::isfinite(degrees) || !UsableArc(arc) || !hint || !Finite(*hint) || !tangentPoint) return -1;
  const double a = degrees * std::numbers::pi / 180.0;
  const Point2 n{-std::sin(a), std::cos(a)};
  const Point2 p1 = arc->arc.center + arc->arc.radius * n;
  const Point2 p2 = arc->arc.center - arc->arc.radius * n;
  // On a tie, the one to the left of the line's direction.
  *tangentPoint = Distance(p2, *hint) < Distance(p1, *hint) ? p2 : p1;
  return 0;
}

int32_t ORVAPI OrvAriIochkPnt(const FigureRecord* records, int32_t count, const Point2* point) {
  if (sim::EnterCall("OrvAriIochkPnt",
                     [&] { return std::to_string(count) + " records " + (point ? Text(*point) : "null"); })) {
    return -1;
  }
  if (!records || count < 1 || !point || !Finite(*point)) return -1;
  std::vector<FigureRecord> chain(records, records + count);
  for (const FigureRecord& r : chain) {
    if (!UsableChainRecord(r)) return -1;
  }
  for (size_t i = 0; i < chain.size(); ++i) {
    const FigureRecord& nextRecord = chain[(i + 1) % chain.size()];
    if (!Near(EndOf(chain[i]), StartOf(nextRecord))) return -1;
  }
  return ClassifyPoint(chain, *point);
}

}  // extern "C"
