#include "batch/outline_crossings.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "batch/free_wedges.h"
#include "batch/piece_distance.h"
#include "batch/piece_geometry.h"
#include "batch/spatial_index.h"

namespace batch {
namespace {

double Angle(Vec v) { return std::atan2(v.y, v.x); }

// c and d on opposite sides of the line ab, each farther than the tolerance from it.
bool Straddles(Vec a, Vec b, Vec c, Vec d, double tolerance) {
  const Vec u = Unit(b - a);
  const double dc = Cross(u, c - a), dd = Cross(u, d - a);
  return (dc > tolerance && dd < -tolerance) || (dc < -tolerance && dd > tolerance);
}

bool PolylinesCross(const std::vector<Vec>& p, const std::vector<Vec>& q, double tolerance) {
  for (size_t i = 1; i < p.size(); ++i) {
    for (size_t j = 1; j < q.size(); ++j) {
      if (Straddles(p[i - 1], p[i], q[j - 1], q[j], tolerance) && Straddles(q[j - 1], q[j], p[i - 1], p[i], tolerance)) {
        return true;
      }
    }
  }
  return false;
}

// Where an outline, leaving V ahead from piece k or back from the piece before it, first gets
// farther than the tolerance from another boundary (`inBand` says which points are within it):
// that piece's far end, and how many pieces on from V it is. False when it never does. A side
// running off the other's line by less than the tolerance crosses nothing.
bool LeavesBand(const std::vector<Piece>& own, int k, bool ahead, const std::function<bool(Vec)>& inBand, Vec* far, int* step) {
  const int n = static_cast<int>(own.size());
  for (*step = 0; *step < n - 1; ++*step) {
    const Piece& piece = own[ahead ? (k + *step) % n : (k + n - 1 - *step) % n];
    *far = ahead ? piece.end : piece.start;
    if (!inBand(*far)) return true;
  }
  return false;
}

// The direction (radians) in which an outline leaves V toward its own boundary through V (the
// pieces `band`): the tangent at V, or the chord to where it first leaves the band.
double Leaving(const std::vector<Piece>& own, int k, bool ahead, Vec V, const std::vector<const Piece*>& band,
               double tolerance) {
  const int n = static_cast<int>(own.size());
  const Piece& first = own[ahead ? k : (k + n - 1) % n];
  const double tangent = ahead ? Angle(StartTangent(first)) : Angle(EndTangent(first) * -1.0);
  auto inBand = [&](Vec q) {
    return std::any_of(band.begin(), band.end(), [&](const Piece* p) { return PointPieceDistance(q, *p) <= tolerance; });
  };
  Vec far;
  int step = 0;
  if (!LeavesBand(own, k, ahead, inBand, &far, &step) || step == 0) return tangent;
  return Angle(far - V);
}

// Whether outline `own`, at its vertex k within the tolerance of outline `other`, passes from
// its outside to its inside there: where its sides first leave the other's band, one lies inside
// the other and one outside. (A tiny fillet or chamfer of the other's corner at V bends no side
// across it.)
bool CrossesThrough(const std::vector<Piece>& own, int k, const std::vector<Piece>& other, double tolerance) {
  auto inBand = [&](Vec q) {
    return std::any_of(other.begin(), other.end(), [&](const Piece& p) { return PointPieceDistance(q, p) <= tolerance; });
  };
  Vec back, ahead;
  int step = 0;
  if (!LeavesBand(own, k, false, inBand, &back, &step) || !LeavesBand(own, k, true, inBand, &ahead, &step)) return false;
  return InsideLoop(other, back) != InsideLoop(other, ahead);
}

}  // namespace

void MarkCrossings(std::vector<OutlineReport>& outlines, double tolerance, double sag) {
  std::vector<std::pair<int, int>> pieceOf;  // per index item: outline and piece
  std::vector<Vec> all;
  for (const OutlineReport& o : outlines) {
    for (const Piece& p : o.pieces) {
      all.push_back(p.start);
      all.push_back(p.end);
    }
  }
  if (all.empty()) return;
  const Box extents = BoxOf(all);
  SpatialIndex grid(std::max({(extents.max.x - extents.min.x) / 512, (extents.max.y - extents.min.y) / 512, 1e-9}));
  for (size_t o = 0; o < outlines.size(); ++o) {
    if (!outlines[o].closed || outlines[o].copyOf >= 0) continue;
    for (size_t i = 0; i < outlines[o].pieces.size(); ++i) {
      grid.Add(Polyline(outlines[o].pieces[i], sag), static_cast<int>(pieceOf.size()));
      pieceOf.push_back({static_cast<int>(o), static_cast<int>(i)});
    }
  }
  std::set<int> selfCrossing;
  std::set<std::pair<int, int>> crossing;
  std::vector<int> near;
  for (size_t item = 0; item < pieceOf.size(); ++item) {
    const auto [o, i] = pieceOf[item];
    const std::vector<Vec>& line = grid.PieceOf(static_cast<int>(item)).points;
    grid.Near(Grown(BoxOf(line), tolerance), &near);
    for (int other : near) {
      if (other <= static_cast<int>(item)) continue;
      const auto [p, j] = pieceOf[other];
      if (p == o && j == i) continue;
      if (p == o && selfCrossing.count(o)) continue;
      if (p != o && crossing.count({o, p})) continue;
      if (!PolylinesCross(line, grid.PieceOf(other).points, tolerance)) continue;
      if (p == o) selfCrossing.insert(o);
      else crossing.insert({o, p});
    }
  }
  // Crossings through a vertex: the outline's two sides there lie on either side of the other
  // boundary through that point.
  for (size_t o = 0; o < outlines.size(); ++o) {
    const std::vector<Piece>& own = outlines[o].pieces;
    const int n = static_cast<int>(own.size());
    if (!outlines[o].closed || outlines[o].copyOf >= 0 || n < 2) continue;
    for (int k = 0; k < n; ++k) {
      const Vec V = own[k].start;
      grid.Near(Grown(Box{V, V}, tolerance), &near);
      for (int item : near) {
        const auto [p, j] = pieceOf[item];
        if (p == static_cast<int>(o) && (j == k || j == (k + n - 1) % n || selfCrossing.count(p))) continue;
        if (p != static_cast<int>(o) && crossing.count({std::min<int>(o, p), std::max<int>(o, p)})) continue;
        const std::vector<Piece>& other = outlines[p].pieces;
        const int m = static_cast<int>(other.size());
        Vec tin, tout;
        if (!JunctionAt(V, other[(j + m - 1) % m], other[j], other[(j + 1) % m], tolerance, &tin, &tout)) continue;
        if (p == static_cast<int>(o) && (Distance(V, other[j].start) <= tolerance || Distance(V, other[j].end) <= tolerance) &&
            (j == (k + 1) % n || j == (k + n - 2) % n)) {
          continue;  // the neighbouring junctions of a tiny piece
        }
        if (p != static_cast<int>(o)) {
          if (!CrossesThrough(own, k, other, tolerance)) continue;
        } else {
          std::vector<const Piece*> band{&other[j]};
          if (Distance(V, other[j].start) <= tolerance) band.push_back(&other[(j + m - 1) % m]);
          if (Distance(V, other[j].end) <= tolerance) band.push_back(&other[(j + 1) % m]);
          if (!Separates(FreeWedge(tin, tout, 1.0), Leaving(own, k, false, V, band, tolerance),
                         Leaving(own, k, true, V, band, tolerance))) {
            continue;
          }
        }
        if (p == static_cast<int>(o)) selfCrossing.insert(p);
        else crossing.insert({std::min<int>(o, p), std::max<int>(o, p)});
      }
    }
  }
  for (int o : selfCrossing) {
    outlines[o].issueCode = "self-crossing";
    outlines[o].issue = "the outline crosses itself; nothing is relieved on it";
  }
  for (const auto& [a, b] : crossing) {
    for (const auto& [o, other] : {std::pair{a, b}, std::pair{b, a}}) {
      if (!outlines[o].issueCode.empty()) continue;
      outlines[o].issueCode = "crosses-outline";
      outlines[o].issue = "the outline crosses outline " + std::to_string(other) + "; nothing is relieved on it";
    }
  }
}

}  // namespace batch
