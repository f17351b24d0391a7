// Contacts between the records of outlines. Each pair is judged at a few candidate points: the
// records' ends, where their carriers (line or circle) meet, and on one circle the middles of
// the spans; a candidate on both records, away from the ends they may share, is a contact.
#include "geometry/outline_simplicity.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geometry/plane.h"

namespace {

// The host's tolerance; a point this close to an element is on it.
constexpr double kOn = kEpsilon;
// A point this close to a common end is that end: near a tangent junction two elements part
// more slowly than the rounding of the intersection formulas.
constexpr double kAtEnd = 4e-6;
constexpr double kFullTurn = 2.0 * std::numbers::pi;

using vector2::operator+;
using vector2::operator-;
using vector2::operator*;
using vector2::Cross;
using vector2::Norm;

// One record as a straight run or a circular span.
struct Curve {
  bool arc = false;
  Point2 from{}, to{};
  Point2 center{};
  double radius = 0.0;
  double startAngle = 0.0;  // arcs: the span runs counter-clockwise from here by sweep
  double sweep = 0.0;
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
};

double Wrapped(double angle) {
  double a = std::fmod(angle, kFullTurn);
  if (a < 0) a += kFullTurn;
  return a;
}

double AngleAt(Point2 center, Point2 p) { return std::atan2(p.y - center.y, p.x - center.x); }

// Whether the direction `angle` lies on the arc's span, with the tolerance as arc length.
bool OnSpan(const Curve& c, double angle) {
  const double slack = kOn / std::max(c.radius, kOn);
  const double t = Wrapped(angle - c.startAngle);
  return t <= c.sweep + slack || t >= kFullTurn - slack;
}

Curve MakeCurve(const FigureRecord& r) {
  Curve c;
  const bool lineLayout = r.kind == kKindLine || r.kind == kKindChamfer;
  c.arc = r.kind == kKindArc || r.kind == kKindRoundCorner;
  c.from = lineLayout ? r.line.start : r.arc.start;
  c.to = lineLayout ? r.line.end : r.arc.end;
  c.minX = std::min(c.from.x, c.to.x);
  c.maxX = std::max(c.from.x, c.to.x);
  c.minY = std::min(c.from.y, c.to.y);
  c.maxY = std::max(c.from.y, c.to.y);
  if (c.arc) {
    c.center = r.arc.center;
    c.radius = r.arc.radius;
    // A clockwise arc is the counter-clockwise span from its end to its start.
    const bool clockwise = r.arc.direction == kArcClockwise;
    const Point2 low = clockwise ? c.to : c.from;
    const Point2 high = clockwise ? c.from : c.to;
    c.startAngle = AngleAt(c.center, low);
    c.sweep = SamePoint(low, high) ? kFullTurn : Wrapped(AngleAt(c.center, high) - c.startAngle);
    if (c.sweep == 0.0) c.sweep = kFullTurn;
    const Point2 axes[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (int k = 0; k < 4; ++k) {
      if (!OnSpan(c, k * std::numbers::pi / 2)) continue;
      const Point2 p = c.center + axes[k] * c.radius;
      c.minX = std::min(c.minX, p.x);
      c.maxX = std::max(c.maxX, p.x);
      c.minY = std::min(c.minY, p.y);
      c.maxY = std::max(c.maxY, p.y);
    }
  }
  return c;
}

bool BoxesMeet(const Curve& a, const Curve& b) {
  return a.minX <= b.maxX + 2 * kOn && b.minX <= a.maxX + 2 * kOn && a.minY <= b.maxY + 2 * kOn &&
         b.minY <= a.maxY + 2 * kOn;
}

double DistanceTo(const Curve& c, Point2 p) {
  if (c.arc) {
    if (OnSpan(c, AngleAt(c.center, p))) return std::fabs(Distance(c.center, p) - c.radius);
    return std::min(Distance(c.from, p), Distance(c.to, p));
  }
  const Point2 d = c.to - c.from;
  const double length2 = Dot(d, d);
  const double t = length2 > 0 ? std::clamp(Dot(p - c.from, d) / length2, 0.0, 1.0) : 0.0;
  return Distance(c.from + d * t, p);
}

bool OneCarrier(const Curve& a, const Curve& b) {
  if (a.arc != b.arc) return false;
  if (a.arc) return SamePoint(a.center, b.center) && std::fabs(a.radius - b.radius) < kOn;
  const Point2 d = a.to - a.from;
  const double length = Norm(d);
  if (length == 0.0) return false;
  auto off = [&](Point2 p) { return std::fabs(Cross(d, p - a.from)) / length; };
  return off(b.from) <= kOn && off(b.to) <= kOn;
}

// Where the carriers meet. With a common end v the second meeting point is worked out from v
// (a line through v meets the circle again at v + t*u, t = -2 u.(v - c); two circles through v
// meet again at v mirrored in the line of their centers), so that a tangent junction stays one.
std::vector<Point2> CarrierMeetings(const Curve& a, const Curve& b, const std::optional<Point2>& v) {
  std::vector<Point2> out;
  if (!a.arc && !b.arc) {
    if (v) return out;
    const Point2 da = a.to - a.from, db = b.to - b.from;
    const double den = Cross(da, db);
    if (std::fabs(den) <= 1e-12 * Norm(da) * Norm(db)) return out;
    out.push_back(a.from + da * (Cross(b.from - a.from, db) / den));
    return out;
  }
  if (a.arc != b.arc) {
    const Curve& line = a.arc ? b : a;
    const Curve& circle = a.arc ? a : b;
    const Point2 d = line.to - line.from;
    const double length = Norm(d);
    if (length == 0.0) return out;
    const Point2 u = d * (1.0 / length);
    if (v) {
      out.push_back(*v + u * (-2.0 * Dot(u, *v - circle.center)));
      return out;
    }
    const double along = Dot(circle.center - line.from, u);
    const Point2 foot = line.from + u * along;
    const double h = Distance(foot, circle.center);
    if (h > circle.radius + kOn) return out;
    const double half = std::sqrt(std::max(0.0, (circle.radius - h) * (circle.radius + h)));
    out.push_back(foot - u * half);
    out.push_back(foot + u * half);
    return out;
  }
  const Point2 between = b.center - a.center;
  const double d = Norm(between);
  if (d < kOn) return out;  // one circle (its overlaps show at the ends and middles) or none
  const Point2 u = between * (1.0 / d);
  if (v) {
    const Point2 foot = a.center + u * Dot(*v - a.center, u);
    out.push_back(foot * 2.0 - *v);
    return out;
  }
  if (d > a.radius + b.radius + kOn || d < std::fabs(a.radius - b.radius) - kOn) return out;
  const double along = (d * d + a.radius * a.radius - b.radius * b.radius) / (2.0 * d);
  const double half = std::sqrt(std::max(0.0, a.radius * a.radius - along * along));
  const Point2 mid = a.center + u * along;
  const Point2 side{-u.y, u.x};
  out.push_back(mid + side * half);
  out.push_back(mid - side * half);
  return out;
}

Point2 SpanMiddle(const Curve& c) {
  const double angle = c.startAngle + c.sweep / 2;
  return {c.center.x + c.radius * std::cos(angle), c.center.y + c.radius * std::sin(angle)};
}

// The first point the two curves share away from their common ends, if any.
std::optional<Point2> SharedPoint(const Curve& a, const Curve& b, const std::vector<Point2>& ends) {
  if (!BoxesMeet(a, b)) return std::nullopt;
  const std::optional<Point2> v = ends.empty() ? std::nullopt : std::optional<Point2>(ends.front());
  std::vector<Point2> candidates = {a.from, a.to, b.from, b.to};
  for (Point2 p : CarrierMeetings(a, b, v)) candidates.push_back(p);
  if (a.arc && b.arc && OneCarrier(a, b)) {
    candidates.push_back(SpanMiddle(a));
    candidates.push_back(SpanMiddle(b));
  }
  for (Point2 p : candidates) {
    const bool atEnd = std::any_of(ends.begin(), ends.end(), [&](Point2 e) { return Distance(e, p) <= kAtEnd; });
    if (!atEnd && DistanceTo(a, p) <= kOn && DistanceTo(b, p) <= kOn) return p;
  }
  return std::nullopt;
}

// The common ends of the records at positions i < k of one outline of n records.
std::vector<Point2> CommonEnds(const std::vector<Curve>& curves, size_t i, size_t k) {
  std::vector<Point2> ends;
  if (k == i + 1 && SamePoint(curves[i].to, curves[k].from)) ends.push_back(curves[i].to);
  if (i == 0 && k + 1 == curves.size() && SamePoint(curves[k].to, curves[i].from)) ends.push_back(curves[i].from);
  return ends;
}

std::vector<Curve> Curves(const std::vector<FigureRecord>& records) {
  std::vector<Curve> curves;
  curves.reserve(records.size());
  for (const FigureRecord& r : records) curves.push_back(MakeCurve(r));
  return curves;
}

// The first contact of a pair (i, k) with i below `judgedBelow`, in position order.
std::optional<OutlineContact> FirstContact(const std::vector<Curve>& curves, size_t judgedBelow) {
  for (size_t i = 0; i < std::min(judgedBelow, curves.size()); ++i) {
    for (size_t k = i + 1; k < curves.size(); ++k) {
      if (const auto p = SharedPoint(curves[i], curves[k], CommonEnds(curves, i, k))) return OutlineContact{i, k, *p};
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<OutlineContact> FindOutlineContact(const std::vector<FigureRecord>& records) {
  return FirstContact(Curves(records), records.size());
}

bool OutlineStaysSimple(const std::vector<FigureRecord>& records) { return !FindOutlineContact(records); }

bool PlannedRecordsKeepClear(const std::vector<FigureRecord>& planned, const std::vector<FigureRecord>& rest,
                             const std::vector<std::vector<FigureRecord>>& others) {
  // Records of the rest whose loose box (an arc's whole circle) misses every planned record's box
  // cannot touch them, so only the rest's two ends and the records near the plan are judged.
  Curve reach = planned.empty() ? Curve{} : MakeCurve(planned.front());
  for (const FigureRecord& r : planned) {
    const Curve c = MakeCurve(r);
    reach.minX = std::min(reach.minX, c.minX);
    reach.maxX = std::max(reach.maxX, c.maxX);
    reach.minY = std::min(reach.minY, c.minY);
    reach.maxY = std::max(reach.maxY, c.maxY);
  }
  const auto near = [&](const FigureRecord& r) {
    Curve box;
    if (r.kind == kKindArc || r.kind == kKindRoundCorner) {
      box.minX = r.arc.center.x - r.arc.radius;
      box.maxX = r.arc.center.x + r.arc.radius;
      box.minY = r.arc.center.y - r.arc.radius;
      box.maxY = r.arc.center.y + r.arc.radius;
    } else {
      const bool lineLayout = r.kind == kKindLine || r.kind == kKindChamfer;
      const Point2 a = lineLayout ? r.line.start : r.arc.start;
      const Point2 b = lineLayout ? r.line.end : r.arc.end;
      box.minX = std::min(a.x, b.x);
      box.maxX = std::max(a.x, b.x);
      box.minY = std::min(a.y, b.y);
      box.maxY = std::max(a.y, b.y);
    }
    return BoxesMeet(box, reach);
  };
  std::vector<FigureRecord> ring = planned;
  ring.reserve(planned.size() + rest.size());
  for (size_t k = 0; k < rest.size(); ++k) {
    if (k == 0 || k + 1 == rest.size() || near(rest[k])) ring.push_back(rest[k]);
  }
  const std::vector<Curve> curves = Curves(ring);
  if (FirstContact(curves, planned.size())) return false;
  for (const std::vector<FigureRecord>& other : others) {
    for (const Curve& o : Curves(other)) {
      for (size_t i = 0; i < planned.size(); ++i) {
        if (SharedPoint(curves[i], o, {})) return false;
      }
    }
  }
  return true;
}
