#include "batch/piece_distance.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "batch/piece_geometry.h"

namespace batch {
namespace {

constexpr double kPi = 3.14159265358979323846;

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
  return std::min({PointPieceDistance(a, arc), PointPieceDistance(b, arc), PointPieceDistance(foot, arc),
                   PointSegmentDistance(arc.start, a, b), PointSegmentDistance(arc.end, a, b)});
}

double ArcArcDistance(const Piece& p, const Piece& q) {
  for (const Vec& x : CircleCircle(p.center, p.radius, q.center, q.radius, 0)) {
    if (WithinSweep(p, x) && WithinSweep(q, x)) return 0;
  }
  double best = std::min({PointPieceDistance(p.start, q), PointPieceDistance(p.end, q), PointPieceDistance(q.start, p),
                          PointPieceDistance(q.end, p)});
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
        if (WithinSweep(q, y)) best = std::min(best, Distance(x, y));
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
  const double sign = arc.ccw ? 1.0 : -1.0;
  double delta = sign * (std::atan2(q.y - arc.center.y, q.x - arc.center.x) -
                         std::atan2(arc.start.y - arc.center.y, arc.start.x - arc.center.x));
  while (delta < 0) delta += 2 * kPi;
  while (delta >= 2 * kPi) delta -= 2 * kPi;
  return delta <= std::fabs(Sweep(arc));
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
  double best = std::max(Distance(q, piece.start), Distance(q, piece.end));
  if (piece.kind == PieceKind::Arc) {
    const Vec away = piece.center - q;
    const double n = Norm(away);
    const Vec far = n > 0 ? piece.center + away * (piece.radius / n) : piece.start;
    if (WithinSweep(piece, far)) best = std::max(best, Distance(q, far));
  } else if (piece.kind == PieceKind::Opaque) {
    for (const Vec& p : piece.points) best = std::max(best, Distance(q, p));
  }
  return best;
}

std::vector<Vec> LineCircle(Vec a, Vec b, Vec center, double radius, double slack) {
  const Vec d = Unit(b - a);
  if (Norm(d) == 0) return {};
  const double t = Dot(center - a, d);
  const Vec foot = a + d * t;
  const double h = Distance(foot, center);
  if (h > radius + slack) return {};
  if (h >= radius) return {foot + (h > 0 ? (foot - center) * (radius / h - 1) : Vec{})};
  const double s = std::sqrt(radius * radius - h * h);
  return {foot - d * s, foot + d * s};
}

std::vector<Vec> CircleCircle(Vec c1, double r1, Vec c2, double r2, double slack) {
  const Vec d = c2 - c1;
  const double n = Norm(d);
  if (n == 0) return {};
  if (n > r1 + r2 + slack || n < std::fabs(r1 - r2) - slack) return {};
  const Vec u = d * (1.0 / n);
  const double x = (n * n + r1 * r1 - r2 * r2) / (2 * n);
  const double h2 = r1 * r1 - x * x;
  if (h2 <= 0) return {c1 + u * x};
  const double h = std::sqrt(h2);
  const Vec v{-u.y, u.x};
  return {c1 + u * x + v * h, c1 + u * x - v * h};
}

}  // namespace batch
