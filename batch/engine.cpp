#include "batch/engine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "batch/chaining.h"
#include "batch/piece_geometry.h"
#include "batch/plugin_adapter.h"
#include "batch/relief_sizes.h"
#include "batch/spatial_index.h"

namespace batch {
namespace {

constexpr double kPi = 3.14159265358979323846;
// A junction whose tangent turns by less than this is smooth, not a corner.
constexpr double kSharpTurn = 1e-6;

std::string Degrees(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", std::round(value * 10) / 10);
  return text;
}

bool OnCarrier(const Piece& piece, const Piece& side, double tolerance) {
  if (side.kind == PieceKind::Line) {
    if (piece.kind != PieceKind::Line) return false;
    const Vec d = Unit(side.end - side.start);
    return std::fabs(Cross(d, piece.start - side.start)) < tolerance && std::fabs(Cross(d, piece.end - side.start)) < tolerance;
  }
  return piece.kind == PieceKind::Arc && Distance(piece.center, side.center) < tolerance &&
         std::fabs(piece.radius - side.radius) < tolerance && piece.ccw == side.ccw;
}

// The tool center's directions around the corner, every half degree: the same for every corner.
const std::vector<Vec>& CircleDirections() {
  static const std::vector<Vec> directions = [] {
    std::vector<Vec> all;
    for (int i = 0; i < 720; ++i) all.push_back(Rotate({1, 0}, 2 * kPi * i / 720));
    return all;
  }();
  return directions;
}

// A side of a corner: the run of pieces leaving the corner (collinear lines, or one arc).
struct Side {
  std::vector<int> pieces;  // from the corner outwards
  double length = 0;
  int farJunction = -1;     // the junction at the run's other end
};

class Engine {
 public:
  Engine(const std::vector<Path>& paths, const Options& options) : options_(options) {
    Chained chained = ChainAndNest(paths);
    report_.outlines = std::move(chained.outlines);
    report_.chainTolerance = chained.tolerance;
    size_ = std::max(chained.size, options.toolDiameter);
    D_ = options.toolDiameter;
    // Touching means closer than this; the builders' own tolerance is about 1.7e-7 D.
    touch_ = 1e-7 * options.toolDiameter;
    for (const OutlineReport& o : report_.outlines) {
      if (!o.closed) ++report_.openChains;
      else if (o.hole) ++report_.holes;
      else ++report_.parts;
    }
  }

  Report Execute() {
    if (!(D_ > 0)) return report_;
    index_ = std::make_unique<SpatialIndex>(std::max(2 * D_, size_ / 100000));
    for (size_t o = 0; o < report_.outlines.size(); ++o) {
      offsets_.push_back(static_cast<int>(pieceOf_.size()));
      const auto& pieces = report_.outlines[o].pieces;
      for (size_t i = 0; i < pieces.size(); ++i) {
        pieceOf_.push_back({static_cast<int>(o), static_cast<int>(i)});
        itemOf_.push_back(index_->Add(Polyline(pieces[i], Sag()), static_cast<int>(pieceOf_.size() - 1)));
        cutStart_.push_back(0);
        cutEnd_.push_back(0);
      }
    }
    FindCorners();
    for (size_t i = 0; i < candidates_.size(); ++i) {
      Attempt(candidates_[i]);
      if (options_.progress) options_.progress(static_cast<int>(i + 1), static_cast<int>(candidates_.size()));
    }
    Splice();
    return report_;
  }

 private:
  struct Candidate {
    int outline;
    int junction;  // between piece junction-1 and piece junction
    double angle;
    bool inWindow;
    int corner;  // index into report_.corners
  };
  struct Relief {
    std::vector<Piece> pieces;
  };

  double Sag() const { return 1e-4 * D_; }
  int PieceId(int outline, int piece) const { return offsets_[outline] + piece; }
  const Piece& PieceAt(int outline, int i) const { return report_.outlines[outline].pieces[i]; }
  int Count(int outline) const { return static_cast<int>(report_.outlines[outline].pieces.size()); }

  // The piece as it stands with the cuts made so far (and an extra cut being tried).
  Piece Current(int id, double extraStart = 0, double extraEnd = 0) const {
    const auto [o, i] = pieceOf_[id];
    const Piece& p = PieceAt(o, i);
    const double len = Length(p);
    return Trimmed(p, cutStart_[id] + extraStart, len - cutEnd_[id] - extraEnd);
  }
  bool Alive(int id, double extraStart = 0, double extraEnd = 0) const {
    const Piece& p = PieceAt(pieceOf_[id].first, pieceOf_[id].second);
    return cutStart_[id] + extraStart + cutEnd_[id] + extraEnd < Length(p) - 1e-9 * size_;
  }

