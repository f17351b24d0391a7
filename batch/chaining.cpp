#include "batch/chaining.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <unordered_map>

#include "batch/duplicate_outlines.h"
#include "batch/outline_crossings.h"
#include "batch/piece_geometry.h"
#include "batch/spatial_index.h"

namespace batch {
namespace {

// The closed outlines whose box holds a cell, so that nesting looks at the few boxes around a
// point rather than at every outline. The cell follows the outlines' median size, made coarser
// when the boxes would cover too many cells.
class NestingGrid {
 public:
  NestingGrid(const std::vector<OutlineReport>& outlines, const std::vector<Box>& boxes) {
    std::vector<double> sizes;
    for (size_t j = 0; j < outlines.size(); ++j) {
      if (outlines[j].closed) sizes.push_back(std::max(boxes[j].max.x - boxes[j].min.x, boxes[j].max.y - boxes[j].min.y));
    }
    if (sizes.empty()) return;
    std::nth_element(sizes.begin(), sizes.begin() + sizes.size() / 2, sizes.end());
    cell_ = std::max(sizes[sizes.size() / 2], 1e-9);
    auto covered = [&] {
      double cells = 0;
      for (size_t j = 0; j < outlines.size(); ++j) {
        if (outlines[j].closed) cells += (std::floor(boxes[j].max.x / cell_) - std::floor(boxes[j].min.x / cell_) + 1) *
                                         (std::floor(boxes[j].max.y / cell_) - std::floor(boxes[j].min.y / cell_) + 1);
      }
      return cells;
    };
    while (covered() > 4e6 + 16.0 * static_cast<double>(outlines.size())) cell_ *= 2;
    for (size_t j = 0; j < outlines.size(); ++j) {
      if (!outlines[j].closed) continue;
      for (int64_t x = Cell(boxes[j].min.x); x <= Cell(boxes[j].max.x); ++x) {
        for (int64_t y = Cell(boxes[j].min.y); y <= Cell(boxes[j].max.y); ++y) cells_[Key(x, y)].push_back(static_cast<int>(j));
      }
    }
  }
  // In ascending order.
  const std::vector<int>& At(Vec p) const {
    static const std::vector<int> none;
    const auto found = cells_.find(Key(Cell(p.x), Cell(p.y)));
    return found == cells_.end() ? none : found->second;
  }

