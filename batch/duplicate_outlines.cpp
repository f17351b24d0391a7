#include "batch/duplicate_outlines.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>

#include "batch/corner_features.h"
#include "batch/piece_geometry.h"
#include "batch/spatial_index.h"

namespace batch {
namespace {

bool IsLooseLine(const Path& path) {
  return !path.closed && path.pieces.size() == 1 && path.pieces.front().kind == PieceKind::Line;
}

// Every sample of `a` (each piece's ends, quarters and middle) lies within `tolerance` of `b`.
bool RunsAlong(const std::vector<Piece>& a, const std::vector<Piece>& b, double tolerance) {
  for (const Piece& p : a) {
    const double length = Length(p);
    for (double f : {0.0, 0.25, 0.5, 0.75}) {
      const Vec q = PointAt(p, f * length);
      bool near = false;
      for (const Piece& other : b) {
        if (PointPieceDistance(q, other) <= tolerance) {
          near = true;
          break;
        }
      }
      if (!near) return false;
    }
  }
  return true;
}

Box PiecesBox(const std::vector<Piece>& pieces) {
  std::vector<Vec> points;
  for (const Piece& p : pieces) {
    for (double f : {0.0, 0.25, 0.5, 0.75}) points.push_back(PointAt(p, f * Length(p)));
  }
  return BoxOf(points);
}

int Root(std::vector<int>& group, int i) {
  while (group[i] != i) i = group[i] = group[group[i]];
  return i;
}

// Loose arcs drawn twice: the same circle, the same two ends and the same middle.
void DropArcCopies(std::vector<Path>& paths, double tolerance, std::vector<OverlapReport>* found) {
  std::vector<int> arcs;
  for (size_t i = 0; i < paths.size(); ++i) {
    const Path& path = paths[i];
    if (!path.closed && path.pieces.size() == 1 && path.pieces.front().kind == PieceKind::Arc) arcs.push_back(static_cast<int>(i));
  }
  auto centerX = [&](int i) { return paths[i].pieces.front().center.x; };
  std::sort(arcs.begin(), arcs.end(), [&](int a, int b) { return centerX(a) < centerX(b); });
  for (size_t k = 0; k < arcs.size(); ++k) {
    for (size_t m = k + 1; m < arcs.size() && centerX(arcs[m]) <= centerX(arcs[k]) + tolerance; ++m) {
      const int a = std::min(arcs[k], arcs[m]), b = std::max(arcs[k], arcs[m]);
      if (paths[a].pieces.empty() || paths[b].pieces.empty()) continue;
      const Piece &pa = paths[a].pieces.front(), &pb = paths[b].pieces.front();
      const bool sameEnds = (Distance(pa.start, pb.start) <= tolerance && Distance(pa.end, pb.end) <= tolerance) ||
                            (Distance(pa.start, pb.end) <= tolerance && Distance(pa.end, pb.start) <= tolerance);
      if (Distance(pa.center, pb.center) > tolerance || std::fabs(pa.radius - pb.radius) > tolerance || !sameEnds ||
          Distance(PointAt(pa, Length(pa) / 2), PointAt(pb, Length(pb) / 2)) > tolerance) {
        continue;
      }
      paths[b].pieces.clear();
      found->push_back({b, a, true});
    }
  }
}

}  // namespace

std::vector<OverlapReport> MergeOverlaps(std::vector<Path>& paths, double tolerance) {
  std::vector<OverlapReport> found;
  DropArcCopies(paths, tolerance, &found);
  std::vector<int> lines;
  for (size_t i = 0; i < paths.size(); ++i) {
    if (IsLooseLine(paths[i]) && Length(paths[i].pieces.front()) > tolerance) lines.push_back(static_cast<int>(i));
  }
  if (lines.size() < 2) return found;
  std::vector<Vec> ends;
  for (int i : lines) {
    ends.push_back(paths[i].pieces.front().start);
    ends.push_back(paths[i].pieces.front().end);
  }
  const Box all = BoxOf(ends);
  const double cell = std::max({tolerance * 4, (all.max.x - all.min.x) / 1000, (all.max.y - all.min.y) / 1000, 1e-12});
  SpatialIndex grid(cell);
  for (int i : lines) grid.Add({paths[i].pieces.front().start, paths[i].pieces.front().end}, i);
  // The open paths' ends, each with the direction its path leaves it in.
  struct End {
    int path;
    Vec at, away;
    double length;  // the whole path's
  };
  SpatialIndex pathEnds(cell);
  std::vector<End> endOf;
  for (size_t i = 0; i < paths.size(); ++i) {
    if (paths[i].closed || paths[i].pieces.empty()) continue;
    const Piece &first = paths[i].pieces.front(), &last = paths[i].pieces.back();
    double length = 0;
    for (const Piece& p : paths[i].pieces) length += Length(p);
    for (const auto& [at, away] : {std::pair{first.start, PointAt(first, Length(first) / 2)},
                                   std::pair{last.end, PointAt(last, Length(last) / 2)}}) {
      pathEnds.Add(std::vector<Vec>{at, at}, static_cast<int>(endOf.size()));
      endOf.push_back({static_cast<int>(i), at, Unit(away - at), length});
    }
  }
  // Whether the loose line `path` lies along another loose line (is a side drawn twice), or was
  // already made one with one.
  auto alongAnother = [&](int path) {
    if (paths[path].pieces.empty()) return true;
    if (!IsLooseLine(paths[path])) return false;
    const Piece& pa = paths[path].pieces.front();
    const Vec d = Unit(pa.end - pa.start);
    for (int item : grid.Near(Grown(BoxOf({pa.start, pa.end}), tolerance))) {
      const int b = grid.Tag(item);
      if (b == path || paths[b].pieces.empty()) continue;
      const Piece& pb = paths[b].pieces.front();
      if (std::fabs(Cross(d, pb.start - pa.start)) > tolerance || std::fabs(Cross(d, pb.end - pa.start)) > tolerance) continue;
      const double t0 = Dot(d, pb.start - pa.start), t1 = Dot(d, pb.end - pa.start);
      if (std::min(Length(pa), std::max(t0, t1)) - std::max(0.0, std::min(t0, t1)) > tolerance) return true;
    }
    return false;
  };
  // A side leaving `at` across the direction d: a path end there, not of `inner` or `outer`.
  auto sideLeaves = [&](Vec at, Vec d, int inner, int outer, int also, const std::function<bool(const End&)>& wanted) {
    for (int item : pathEnds.Near(Grown(Box{at, at}, tolerance))) {
      const End& e = endOf[pathEnds.Tag(item)];
      if (e.path != inner && e.path != outer && e.path != also && Distance(e.at, at) <= tolerance &&
          std::fabs(Cross(e.away, d)) > 1e-3 && wanted(e)) {
        return true;
      }
    }
    return false;
  };
  // Whether another path's side starts at an end of `inner` that lies along `outer` between
  // its ends: `inner` is a side of another outline there (a pocket's side on the plate's edge,
  // which the plate's longer line runs past), not a side drawn twice. A tiny piece there is no
  // side, but the side that starts past it is, unless it is drawn twice itself (a chamfer of the
  // copy drawn with softened corners, between two of the copy's sides).
  auto sideOfAnother = [&](int inner, int outer) {
    const Piece &pi = paths[inner].pieces.front(), &po = paths[outer].pieces.front();
    const Vec d = Unit(po.end - po.start);
    for (const Vec at : {pi.start, pi.end}) {
      const double t = Dot(d, at - po.start);
      if (t <= tolerance || t >= Length(po) - tolerance) continue;  // at or past an end of outer
      if (sideLeaves(at, d, inner, outer, -1, [&](const End& e) { return e.length > 100 * tolerance; })) return true;
      for (int item : pathEnds.Near(Grown(Box{at, at}, tolerance))) {
        const int tag = pathEnds.Tag(item);
        const End& tiny = endOf[tag];
        if (tiny.path == inner || tiny.path == outer || Distance(tiny.at, at) > tolerance || tiny.length > 100 * tolerance) continue;
        const End& past = endOf[tag ^ 1];  // the tiny path's other end
        if (sideLeaves(past.at, d, inner, outer, tiny.path,
                       [&](const End& e) { return e.length > 100 * tolerance && !alongAnother(e.path); })) {
          return true;
        }
      }
    }
    return false;
  };
  for (int a : lines) {
    if (paths[a].pieces.empty()) continue;
    const Piece& pa = paths[a].pieces.front();
    for (int item : grid.Near(Grown(BoxOf({pa.start, pa.end}), tolerance))) {
      const int b = grid.Tag(item);
      if (b <= a || paths[b].pieces.empty() || paths[a].pieces.empty()) continue;
      Piece& pb = paths[b].pieces.front();
      const double la = Length(pa);
      const Vec d = Unit(pa.end - pa.start);
      if (std::fabs(Cross(d, pb.start - pa.start)) > tolerance || std::fabs(Cross(d, pb.end - pa.start)) > tolerance) continue;
      const double t0 = Dot(d, pb.start - pa.start), t1 = Dot(d, pb.end - pa.start);
      const double lo = std::min(t0, t1), hi = std::max(t0, t1);
      if (std::min(la, hi) - std::max(0.0, lo) <= tolerance) continue;  // end to end, or apart
      if (lo >= -tolerance && hi <= la + tolerance) {
        if (sideOfAnother(b, a)) continue;
        paths[b].pieces.clear();
        found.push_back({b, a, true});
      } else if (lo <= tolerance && hi >= la - tolerance) {
        if (sideOfAnother(a, b)) continue;
        paths[a].pieces.clear();
        found.push_back({a, b, true});
      } else {
        // Overlapping in part: two pockets sharing a stretch of a side, or one side drawn as
        // two lines.
        if (sideOfAnother(b, a) || sideOfAnother(a, b)) continue;
        // The end of b that lies along a moves to a's end on that side.
        Vec& inside = (t0 > 0 && t0 < la) ? pb.start : pb.end;
        inside = lo < 0 ? pa.start : pa.end;
        found.push_back({b, a, false});
      }
    }
  }
  return found;
}

void MarkCopies(std::vector<OutlineReport>& outlines, double tolerance, double softened) {
  std::vector<int> closed;
  std::vector<Box> boxes(outlines.size());
  // Compared with their softened corners made sharp: one export may chamfer a corner that the
  // other draws sharp.
  std::vector<std::vector<Piece>> shapes(outlines.size());
  for (size_t i = 0; i < outlines.size(); ++i) {
    if (!outlines[i].closed || outlines[i].pieces.empty()) continue;
    closed.push_back(static_cast<int>(i));
    shapes[i] = outlines[i].pieces;
    if (softened > 0) SharpenCornerFeatures(shapes[i], softened, [](Vec, Vec) { return true; });
    boxes[i] = PiecesBox(shapes[i]);
  }
  // Groups of copies; each group's first outline stands for it.
  std::vector<int> group(outlines.size());
  std::iota(group.begin(), group.end(), 0);
  std::sort(closed.begin(), closed.end(), [&](int a, int b) { return boxes[a].min.x < boxes[b].min.x; });
  for (size_t k = 0; k < closed.size(); ++k) {
    const int i = closed[k];
    for (size_t m = k + 1; m < closed.size() && boxes[closed[m]].min.x <= boxes[i].min.x + tolerance; ++m) {
      const int j = closed[m];
      const Box &a = boxes[i], &b = boxes[j];
      if (std::fabs(a.min.y - b.min.y) > tolerance || std::fabs(a.max.x - b.max.x) > tolerance ||
          std::fabs(a.max.y - b.max.y) > tolerance) {
        continue;
      }
      if (RunsAlong(shapes[i], shapes[j], tolerance) && RunsAlong(shapes[j], shapes[i], tolerance)) {
        const int ri = Root(group, i), rj = Root(group, j);
        group[std::max(ri, rj)] = std::min(ri, rj);
      }
    }
  }
  for (int i : closed) {
    const int root = Root(group, i);
    if (root != i) outlines[i].copyOf = root;
  }
  // What is left of a copy drawn with softened corners once its sides were made one with the
  // first's (its chamfers and fillets, as open chains) runs along the first: part of the copy.
  if (!(softened > 0)) return;
  for (size_t i = 0; i < outlines.size(); ++i) {
    if (outlines[i].closed || outlines[i].pieces.empty()) continue;
    double length = 0;
    for (const Piece& p : outlines[i].pieces) length += Length(p);
    // No longer than a softened corner's feature: a longer chain is no leftover but a copy that
    // failed to close, left for what it is (an open chain in the reliefs' way).
    if (length > softened) continue;
    const Box b = PiecesBox(outlines[i].pieces);
    for (int j : closed) {
      const Box& a = boxes[j];
      if (outlines[j].copyOf >= 0 || b.min.x < a.min.x - softened || b.min.y < a.min.y - softened ||
          b.max.x > a.max.x + softened || b.max.y > a.max.y + softened) {
        continue;
      }
      if (RunsAlong(outlines[i].pieces, outlines[j].pieces, softened)) {
        outlines[i].copyOf = j;
        break;
      }
    }
  }
}

void FollowCopies(std::vector<OutlineReport>& outlines) {
  for (OutlineReport& copy : outlines) {
    if (copy.copyOf < 0 || !copy.closed || !outlines[copy.copyOf].changed) continue;
    std::vector<Piece> pieces = outlines[copy.copyOf].pieces;
    for (Piece& p : pieces) {
      // A relief piece goes with the side it leaves, a side with the copy's piece along it.
      const Vec q = p.relief ? p.start : PointAt(p, Length(p) / 2);
      double best = std::numeric_limits<double>::infinity();
      for (const Piece& own : copy.pieces) {
        const double d = PointPieceDistance(q, own);
        if (d < best) {
          best = d;
          p.source = own.source;
        }
      }
    }
    copy.pieces = std::move(pieces);
    copy.changed = true;
  }
}

}  // namespace batch
