#include "batch/piece_distance.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "batch/piece_geometry.h"

namespace batch {
namespace {

std::vector<Piece> AsLines(const Piece& piece) {
  std::vector<Piece> lines;
  for (size_t i = 1; i < piece.points.size(); ++i) {
    Piece line;
    line.start = piece.points[i - 1];
    line.end = piece.points[i];
    lines.push_back(line);
  }
  return lines;
}

bool OnSegment(Vec q, Vec a, Vec b) {
  const Vec ab = b - a;
  const double len2 = Dot(ab, ab);
  const double t = len2 > 0 ? Dot(q - a, ab) / len2 : 0;
  return t >= 0 && t <= 1;
}

double LineArcDistance(const Piece& line, const Piece& arc) {
  const Vec a = line.start, b = line.end;
  for (const Vec& p : LineCircle(a, b, arc.center, arc.radius, 0)) {
    if (OnSegment(p, a, b) && WithinSweep(arc, p)) return 0;
  }
  // The closest pair has an end point, or is radial to the circle at the foot of its center.
  const Vec ab = b - a;
  const double len2 = Dot(ab, ab);
  const double t = len2 > 0 ? std::clamp(Dot(arc.center - a, ab) / len2, 0.0, 1.0) : 0.0;
  const Vec foot = a + ab * t;
  return std::min({PointDistance(a, arc), PointDistance(b, arc), PointDistance(foot, arc),
                   PointSegmentDistance(arc.start, a, b), PointSegmentDistance(arc.end, a, b)});
}

double ArcArcDistance(const Piece& p, const Piece& q) {
  for (const Vec& x : CircleCircle(p.center, p.radius, q.center, q.radius, 0)) {
    if (WithinSweep(p, x) && WithinSweep(q, x)) return 0;
  }
  double best = std::min({PointDistance(p.start, q), PointDistance(p.end, q), PointDistance(q.start, p),
                          PointDistance(q.end, p)});
  // Two inner points closest to each other lie on the line through both centers.
  const Vec d = q.center - p.center;
  const double n = Norm(d);
  if (n > 0) {
    const Vec u = d * (1.0 / n);
    for (double sp : {1.0, -1.0}) {
      const Vec x = p.center + u * (sp * p.radius);
      if (!WithinSweep(p, x)) continue;
      for (double sq : {1.0, -1.0}) {
        const Vec y = q.center + u * (sq * q.radius);
        if (WithinSweep(q, y)) best = std::min(best, CheckDistance(x, y));
      }
    }
  } else {
    // Concentric: any direction that both sweeps hold.
    for (const Vec& x : {q.start, q.end}) {
      if (WithinSweep(p, x)) best = std::min(best, std::fabs(p.radius - q.radius));
    }
    for (const Vec& x : {p.start, p.end}) {
      if (WithinSweep(q, x)) best = std::min(best, std::fabs(p.radius - q.radius));
    }
  }
  return best;
}

}  // namespace

bool WithinSweep(const Piece& arc, Vec q) {
  // Angles from the start, in the arc's running sense, compared as pseudo-angles in [0, 4):
  // monotone in the angle, without a trigonometric call.
  const double sign = arc.ccw ? 1.0 : -1.0;
  const Vec s = arc.start - arc.center;
  auto from = [&](Vec v) {
    const double x = Dot(s, v), y = sign * Cross(s, v);
    const double ax = std::fabs(x), ay = std::fabs(y);
    if (ax + ay == 0) return 0.0;
    if (y >= 0) return x >= 0 ? y / (ax + ay) : 1 + ax / (ax + ay);
    return x < 0 ? 2 + ay / (ax + ay) : 3 + ax / (ax + ay);
  };
  const double end = from(arc.end - arc.center);
  if (end < 1e-12) return true;  // a whole circle
  return from(q - arc.center) <= end;
}

double PointDistance(Vec q, const Piece& piece) {
  if (piece.kind != PieceKind::Arc) return PointPieceDistance(q, piece);
  // The arc without a trigonometric call (the sweep test by pseudo-angles).
  if (WithinSweep(piece, q)) return std::fabs(CheckDistance(q, piece.center) - piece.radius);
  return std::min(CheckDistance(q, piece.start), CheckDistance(q, piece.end));
}

bool InsideLoop(const std::vector<Piece>& loop, Vec q) {
  // Crossings of the ray from q towards +x, every piece counted half-open in y (a point is
  // above when y > q.y), an arc split at its highest and lowest points into parts monotone in y,
  // each met by the ray at most once.
  bool inside = false;
  auto crossLine = [&](Vec a, Vec b) {
    if ((a.y > q.y) != (b.y > q.y) && q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  };
  for (size_t n = 0; n < loop.size(); ++n) {
    const Piece& p = loop[n];
    // Pieces built apart may meet a rounding off: the step to the next one closes the loop, or a
    // ray at the joint's height would miss a crossing and see the far side's as the only one.
    const Vec next = loop[(n + 1) % loop.size()].start;
    if (p.end.x != next.x || p.end.y != next.y) crossLine(p.end, next);
    if (p.kind == PieceKind::Line) {
      crossLine(p.start, p.end);
      continue;
    }
    if (p.kind == PieceKind::Opaque) {
      for (size_t i = 1; i < p.points.size(); ++i) crossLine(p.points[i - 1], p.points[i]);
      continue;
    }
    const Vec top{p.center.x, p.center.y + p.radius}, bottom{p.center.x, p.center.y - p.radius};
    Vec stops[4] = {p.start};
    int count = 1;
    const double apart = 1e-12 * p.radius;
    auto inner = [&](Vec x) { return WithinSweep(p, x) && CheckDistance(x, p.start) > apart && CheckDistance(x, p.end) > apart; };
    const bool hasTop = inner(top), hasBottom = inner(bottom);
    // Which of the two comes first along the arc: the top first when running clockwise from a
    // start on the right half, or counter-clockwise from the left half.
    if (hasTop && hasBottom) {
      const bool topFirst = (p.start.x >= p.center.x) == p.ccw;
      stops[count++] = topFirst ? top : bottom;
      stops[count++] = topFirst ? bottom : top;
    } else if (hasTop) {
      stops[count++] = top;
    } else if (hasBottom) {
      stops[count++] = bottom;
    }
    stops[count++] = p.end;
    for (int i = 1; i < count; ++i) {
      const Vec a = stops[i - 1], b = stops[i];
      if ((a.y > q.y) == (b.y > q.y)) continue;
      const double dy = q.y - p.center.y;
      const double h = std::sqrt(std::max(0.0, p.radius * p.radius - dy * dy));
      // The part's side of the center: its middle's, from the two ends (a half circle: the end
      // turned a quarter in the arc's sense).
      Vec middle = (a - p.center) + (b - p.center);
      if (CheckNorm(middle) < 1e-9 * p.radius) middle = p.ccw ? Vec{-(a - p.center).y, (a - p.center).x} : Vec{(a - p.center).y, -(a - p.center).x};
      const double x = middle.x >= 0 ? p.center.x + h : p.center.x - h;
      if (x > q.x) inside = !inside;
    }
  }
  return inside;
}

double PieceDistance(const Piece& a, const Piece& b) {
  if (a.kind == PieceKind::Opaque || b.kind == PieceKind::Opaque) {
    const std::vector<Piece> as = a.kind == PieceKind::Opaque ? AsLines(a) : std::vector<Piece>{a};
    const std::vector<Piece> bs = b.kind == PieceKind::Opaque ? AsLines(b) : std::vector<Piece>{b};
    double best = std::numeric_limits<double>::infinity();
    for (const Piece& x : as) {
      for (const Piece& y : bs) best = std::min(best, PieceDistance(x, y));
    }
    return best;
  }
  if (a.kind == PieceKind::Line && b.kind == PieceKind::Line) return SegmentDistance(a.start, a.end, b.start, b.end);
  if (a.kind == PieceKind::Line) return LineArcDistance(a, b);
  if (b.kind == PieceKind::Line) return LineArcDistance(b, a);
  return ArcArcDistance(a, b);
}

double FarthestDistance(Vec q, const Piece& piece) {
  double best = std::max(CheckDistance(q, piece.start), CheckDistance(q, piece.end));
  if (piece.kind == PieceKind::Arc) {
    const Vec away = piece.center - q;
    const double n = Norm(away);
    const Vec far = n > 0 ? piece.center + away * (piece.radius / n) : piece.start;
    if (WithinSweep(piece, far)) best = std::max(best, CheckDistance(q, far));
  } else if (piece.kind == PieceKind::Opaque) {
    for (const Vec& p : piece.points) best = std::max(best, CheckDistance(q, p));
  }
  return best;
}

TwoPoints LineCircle(Vec a, Vec b, Vec center, double radius, double slack) {
  const Vec d = Unit(b - a);
  if (Norm(d) == 0) return {};
  const double t = Dot(center - a, d);
  const Vec foot = a + d * t;
  const double h = Distance(foot, center);
  if (h > radius + slack) return {};
  if (h >= radius) return {{foot + (h > 0 ? (foot - center) * (radius / h - 1) : Vec{}), {}}, 1};
  const double s = std::sqrt(radius * radius - h * h);
  return {{foot - d * s, foot + d * s}, 2};
}

TwoPoints CircleCircle(Vec c1, double r1, Vec c2, double r2, double slack) {
  const Vec d = c2 - c1;
  const double n = Norm(d);
  if (n == 0) return {};
  if (n > r1 + r2 + slack || n < std::fabs(r1 - r2) - slack) return {};
  const Vec u = d * (1.0 / n);
  const double x = (n * n + r1 * r1 - r2 * r2) / (2 * n);
  const double h2 = r1 * r1 - x * x;
  if (h2 <= 0) return {{c1 + u * x, {}}, 1};
  const double h = std::sqrt(h2);
  const Vec v{-u.y, u.x};
  return {{c1 + u * x + v * h, c1 + u * x - v * h}, 2};
}

}  // namespace batch