 private:
  int64_t Cell(double v) const { return static_cast<int64_t>(std::floor(v / cell_)); }
  static int64_t Key(int64_t x, int64_t y) { return x * 73856093LL ^ y * 19349663LL; }
  double cell_ = 1;
  std::unordered_map<int64_t, std::vector<int>> cells_;
};

// One end of an open path. Its position in the ends list doubles as its grid tag and as the value
// stored in partner.
struct End {
  int path;
  bool atStart;
};

Vec EndPoint(const Path& path, bool atStart) { return atStart ? path.pieces.front().start : path.pieces.back().end; }

// Moves one end of a path onto the point it is joined at; an arc keeps its own end so that it
// stays on its circle, and a line end moves to it.
void Snap(std::vector<Path>& paths, End a, End b) {
  Piece& pa = a.atStart ? paths[a.path].pieces.front() : paths[a.path].pieces.back();
  Piece& pb = b.atStart ? paths[b.path].pieces.front() : paths[b.path].pieces.back();
  Vec& va = a.atStart ? pa.start : pa.end;
  Vec& vb = b.atStart ? pb.start : pb.end;
  // Without an arc the two ends meet halfway. Between two arcs the end of the first one decides
  // for both.
  Vec to = (va + vb) * 0.5;
  if (pa.kind == PieceKind::Arc) to = va;
  else if (pb.kind == PieceKind::Arc) to = vb;
  va = to;
  vb = to;
  // An opaque piece also carries its own points, so the outermost one has to follow the moved end.
  if (pa.kind == PieceKind::Opaque && !pa.points.empty()) (a.atStart ? pa.points.front() : pa.points.back()) = to;
  if (pb.kind == PieceKind::Opaque && !pb.points.empty()) (b.atStart ? pb.points.front() : pb.points.back()) = to;
}

double BoundaryDistance(const std::vector<Vec>& polygon, Vec q) {
  double best = std::numeric_limits<double>::infinity();
  for (size_t i = 0; i < polygon.size(); ++i) best = std::min(best, PointSegmentDistance(q, polygon[i], polygon[(i + 1) % polygon.size()]));
  return best;
}

}  // namespace

Chained ChainAndNest(const std::vector<Path>& input, double copyTolerance, double softened) {
  Chained result;
  std::vector<Path> paths = input;
  std::vector<Vec> all;
  for (const Path& p : paths) {
    for (const Piece& piece : p.pieces) {
      all.push_back(piece.start);
      all.push_back(piece.end);
      if (piece.kind == PieceKind::Arc) {
        all.push_back(piece.center - Vec{piece.radius, piece.radius});
        all.push_back(piece.center + Vec{piece.radius, piece.radius});
      }
    }
  }
  if (all.empty()) return result;
  const Box extents = BoxOf(all);
  result.size = std::max(Distance(extents.min, extents.max), 1e-12);
  // Pieces of no length are dropped, and loose curves drawn over one another made one.
  for (Path& path : paths) {
    auto& pieces = path.pieces;
    pieces.erase(std::remove_if(pieces.begin(), pieces.end(),
                                [&](const Piece& p) { return Length(p) < 1e-9 * result.size; }),
                 pieces.end());
  }
  result.overlaps = MergeOverlaps(paths, 1e-5 * result.size);
  double shortest = std::numeric_limits<double>::infinity();
  for (size_t i = 0; i < paths.size(); ++i) {
    auto& pieces = paths[i].pieces;
    for (Piece& p : pieces) {
      p.source = static_cast<int>(i);
      shortest = std::min(shortest, Length(p));
    }
  }
  // The tolerance is decided per neighbourhood: a pair of ends is joined within a quarter of
  // the shortest piece that ends near either of them, and never farther than 1e-5 of the
  // drawing's size, so that one tiny piece changes the chaining only where it lies.
  const double cap = 1e-5 * result.size;
  std::vector<End> ends;
  SpatialIndex grid(std::max(cap, 1e-12) * 4);
  for (size_t i = 0; i < paths.size(); ++i) {
    if (paths[i].pieces.empty() || paths[i].closed) continue;
    for (bool atStart : {true, false}) {
      const Vec p = EndPoint(paths[i], atStart);
      grid.Add({p, p}, static_cast<int>(ends.size()));
      ends.push_back({static_cast<int>(i), atStart});
    }
  }
  auto endPiece = [&](int e) -> const Piece& {
    return ends[e].atStart ? paths[ends[e].path].pieces.front() : paths[ends[e].path].pieces.back();
  };
  std::vector<double> local(ends.size());
  double largest = std::min(cap, 0.25 * shortest);
  for (size_t e = 0; e < ends.size(); ++e) {
    const Vec p = EndPoint(paths[ends[e].path], ends[e].atStart);
    double nearShortest = Length(endPiece(static_cast<int>(e)));
    for (int item : grid.Near(Grown(Box{p, p}, cap))) {
      const int other = grid.Tag(item);
      if (Distance(p, EndPoint(paths[ends[other].path], ends[other].atStart)) <= cap) {
        nearShortest = std::min(nearShortest, Length(endPiece(other)));
      }
    }
    local[e] = std::min(cap, 0.25 * nearShortest);
    largest = std::max(largest, local[e]);
  }
  result.tolerance = largest;

  // Each open path's two ends, paired with their nearest partner within the pair's tolerance
  // when the choice is mutual (among the ends not paired yet).
  std::vector<int> partner(ends.size(), -1);
  auto within = [&](int e, int other) {
    const Vec p = EndPoint(paths[ends[e].path], ends[e].atStart);
    return Distance(p, EndPoint(paths[ends[other].path], ends[other].atStart)) <= std::min(local[e], local[other]);
  };
  auto nearest = [&](int e) {
    const Vec p = EndPoint(paths[ends[e].path], ends[e].atStart);
    int best = -1;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (int item : grid.Near(Grown(Box{p, p}, local[e]))) {
      const int other = grid.Tag(item);
      if (other == e || partner[other] >= 0) continue;
      const double d = Distance(p, EndPoint(paths[ends[other].path], ends[other].atStart));
      if (d <= std::min(local[e], local[other]) && d <= bestDistance) {
        bestDistance = d;
        best = other;
      }
    }
    return best;
  };
  // How many ends lie within tolerance of an end: more than one where pockets touch at a point.
  std::vector<int> candidates(ends.size(), 0);
  for (size_t e = 0; e < ends.size(); ++e) {
    const Vec p = EndPoint(paths[ends[e].path], ends[e].atStart);
    for (int item : grid.Near(Grown(Box{p, p}, local[e]))) {
      const int other = grid.Tag(item);
      if (other != static_cast<int>(e) && within(static_cast<int>(e), other)) ++candidates[e];
    }
  }
  auto pairMutual = [&](bool onlyAlone) {
    for (size_t e = 0; e < ends.size(); ++e) {
      if (partner[e] >= 0 || (onlyAlone && candidates[e] != 1)) continue;
      const int n = nearest(static_cast<int>(e));
      if (n < 0 || (onlyAlone && candidates[n] != 1) || nearest(n) != static_cast<int>(e)) continue;
      partner[e] = n;
      partner[n] = static_cast<int>(e);
    }
  };
  pairMutual(true);
  std::map<std::pair<int, bool>, int> endIndex;
  for (size_t e = 0; e < ends.size(); ++e) endIndex[{ends[e].path, ends[e].atStart}] = static_cast<int>(e);
  // Where more than two ends meet at one point the nearest is no choice: an open chain whose two
  // loose ends meet there is closed on itself, as drawn; the ends left then pair as above.
  auto chainEnd = [&](int e) {
    // From a loose end through the paired ones to the chain's other loose end.
    int at = e;
    for (size_t steps = 0; steps <= ends.size(); ++steps) {
      const int far = endIndex[{ends[at].path, !ends[at].atStart}];
      if (partner[far] < 0) return far;
      at = partner[far];
    }
    return -1;  // a cycle
  };
  for (size_t e = 0; e < ends.size(); ++e) {
    if (partner[e] >= 0) continue;
    const int f = chainEnd(static_cast<int>(e));
    if (f < 0 || f == static_cast<int>(e) || partner[f] >= 0 || !within(static_cast<int>(e), f)) continue;
    partner[e] = f;
    partner[f] = static_cast<int>(e);
  }
  pairMutual(false);
  for (size_t e = 0; e < ends.size(); ++e) {
    if (partner[e] > static_cast<int>(e)) Snap(paths, ends[e], ends[partner[e]]);
  }

  std::vector<bool> used(paths.size(), false);
  auto walk = [&](int first, bool firstReversed) {
    OutlineReport outline;
    int path = first;
    bool reversed = firstReversed;
    while (path >= 0 && !used[path]) {
      used[path] = true;
      outline.paths.push_back(path);
      outline.reversed.push_back(reversed);
      if (reversed) {
        for (auto it = paths[path].pieces.rbegin(); it != paths[path].pieces.rend(); ++it) outline.pieces.push_back(Reversed(*it));
      } else {
        outline.pieces.insert(outline.pieces.end(), paths[path].pieces.begin(), paths[path].pieces.end());
      }
      // Leave through the far end; the partner of that end is the next path.
      const int exitEnd = endIndex[{path, reversed}];
      const int next = partner[exitEnd];
      if (next < 0) break;
      if (ends[next].path == first && ends[next].atStart == !firstReversed) {
        outline.closed = true;
        break;
      }
      path = ends[next].path;
      reversed = !ends[next].atStart;
    }
    return outline;
  };
  for (size_t i = 0; i < paths.size(); ++i) {
    if (paths[i].pieces.empty() || !paths[i].closed) continue;
    used[i] = true;
    OutlineReport outline;
    outline.paths = {static_cast<int>(i)};
    outline.reversed = {false};
    outline.pieces = paths[i].pieces;
    outline.closed = true;
    result.outlines.push_back(std::move(outline));
  }
  // Open chains first from their loose ends, then what is left are cycles.
  for (size_t e = 0; e < ends.size(); ++e) {
    if (partner[e] >= 0 || used[ends[e].path]) continue;
    // Walking from this loose end: enter at it.
    result.outlines.push_back(walk(ends[e].path, !ends[e].atStart));
  }
  for (size_t e = 0; e < ends.size(); ++e) {
    if (used[ends[e].path] || !ends[e].atStart) continue;
    result.outlines.push_back(walk(ends[e].path, false));
  }

  // Copies of an outline count once: only the first of them nests and is nested.
  MarkCopies(result.outlines, std::max(1e-5 * result.size, copyTolerance), softened);
  // Nesting: the depth of an outline is the number of closed outlines around it.
  std::vector<std::vector<Vec>> polygons(result.outlines.size());
  std::vector<Box> boxes(result.outlines.size());
  for (size_t i = 0; i < result.outlines.size(); ++i) {
    OutlineReport& o = result.outlines[i];
    o.supported = std::none_of(o.pieces.begin(), o.pieces.end(), [](const Piece& p) { return p.kind == PieceKind::Opaque; });
    if (!o.closed) continue;
    for (const Piece& p : o.pieces) {
      std::vector<Vec> line = Polyline(p, 1e-4 * result.size);
      polygons[i].insert(polygons[i].end(), line.begin(), line.end() - 1);
    }
    boxes[i] = BoxOf(polygons[i]);
  }
  // Closer than this to an outline's polygon (its arcs' chords leave them by 1e-4 of the size).
  const double onBoundary = 2e-4 * result.size;
  const NestingGrid around(result.outlines, boxes);
  for (size_t i = 0; i < result.outlines.size(); ++i) {
    OutlineReport& o = result.outlines[i];
    if (!o.closed || o.copyOf >= 0) continue;
    double parentArea = std::numeric_limits<double>::infinity();
    // An enclosing outline's box holds this one's, and so the middle of this one's box.
    const Vec centre{(boxes[i].min.x + boxes[i].max.x) / 2, (boxes[i].min.y + boxes[i].max.y) / 2};
    for (const int jj : around.At(centre)) {
      const size_t j = static_cast<size_t>(jj);
      if (j == i || result.outlines[j].copyOf >= 0) continue;
      const Box& b = boxes[j];
      const Box& own = boxes[i];
      if (own.min.x < b.min.x - onBoundary || own.max.x > b.max.x + onBoundary || own.min.y < b.min.y - onBoundary ||
          own.max.y > b.max.y + onBoundary) {
        continue;
      }
      // The probe is the middle of a piece that does not lie along j (outlines sharing a side:
      // a pocket on the plate's edge, two pockets side by side), else of the first piece.
      Vec probe = PointAt(o.pieces.front(), Length(o.pieces.front()) / 2);
      for (const Piece& p : o.pieces) {
        const Vec middle = PointAt(p, Length(p) / 2);
        if (BoundaryDistance(polygons[j], middle) > onBoundary) {
          probe = middle;
          break;
        }
      }
      if (!Inside(polygons[j], probe)) continue;
      ++o.depth;
      // The enclosing outline with the smallest area is the parent.
      const double area = (b.max.x - b.min.x) * (b.max.y - b.min.y);
      if (area < parentArea) {
        o.parent = static_cast<int>(j);
        parentArea = area;
      }
    }
    o.hole = o.depth % 2 == 1;
  }
  MarkCrossings(result.outlines, std::max(result.tolerance, 1e-9 * result.size), 1e-5 * result.size);
  for (OutlineReport& o : result.outlines) {
    if (o.copyOf < 0) continue;
    const OutlineReport& first = result.outlines[o.copyOf];
    o.depth = first.depth;
    o.hole = first.hole;
    o.parent = first.parent;
  }
  return result;
}

}  // namespace batch
