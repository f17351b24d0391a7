#include "batch/tool_reach.h"

#include <algorithm>
#include <cmath>

#include "batch/piece_distance.h"
#include "batch/piece_geometry.h"

namespace batch {
namespace {

// A line through a and b, or a circle: where a center at the clearance from a piece can lie.
struct CenterCurve {
  bool circle = false;
  Vec a, b;       // line
  Vec center;     // circle
  double radius = 0;
};

void AddCenterCurves(const Piece& piece, double clearance, std::vector<CenterCurve>* curves) {
  auto circle = [&](Vec c, double radius) {
    if (radius > 0) curves->push_back({true, {}, {}, c, radius});
  };
  if (piece.kind == PieceKind::Opaque) {
    for (size_t i = 1; i < piece.points.size(); ++i) {
      Piece line;
      line.start = piece.points[i - 1];
      line.end = piece.points[i];
      AddCenterCurves(line, clearance, curves);
    }
    return;
  }
  circle(piece.start, clearance);
  circle(piece.end, clearance);
  if (piece.kind == PieceKind::Arc) {
    circle(piece.center, piece.radius + clearance);
    circle(piece.center, std::fabs(piece.radius - clearance));
    return;
  }
  const Vec d = Unit(piece.end - piece.start);
  if (Norm(d) == 0) return;
  const Vec n{-d.y * clearance, d.x * clearance};
  curves->push_back({false, piece.start + n, piece.end + n, {}, 0});
  curves->push_back({false, piece.start - n, piece.end - n, {}, 0});
}

// The curve's points where the distance to q is stationary: a line's foot, a circle's nearest
// and farthest points (a circle around q: none).
TwoPoints Feet(const CenterCurve& curve, Vec q) {
  if (curve.circle) {
    const Vec away = q - curve.center;
    const double n = Norm(away);
    if (n == 0) return {};
    return {{curve.center + away * (curve.radius / n), curve.center - away * (curve.radius / n)}, 2};
  }
  const Vec d = Unit(curve.b - curve.a);
  return {{curve.a + d * Dot(q - curve.a, d), {}}, 1};
}

// The curve's lowest and highest points (a line: none, or all of it).
TwoPoints Extremes(const CenterCurve& curve) {
  if (!curve.circle) return {};
  return {{Vec{curve.center.x, curve.center.y - curve.radius}, Vec{curve.center.x, curve.center.y + curve.radius}}, 2};
}

TwoPoints Crossings(const CenterCurve& p, const CenterCurve& q, double slack) {
  if (p.circle && q.circle) return CircleCircle(p.center, p.radius, q.center, q.radius, slack);
  if (p.circle) return LineCircle(q.a, q.b, p.center, p.radius, slack);
  if (q.circle) return LineCircle(p.a, p.b, q.center, q.radius, slack);
  const Vec d1 = p.b - p.a, d2 = q.b - q.a;
  const double det = Cross(d1, d2);
  if (std::fabs(det) <= 1e-15 * Norm(d1) * Norm(d2)) return {};
  return {{p.a + d1 * (Cross(q.a - p.a, d2) / det), {}}, 1};
}

// Whether the curve has points within `reach` of q.
bool Comes(const CenterCurve& curve, Vec q, double reach) {
  if (curve.circle) {
    const double d = CheckDistance(q, curve.center);
    return d <= curve.radius + reach && d >= curve.radius - reach;
  }
  const Vec d = Unit(curve.b - curve.a);
  return std::fabs(Cross(d, q - curve.a)) <= reach;
}

// Clear of every piece by the clearance less the slack; the last piece that failed is asked
// first next time, since neighbouring candidates fail on the same piece.
class ClearTest {
 public:
  ClearTest(const std::vector<Piece>& pieces, double clearance) : pieces_(pieces), clearance_(clearance) {}
  bool operator()(Vec c) {
    if (!pieces_.empty() && PointDistance(c, pieces_[last_]) < clearance_) return false;
    for (size_t i = 0; i < pieces_.size(); ++i) {
      if (PointDistance(c, pieces_[i]) < clearance_) {
        last_ = i;
        return false;
      }
    }
    return true;
  }