  void FindCorners() {
    for (size_t o = 0; o < report_.outlines.size(); ++o) {
      const OutlineReport& outline = report_.outlines[o];
      if (!outline.closed || !outline.supported || outline.pieces.size() < 2) continue;
      const bool ccw = SignedArea2(outline.pieces) > 0;
      const double freeLeft = (ccw == outline.hole) ? 1.0 : -1.0;
      const int n = Count(static_cast<int>(o));
      for (int k = 0; k < n; ++k) {
        const Vec tin = EndTangent(PieceAt(static_cast<int>(o), (k + n - 1) % n));
        const Vec tout = StartTangent(PieceAt(static_cast<int>(o), k));
        const double turn = std::atan2(Cross(tin, tout), Dot(tin, tout));
        if (std::fabs(turn) < kSharpTurn || freeLeft * turn <= 0) continue;
        const double angle = 180.0 - freeLeft * turn * 180.0 / kPi;
        CornerReport corner;
        corner.outline = static_cast<int>(o);
        corner.point = PieceAt(static_cast<int>(o), k).start;
        corner.angle = angle;
        corner.C = options_.endRadius;
        report_.corners.push_back(corner);
        const bool inWindow = angle >= options_.minAngle - 1e-9 && angle <= options_.maxAngle + 1e-9;
        candidates_.push_back({static_cast<int>(o), k, angle, inWindow, static_cast<int>(report_.corners.size() - 1)});
        if (inWindow) claimed_.insert(Key(static_cast<int>(o), k));
      }
    }
  }

  static long long Key(int outline, int junction) { return (static_cast<long long>(outline) << 32) | junction; }

  Side MakeRun(int o, int k, bool backward) const {
    Side run;
    const int n = Count(o);
    int i = backward ? (k + n - 1) % n : k;
    run.pieces.push_back(i);
    run.length = Length(PieceAt(o, i));
    while (static_cast<int>(run.pieces.size()) < n - 1 && PieceAt(o, i).kind == PieceKind::Line) {
      const int j = backward ? (i + n - 1) % n : (i + 1) % n;
      const Piece& next = PieceAt(o, j);
      if (next.kind != PieceKind::Line) break;
      const Vec a = Unit(PieceAt(o, i).end - PieceAt(o, i).start), b = Unit(next.end - next.start);
      if (std::fabs(Cross(a, b)) > kSharpTurn || Dot(a, b) <= 0) break;
      run.pieces.push_back(j);
      run.length += Length(next);
      i = j;
    }
    run.farJunction = backward ? i : (i + 1) % n;
    return run;
  }

  void Skip(Candidate& c, const std::string& code, const std::string& reason) {
    CornerReport& corner = report_.corners[c.corner];
    corner.relieved = false;
    corner.reasonCode = code;
    corner.reason = reason;
  }

  // Cuts of a run's pieces for a relief reaching `s` from the corner along it (negative: the
  // first piece lengthened past the corner).
  std::vector<std::pair<int, double>> RunCuts(int o, const Side& run, double s) const {
    std::vector<std::pair<int, double>> cuts;
    double left = s;
    for (int i : run.pieces) {
      const double len = Length(PieceAt(o, i));
      if (left < len || i == run.pieces.back()) {
        cuts.push_back({i, left});
        break;
      }
      cuts.push_back({i, len});
      left -= len;
    }
    return cuts;
  }

