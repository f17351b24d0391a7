// The simple-outline test of the soundness check. Pairs are found by a sweep over bounding
// boxes; each pair is judged by exact intersections of lines and true circles, with the host
// tolerance only for "on the element".
#include "sim/self_intersection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "sim/geom.h"
#include "sim/state.h"

namespace sim {
namespace {

using geom::operator+;
using geom::operator-;
using geom::operator*;

// A point within this of a common end counts as that end: near a tangent junction the two
// elements part more slowly than the rounding of the intersection formulas.
constexpr double kEndRadius = 4.0 * kTolerance;

struct Piece {
  FigureRecord record;  // kind 1 (opaque kinds and chamfers as their chord) or 3
  bool arc = false;
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
};

void Grow(Piece& p, Point2 q) {
  p.minX = std::min(p.minX, q.x);
  p.maxX = std::max(p.maxX, q.x);
  p.minY = std::min(p.minY, q.y);
  p.maxY = std::max(p.maxY, q.y);
}

Piece MakePiece(const FigureRecord& r) {
  Piece p;
  p.arc = geom::IsArcLike(r);
  if (p.arc) {
    p.record = r;
    p.record.kind = kKindArc;
  } else {
    p.record = FigureRecord{};
    p.record.kind = kKindLine;
    p.record.line.start = geom::StartOf(r);
    p.record.line.end = geom::EndOf(r);
  }
  const Point2 a = geom::StartOf(p.record);
  p.minX = p.maxX = a.x;
  p.minY = p.maxY = a.y;
  Grow(p, geom::EndOf(p.record));
  if (p.arc) {
    for (int k = 0; k < 4; ++k) {
      const double angle = k * std::numbers::pi / 2.0;
      if (geom::AngleOnArcSpan(p.record, angle)) Grow(p, geom::ArcPoint(p.record, angle));
    }
  }
  p.minX -= kTolerance;
  p.minY -= kTolerance;
  p.maxX += kTolerance;
  p.maxY += kTolerance;
  return p;
}

bool On(const Piece& p, Point2 q) { return geom::DistanceToElement(p.record, q) <= kTolerance; }

bool SameCarrier(const Piece& a, const Piece& b) {
  if (a.arc != b.arc) return false;
  if (a.arc) {
    return geom::Near(a.record.arc.center, b.record.arc.center) && geom::Near(a.record.arc.radius, b.record.arc.radius);
  }
  const Point2 a0 = geom::StartOf(a.record), a1 = geom::EndOf(a.record);
  const Point2 u = geom::Unit(a1 - a0);
  const auto off = [&](Point2 q) { return std::fabs(geom::Cross(u, q - a0)); };
  return off(geom::StartOf(b.record)) <= kTolerance && off(geom::EndOf(b.record)) <= kTolerance;
}

struct Judge {
  const Piece& a;
  const Piece& b;
  std::vector<Point2> ends;  // the common ends the pair may share
  std::optional<Point2> found;
  const char* how = "";