 private:
  const std::vector<Piece>& pieces_;
  double clearance_;
  size_t last_ = 0;
};

// The free test looks just off the center: an exact center may lie on a line that bounds the
// free test's own polygon without being material (the chord across a relief).
Vec Nudged(Vec c, double r) { return c + Vec{0.6123, 0.7907} * (1e-6 * r); }

}  // namespace

std::optional<Vec> ReachingCenter(Vec V, const ToolClearance& tool, const std::vector<Piece>& obstacles,
                                  const std::function<bool(Vec)>& free) {
  const double r = tool.radius;
  // The candidates come from curves at half the slack and a rim a hair inside r, so that they
  // pass the test at the full slack and r despite rounding.
  const double built = r - tool.slack / 2;
  const double rim = r * (1 - 1e-9);
  std::vector<Piece> near;
  near.reserve(obstacles.size());
  for (const Piece& p : obstacles) {
    if (PointDistance(V, p) < 2 * r) near.push_back(p);
  }
  std::vector<CenterCurve> curves;
  curves.reserve(4 * near.size() + 1);  // a line's or an arc's four (an opaque piece's may be more)
  for (const Piece& p : near) AddCenterCurves(p, built, &curves);
  curves.erase(std::remove_if(curves.begin(), curves.end(), [&](const CenterCurve& c) { return !Comes(c, V, r); }),
               curves.end());
  curves.push_back({true, {}, {}, V, rim});
  ClearTest clear(near, r - tool.slack);
  auto holds = [&](Vec c) { return CheckDistance(c, V) <= r && clear(c) && free(Nudged(c, r)); };
  for (const CenterCurve& curve : curves) {
    for (const Vec& c : Feet(curve, V)) {
      if (holds(c)) return c;
    }
  }
  const double slack = 1e-9 * r;
  for (size_t i = 0; i < curves.size(); ++i) {
    for (size_t j = i + 1; j < curves.size(); ++j) {
      for (const Vec& c : Crossings(curves[i], curves[j], slack)) {
        if (holds(c)) return c;
      }
    }
  }
  return std::nullopt;
}

std::optional<Vec> FittingCenter(const std::vector<Piece>& boundary, const ToolClearance& tool,
                                 const std::vector<Vec>& hints, const std::function<bool(Vec)>& inside) {
  const double r = tool.radius;
  const double built = r - tool.slack / 2;
  ClearTest clear(boundary, r - tool.slack);
  auto holds = [&](Vec c) { return clear(c) && inside(Nudged(c, r)); };
  for (const Vec& c : hints) {
    if (holds(c)) return c;
  }
  // Each piece's curves, and pairs only of pieces close enough for their curves to meet.
  std::vector<std::vector<CenterCurve>> curves(boundary.size());
  std::vector<Vec> lo(boundary.size()), hi(boundary.size());
  for (size_t i = 0; i < boundary.size(); ++i) {
    AddCenterCurves(boundary[i], built, &curves[i]);
    std::vector<Vec> points = boundary[i].kind == PieceKind::Opaque ? boundary[i].points
                                                                    : std::vector<Vec>{boundary[i].start, boundary[i].end};
    if (boundary[i].kind == PieceKind::Arc) {
      const double R = boundary[i].radius;
      points.push_back(boundary[i].center - Vec{R, R});
      points.push_back(boundary[i].center + Vec{R, R});
    }
    lo[i] = hi[i] = points.front();
    for (const Vec& p : points) {
      lo[i] = {std::min(lo[i].x, p.x), std::min(lo[i].y, p.y)};
      hi[i] = {std::max(hi[i].x, p.x), std::max(hi[i].y, p.y)};
    }
    for (const CenterCurve& curve : curves[i]) {
      for (const Vec& c : Extremes(curve)) {
        if (holds(c)) return c;
      }
    }
  }
  const double slack = 1e-9 * r;
  for (size_t i = 0; i < boundary.size(); ++i) {
    for (size_t j = i; j < boundary.size(); ++j) {
      const double gap = std::max({lo[j].x - hi[i].x, lo[i].x - hi[j].x, lo[j].y - hi[i].y, lo[i].y - hi[j].y});
      if (gap > 2 * r) continue;
      for (size_t a = 0; a < curves[i].size(); ++a) {
        for (size_t b = (i == j ? a + 1 : 0); b < curves[j].size(); ++b) {
          for (const Vec& c : Crossings(curves[i][a], curves[j][b], slack)) {
            if (holds(c)) return c;
          }
        }
      }
    }
  }
  return std::nullopt;
}

}  // namespace batch