  void Attempt(Candidate& c) {
    CornerReport& corner = report_.corners[c.corner];
    if (!c.inWindow) {
      const std::string window = Degrees(options_.minAngle) + "–" + Degrees(options_.maxAngle) + "°";
      Skip(c, "angle outside " + window, "its angle of " + Degrees(c.angle) + "° lies outside " + window);
      return;
    }
    const int o = c.outline, k = c.junction, n = Count(o);
    const Side in = MakeRun(o, k, true), out = MakeRun(o, k, false);
    const Piece& inPiece = PieceAt(o, in.pieces.front());
    const Piece& outPiece = PieceAt(o, out.pieces.front());
    bool pickIn = options_.along == Along::Longer ? in.length >= out.length : in.length < out.length;
    const Piece& chosen = pickIn ? inPiece : outPiece;
    const Piece& other = pickIn ? outPiece : inPiece;
    if (chosen.kind != PieceKind::Line && other.kind == PieceKind::Line) pickIn = !pickIn;
    const bool bothLines = inPiece.kind == PieceKind::Line && outPiece.kind == PieceKind::Line;
    if ((pickIn ? inPiece : outPiece).kind != PieceKind::Line || (options_.pattern != Pattern::Arc && !bothLines)) {
      Skip(c, "arc side", "the relief works from straight sides and this corner joins an arc");
      return;
    }
    auto cached = sizes_.find(c.angle);
    if (cached == sizes_.end()) cached = sizes_.emplace(c.angle, SizesFor(options_.pattern, c.angle, D_)).first;
    const ReliefSizes& sizes = cached->second;
    corner.A = sizes.A;
    corner.B = sizes.B;
    if (!sizes.ok) {
      Skip(c, "no tool reach", sizes.why);
      return;
    }
    // Each side is worked on up to 2 D from the corner, or half-way when another relief is to
    // be built at its far end.
    auto available = [&](const Side& run) {
      const bool shared = claimed_.count(Key(o, run.farJunction)) && run.farJunction != k;
      return std::min(2 * D_, shared ? run.length / 2 : run.length);
    };
    const double inLength = available(in), outLength = available(out);
    const double pickedLength = pickIn ? inLength : outLength;
    if (pickedLength <= std::max(sizes.along, sizes.B) + options_.endRadius + 1e-9 * size_) {
      Skip(c, "side too short", "the side is too short for the relief");
      return;
    }
    const Vec V = outPiece.start;
    const Vec tin = EndTangent(inPiece), tout = StartTangent(outPiece);
    WorkCorner work;
    work.in = inPiece.kind == PieceKind::Line ? Piece{PieceKind::Line, V - tin * inLength, V, {}, 0, true, {}, inPiece.source}
                                              : Trimmed(inPiece, Length(inPiece) - inLength, Length(inPiece));
    work.out = outPiece.kind == PieceKind::Line ? Piece{PieceKind::Line, V, V + tout * outLength, {}, 0, true, {}, outPiece.source}
                                                : Trimmed(outPiece, 0, outLength);
    work.in.end = V;
    work.out.start = V;
    work.pickIn = pickIn;
    work.patternNumber = PatternNumber(options_.pattern);
    work.A = sizes.A;
    work.B = sizes.B;
    work.C = options_.endRadius;
    work.toolDiameter = D_;
    const BuiltRelief built = BuildRelief(work);
    if (!built.ok) {
      Skip(c, "builder failed", built.message);
      return;
    }
    // The relief proper: the path without the stretches that stay on the two sides.
    const double carrier = 1e-9 * D_;
    size_t first = 0, last = built.path.size();
    while (first < last && OnCarrier(built.path[first], work.in, carrier)) ++first;
    while (last > first && OnCarrier(built.path[last - 1], work.out, carrier)) --last;
    if (first == last) {
      Skip(c, "builder failed", "the builder made no relief");
      return;
    }
    Relief relief;
    relief.pieces.assign(built.path.begin() + first, built.path.begin() + last);
    const Vec sIn = relief.pieces.front().start, sOut = relief.pieces.back().end;
    const double cutIn = inPiece.kind == PieceKind::Line ? Dot(V - sIn, tin) : Length(inPiece) - Locate(inPiece, sIn);
    const double cutOut = outPiece.kind == PieceKind::Line ? Dot(sOut - V, tout) : Locate(outPiece, sOut);

    // The relief's polylines, made once for every check below and the index.
    std::vector<std::vector<Vec>> reliefLines;
    reliefLines.reserve(relief.pieces.size());
    for (const Piece& p : relief.pieces) reliefLines.push_back(Polyline(p, Sag()));
    // Removal stays within 1.5 D of the corner.
    for (const std::vector<Vec>& line : reliefLines) {
      for (const Vec& q : line) {
        if (Distance(q, V) > 1.5 * D_ + touch_) {
          Skip(c, "too far", "the relief would reach farther than 1.5 D from the corner");
          return;
        }
      }
    }
    // The two sides as they would be: each run's cuts applied to the pieces' current state.
    std::vector<int> ownIds;
    std::vector<Piece> inSide, outSide;
    auto applyCuts = [&](const Side& run, double s, bool fromEnd, std::vector<Piece>* side) {
      const auto cuts = RunCuts(o, run, s);
      for (int i : run.pieces) {
        const int id = PieceId(o, i);
        ownIds.push_back(id);
        double extra = 0;
        for (const auto& cut : cuts) if (cut.first == i) extra = cut.second;
        const double es = fromEnd ? 0 : extra, ee = fromEnd ? extra : 0;
        if (Alive(id, es, ee)) side->push_back(Current(id, es, ee));
      }
    };
    applyCuts(in, cutIn, true, &inSide);
    applyCuts(out, cutOut, false, &outSide);
    std::vector<std::vector<Vec>> inLines, outLines;
    for (const Piece& p : inSide) inLines.push_back(Polyline(p, Sag()));
    for (const Piece& p : outSide) outLines.push_back(Polyline(p, Sag()));

    // Clearance: nothing of the drawing within touch of the relief but the sides it joins.
    const Box reliefBox = BoxOf([&] {
      std::vector<Vec> all;
      for (const std::vector<Vec>& line : reliefLines) all.insert(all.end(), line.begin(), line.end());
      all.push_back(V);
      return all;
    }());
    const std::vector<int> near = index_->Near(Grown(reliefBox, D_ + touch_));
    auto isOwn = [&](int tag) { return tag >= 0 && std::find(ownIds.begin(), ownIds.end(), tag) != ownIds.end(); };
    for (size_t r = 0; r < relief.pieces.size(); ++r) {
      const std::vector<Vec>& line = reliefLines[r];
      for (int item : near) {
        const int tag = index_->Tag(item);
        if (isOwn(tag)) continue;
        if (PolylineDistance(line, index_->Polyline(item)) <= touch_) {
          if (tag < 0) Skip(c, "no room", "the relief would touch a neighbouring relief");
          else if (pieceOf_[tag].first == o) Skip(c, "no room", "the relief would cross its own outline");
          else Skip(c, "no room", "the relief would touch another outline");
          return;
        }
      }
      for (size_t s = 0; s < inSide.size(); ++s) {
        if (r == 0 && s == 0) continue;  // they meet where the relief leaves the side
        if (PolylineDistance(line, inLines[s]) <= touch_) {
          Skip(c, "no room", "the relief would cross its own side");
          return;
        }
      }
      for (size_t s = 0; s < outSide.size(); ++s) {
        if (r + 1 == relief.pieces.size() && s == 0) continue;
        if (PolylineDistance(line, outLines[s]) <= touch_) {
          Skip(c, "no room", "the relief would cross its own side");
          return;
        }
      }
    }

    // Nor may it swallow anything: the region it removes, between the relief and the corner,
    // holds no other element.
    std::vector<Vec> removed;
    for (const std::vector<Vec>& line : reliefLines) {
      removed.insert(removed.end(), line.begin(), line.end() - 1);
    }
    removed.push_back(sOut);
    removed.push_back(V);
    removed.push_back(sIn);
    for (int item : near) {
      const int tag = index_->Tag(item);
      if (isOwn(tag) || index_->Polyline(item).empty()) continue;
      const auto& line = index_->Polyline(item);
      if (Inside(removed, line[line.size() / 2])) {
        Skip(c, "no room", tag < 0 ? "the relief would swallow a neighbouring relief"
                                   : "the relief would swallow another outline");
        return;
      }
    }

    // Tool reach: a disk of diameter D clear of everything that holds the corner point.
    std::vector<Piece> boundary = relief.pieces;
    boundary.insert(boundary.end(), inSide.begin(), inSide.end());
    boundary.insert(boundary.end(), outSide.begin(), outSide.end());
    if (!HasToolReach(V, tin, tout, boundary, removed, near, isOwn)) {
      Skip(c, "no tool reach", "the built relief leaves the tool short of the corner");
      return;
    }

    // Accepted: the sides are cut, the relief joins the index.
    for (const auto& [i, s] : RunCuts(o, in, cutIn)) {
      cutEnd_[PieceId(o, i)] += s;
      index_->Replace(itemOf_[PieceId(o, i)], Alive(PieceId(o, i)) ? Polyline(Current(PieceId(o, i)), Sag()) : std::vector<Vec>{});
    }
    for (const auto& [i, s] : RunCuts(o, out, cutOut)) {
      cutStart_[PieceId(o, i)] += s;
      index_->Replace(itemOf_[PieceId(o, i)], Alive(PieceId(o, i)) ? Polyline(Current(PieceId(o, i)), Sag()) : std::vector<Vec>{});
    }
    const int reliefId = static_cast<int>(reliefs_.size());
    for (std::vector<Vec>& line : reliefLines) index_->Add(std::move(line), -1 - reliefId);
    for (Piece& p : relief.pieces) {
      p.source = (pickIn ? inPiece : outPiece).source;
      p.relief = true;
    }
    reliefs_.push_back(std::move(relief));
    reliefAt_.push_back({o, k});
    corner.relieved = true;
    (void)n;
  }