  bool AtEnd(Point2 q) const {
    return std::any_of(ends.begin(), ends.end(), [&](Point2 e) { return geom::Distance(e, q) <= kEndRadius; });
  }
  void Offer(Point2 q, const char* kind) {
    if (found || AtEnd(q) || !On(a, q) || !On(b, q)) return;
    found = q;
    how = SameCarrier(a, b) ? "overlap" : kind;
  }
};

// The points where the carriers (line, circle) of two pieces meet; for pieces that already
// share the end v the other point is worked out from v, which keeps a tangent junction tangent.
void OfferCrossings(Judge& j, const std::optional<Point2>& v) {
  const Piece& a = j.a;
  const Piece& b = j.b;
  if (!a.arc && !b.arc) {
    if (v) return;  // two distinct lines through v meet only there
    Point2 q;
    if (geom::IntersectLines(geom::StartOf(a.record), geom::EndOf(a.record), geom::StartOf(b.record),
                             geom::EndOf(b.record), &q)) {
      j.Offer(q, "cross");
    }
    return;
  }
  if (a.arc != b.arc) {
    const Piece& line = a.arc ? b : a;
    const Piece& arc = a.arc ? a : b;
    const Point2 l0 = geom::StartOf(line.record), l1 = geom::EndOf(line.record);
    if (v) {
      // v + t*u on the circle |p - c| = r with |v - c| = r: t = -2 u.(v - c).
      const Point2 u = geom::Unit(l1 - l0);
      const double t = -2.0 * geom::Dot(u, *v - arc.record.arc.center);
      j.Offer(*v + t * u, "cross");
      return;
    }
    Point2 q[2];
    const int n = geom::IntersectLineCircle(l0, l1, arc.record.arc.center, arc.record.arc.radius, q);
    for (int i = 0; i < n; ++i) j.Offer(q[i], n == 1 ? "touch" : "cross");
    return;
  }
  const Point2 c1 = a.record.arc.center, c2 = b.record.arc.center;
  if (v) {
    if (geom::Distance(c1, c2) < kTolerance) return;  // one circle: its overlaps show at the ends
    // The other common point of two circles through v is v mirrored in the line of centers.
    const Point2 u = geom::Unit(c2 - c1);
    const Point2 foot = c1 + geom::Dot(*v - c1, u) * u;
    j.Offer(2.0 * foot - *v, "cross");
    return;
  }
  Point2 q[2];
  const int n = geom::IntersectCircles(c1, a.record.arc.radius, c2, b.record.arc.radius, q);
  for (int i = 0; i < n; ++i) j.Offer(q[i], n == 1 ? "touch" : "cross");
}

std::optional<SelfContact> JudgePair(const std::vector<Piece>& pieces, size_t i, size_t k) {
  const Piece& a = pieces[i];
  const Piece& b = pieces[k];
  Judge j{a, b, {}, std::nullopt, ""};
  const size_t n = pieces.size();
  std::optional<Point2> v;
  const Point2 aStart = geom::StartOf(a.record), aEnd = geom::EndOf(a.record);
  const Point2 bStart = geom::StartOf(b.record), bEnd = geom::EndOf(b.record);
  // Neighbours by position share the end that joins them; the ends of a chain meet when it is
  // closed, or when an open one happens to come back to its start.
  if (k == i + 1 && geom::Near(aEnd, bStart)) j.ends.push_back(*(v = aEnd));
  if (i == 0 && k == n - 1 && geom::Near(bEnd, aStart)) {
    j.ends.push_back(aStart);
    if (!v) v = aStart;
  }
  for (Point2 q : {aStart, aEnd}) j.Offer(q, "touch");
  for (Point2 q : {bStart, bEnd}) j.Offer(q, "touch");
  OfferCrossings(j, v);
  if (!j.found && a.arc && b.arc && SameCarrier(a, b)) {
    // One circle: two spans that share no end but overlap show a middle on the other.
    j.Offer(geom::ArcMiddle(a.record), "overlap");
    j.Offer(geom::ArcMiddle(b.record), "overlap");
  }
  if (!j.found) return std::nullopt;
  return SelfContact{i, k, *j.found, j.how};
}

}  // namespace

std::optional<SelfContact> FindSelfContact(const std::vector<FigureRecord>& visible) {
  const size_t n = visible.size();
  if (n < 2) return std::nullopt;
  std::vector<Piece> pieces;
  pieces.reserve(n);
  for (const FigureRecord& r : visible) pieces.push_back(MakePiece(r));
  std::vector<size_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t x, size_t y) { return pieces[x].minX < pieces[y].minX; });
  std::optional<SelfContact> first;
  for (size_t oi = 0; oi < n; ++oi) {
    const Piece& p = pieces[order[oi]];
    for (size_t oj = oi + 1; oj < n && pieces[order[oj]].minX <= p.maxX; ++oj) {
      const Piece& q = pieces[order[oj]];
      if (q.minY > p.maxY || q.maxY < p.minY) continue;
      const size_t i = std::min(order[oi], order[oj]), k = std::max(order[oi], order[oj]);
      const auto contact = JudgePair(pieces, i, k);
      // The lowest pair by position, so that the report does not depend on the sweep's order.
      if (contact && (!first || std::make_pair(i, k) < std::make_pair(first->first, first->second))) first = contact;
    }
  }
  return first;
}

}  // namespace sim