  template <class IsOwn>
  bool HasToolReach(Vec V, Vec tin, Vec tout, const std::vector<Piece>& boundary, const std::vector<Vec>& removed,
                    const std::vector<int>& near, IsOwn isOwn) const {
    // Free near the corner: the wedge between the two sides, and what the relief removes.
    const Vec a = tin * -1.0, b = tout;
    const double ab = Cross(a, b);
    auto isFree = [&](Vec p) {
      const Vec q = p - V;
      const bool inWedge = Cross(a, q) / ab >= 0 && Cross(q, b) / ab >= 0;
      return inWedge || Inside(removed, p);
    };
    const double r = D_ / 2;
    const double tolerance = 1e-7 * size_ + 1e-9 * D_;
    // The normals of both sides at the corner and the bisector first: the exact centers; then
    // every half degree.
    const Vec exact[] = {{-tin.y, tin.x}, {tin.y, -tin.x}, {-tout.y, tout.x}, {tout.y, -tout.x}, Unit(tout - tin)};
    auto holdsTool = [&](Vec w, double fraction) {
      const Vec center = V + w * (r * fraction);
      // The exact center lies on the line of the relief's chord: the side test looks just off it.
      if (!isFree(center + Vec{0.6123, 0.7907} * (1e-6 * r))) return false;
      for (const Piece& p : boundary) {
        if (PointPieceDistance(center, p) < r - tolerance) return false;
      }
      for (int item : near) {
        if (isOwn(index_->Tag(item))) continue;
        const auto& line = index_->Polyline(item);
        for (size_t j = 1; j < line.size(); ++j) {
          if (PointSegmentDistance(center, line[j - 1], line[j]) < r - tolerance) return false;
        }
      }
      return true;
    };
    for (double fraction : {1.0, 0.999, 0.99, 0.9, 0.7, 0.5}) {
      for (const Vec& w : exact) {
        if (holdsTool(w, fraction)) return true;
      }
      for (const Vec& w : CircleDirections()) {
        if (holdsTool(w, fraction)) return true;
      }
    }
    return false;
  }

  void Splice() {
    for (size_t o = 0; o < report_.outlines.size(); ++o) {
      bool any = false;
      for (const auto& at : reliefAt_) any = any || at.first == static_cast<int>(o);
      if (!any) continue;
      OutlineReport& outline = report_.outlines[o];
      std::vector<Piece> pieces;
      const int n = Count(static_cast<int>(o));
      for (int k = 0; k < n; ++k) {
        for (size_t r = 0; r < reliefAt_.size(); ++r) {
          if (reliefAt_[r] == std::pair<int, int>{static_cast<int>(o), k}) {
            pieces.insert(pieces.end(), reliefs_[r].pieces.begin(), reliefs_[r].pieces.end());
          }
        }
        const int id = PieceId(static_cast<int>(o), k);
        if (Alive(id)) pieces.push_back(Current(id));
      }
      // Exact joints: each piece starts where the one before it ends.
      for (size_t i = 0; i < pieces.size(); ++i) {
        Piece& next = pieces[(i + 1) % pieces.size()];
        if (pieces[i].kind == PieceKind::Line && next.kind != PieceKind::Line) pieces[i].end = next.start;
        else next.start = pieces[i].end;
      }
      outline.pieces = std::move(pieces);
      outline.changed = true;
    }
  }

  Options options_;
  Report report_;
  double size_ = 1;
  double D_ = 1;
  double touch_ = 0;
  std::unique_ptr<SpatialIndex> index_;
  std::vector<int> offsets_;
  std::vector<std::pair<int, int>> pieceOf_;
  std::vector<int> itemOf_;
  std::vector<double> cutStart_, cutEnd_;
  std::vector<Candidate> candidates_;
  std::set<long long> claimed_;
  std::map<double, ReliefSizes> sizes_;  // by angle: a drawing repeats its angles
  std::vector<Relief> reliefs_;
  std::vector<std::pair<int, int>> reliefAt_;
};

}  // namespace

int PatternNumber(Pattern pattern) {
  switch (pattern) {
    case Pattern::Arc:
      return 1;
    case Pattern::Square:
      return 3;
    case Pattern::Corner:
      break;
  }
  return 2;
}

Report Relieve(const std::vector<Path>& paths, const Options& options) { return Engine(paths, options).Execute(); }

}  // namespace batch
