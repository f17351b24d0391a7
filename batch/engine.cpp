#include "batch/engine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "batch/chaining.h"
#include "batch/corner_features.h"
#include "batch/corner_groups.h"
#include "batch/duplicate_outlines.h"
#include "batch/free_wedges.h"
#include "batch/piece_crossings.h"
#include "batch/piece_distance.h"
#include "batch/piece_geometry.h"
#include "batch/plugin_adapter.h"
#include "batch/region_fit.h"
#include "batch/relief_cache.h"
#include "batch/relief_sizes.h"
#include "batch/spatial_index.h"
#include "batch/tool_reach.h"

namespace batch {
namespace {

constexpr double kPi = 3.14159265358979323846;
// A junction whose tangent turns by less than this is smooth, not a corner.
constexpr double kSharpTurn = 1e-6;
// A chamfer or fillet no longer than this times D softens a corner the tool cannot follow anyway.
constexpr double kSoftened = 0.01;

// Rounds to a tenth of a degree, and %g drops a trailing zero: 89.96 becomes "90".
std::string Degrees(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", std::round(value * 10) / 10);
  return text;
}

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// Tells whether a piece runs along the unbounded line or the full circle of a side; how far along
// does not matter. With a unit direction the cross product is the distance from the line. An arc
// must also turn the same way.
bool OnCarrier(const Piece& piece, const Piece& side, double tolerance) {
  if (side.kind == PieceKind::Line) {
    if (piece.kind != PieceKind::Line) return false;
    const Vec d = Unit(side.end - side.start);
    return std::fabs(Cross(d, piece.start - side.start)) < tolerance && std::fabs(Cross(d, piece.end - side.start)) < tolerance;
  }
  return piece.kind == PieceKind::Arc && Distance(piece.center, side.center) < tolerance &&
         std::fabs(piece.radius - side.radius) < tolerance && piece.ccw == side.ccw;
}

// A box that holds the piece (an arc: its whole circle), so that the exact tests can pass over
// pieces that lie far apart.
Box Bounds(const Piece& p) {
  if (p.kind == PieceKind::Arc) {
    return {{p.center.x - p.radius, p.center.y - p.radius}, {p.center.x + p.radius, p.center.y + p.radius}};
  }
  if (p.kind == PieceKind::Opaque && !p.points.empty()) return BoxOf(p.points);
  return {{std::min(p.start.x, p.end.x), std::min(p.start.y, p.end.y)}, {std::max(p.start.x, p.end.x), std::max(p.start.y, p.end.y)}};
}

// How far apart two boxes lie along an axis (negative when they overlap): no point of one lies
// nearer than this to a point of the other.
double Gap(const Box& a, const Box& b) {
  return std::max({b.min.x - a.max.x, a.min.x - b.max.x, b.min.y - a.max.y, a.min.y - b.max.y});
}

Box Union(const Box& a, const Box& b) {
  return {{std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y)}, {std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y)}};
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
    // Outlines closer than this all the way round are one outline drawn twice, softened corners
    // (as below) taken sharp.
    Chained chained = ChainAndNest(paths, 1e-3 * options.toolDiameter, kSoftened * options.toolDiameter);
    report_.outlines = std::move(chained.outlines);
    report_.chainTolerance = chained.tolerance;
    report_.overlaps = std::move(chained.overlaps);
    size_ = std::max(chained.size, options.toolDiameter);
    D_ = options.toolDiameter;
    // Touching means closer than this; the builders' own tolerance is about 1.7e-7 D.
    touch_ = 1e-7 * options.toolDiameter;
    web_ = options.minWeb >= 0 ? options.minWeb : D_ / 10;
    for (const OutlineReport& o : report_.outlines) {
      if (o.copyOf >= 0) continue;
      if (!o.closed) ++report_.openChains;
      else if (o.hole) ++report_.holes;
      else ++report_.parts;
    }
  }

  Report Execute() {
    if (!(D_ > 0)) return report_;
    SharpenSoftenedCorners();
    index_ = std::make_unique<SpatialIndex>(std::max(2 * D_, size_ / 100000));
    for (size_t o = 0; o < report_.outlines.size(); ++o) {
      offsets_.push_back(static_cast<int>(pieceOf_.size()));
      const auto& pieces = report_.outlines[o].pieces;
      for (size_t i = 0; i < pieces.size(); ++i) {
        pieceOf_.push_back({static_cast<int>(o), static_cast<int>(i)});
        // A copy is the same outline again: only the first of them is in the way of a relief.
        const bool copy = report_.outlines[o].copyOf >= 0;
        itemOf_.push_back(index_->Add(pieces[i], static_cast<int>(pieceOf_.size() - 1)));
        length_.push_back(Length(pieces[i]));
        if (copy) index_->Replace(itemOf_.back(), pieces[i], false);
        cutStart_.push_back(0);
        cutEnd_.push_back(0);
      }
    }
    FindCorners();
    FindSharedLines();
    ShareCorners();
    // Every closed hole is judged, also one without corners: a slot the tool cannot enter.
    for (size_t o = 0; o < report_.outlines.size(); ++o) {
      const OutlineReport& outline = report_.outlines[o];
      if (outline.closed && outline.hole && outline.copyOf < 0) Narrow(static_cast<int>(o));
    }
    for (size_t i = 0; i < candidates_.size(); ++i) {
      Candidate& c = candidates_[i];
      if (!c.inWindow || report_.outlines[c.outline].part == options_.part) Attempt(c);
      else Skip(c, "other part", "relieved by another process");
      if (options_.progress) options_.progress(static_cast<int>(i + 1), static_cast<int>(candidates_.size()));
    }
    RetryShortSides();
    Splice();
    return std::move(report_);
  }

 private:
  struct Candidate {
    int outline;
    int junction;  // between piece junction-1 and piece junction
    double angle;
    bool inWindow;
    int corner;  // index into report_.corners
    bool settled = false;  // skipped before any attempt
  };
  struct Relief {
    std::vector<Piece> pieces;
  };

  double Sag() const { return 1e-4 * D_; }
  double Slack() const { return 1e-7 * size_ + 1e-9 * D_; }

  // Each outline's share of the work. A relief lies within 1.5 D of its corner, and what it
  // meets decides another corner's outcome only within the web of that corner's relief or
  // within D of that corner (its tool reach): corners 3 D and the web apart are independent.
  void ShareCorners() {
    std::vector<CornerAt> corners;
    for (const Candidate& c : candidates_) {
      if (c.inWindow) corners.push_back({c.outline, report_.corners[c.corner].point});
    }
    const double reach = 3 * D_ + web_ + 0.01 * D_;
    const std::vector<int> share =
        ShareOutlines(corners, static_cast<int>(report_.outlines.size()), reach, std::max(options_.parts, 1));
    for (size_t o = 0; o < share.size(); ++o) report_.outlines[o].part = share[o];
  }

  // Whether the free region at the outline's corners holds the tool anywhere (once per region).
  bool Narrow(int o) {
    const OutlineReport& outline = report_.outlines[o];
    const int region = outline.hole ? o : outline.parent;
    if (region < 0) return false;
    auto found = narrow_.find(region);
    if (found == narrow_.end()) {
      if (children_.empty()) {
        children_.resize(report_.outlines.size());
        for (size_t i = 0; i < report_.outlines.size(); ++i) {
          if (report_.outlines[i].parent >= 0) children_[report_.outlines[i].parent].push_back(static_cast<int>(i));
        }
      }
      found = narrow_.emplace(region, NarrowerThanTool(report_.outlines, region, children_[region], D_, Slack(), Sag())).first;
      if (found->second) report_.outlines[region].narrow = true;
    }
    return found->second;
  }
  int PieceId(int outline, int piece) const { return offsets_[outline] + piece; }
  const Piece& PieceAt(int outline, int i) const { return report_.outlines[outline].pieces[i]; }
  int Count(int outline) const { return static_cast<int>(report_.outlines[outline].pieces.size()); }

  // The piece as it stands with the cuts made so far (and an extra cut being tried).
  Piece Current(int id, double extraStart = 0, double extraEnd = 0) const {
    const auto [o, i] = pieceOf_[id];
    return Trimmed(PieceAt(o, i), cutStart_[id] + extraStart, length_[id] - cutEnd_[id] - extraEnd);
  }
  bool Alive(int id, double extraStart = 0, double extraEnd = 0) const {
    return cutStart_[id] + extraStart + cutEnd_[id] + extraEnd < length_[id] - 1e-9 * size_;
  }

  void FindCorners() {
    freeLeft_.assign(report_.outlines.size(), 0.0);
    for (size_t o = 0; o < report_.outlines.size(); ++o) {
      const OutlineReport& outline = report_.outlines[o];
      if (!outline.closed || outline.pieces.size() < 2 || outline.copyOf >= 0) continue;
      const bool ccw = SignedArea2(outline.pieces) > 0;
      freeLeft_[o] = (ccw == outline.hole) ? 1.0 : -1.0;
    }
    for (size_t o = 0; o < report_.outlines.size(); ++o) {
      const OutlineReport& outline = report_.outlines[o];
      if (!outline.closed || !outline.supported || outline.pieces.size() < 2) continue;
      if (outline.copyOf >= 0 || !outline.issueCode.empty()) continue;
      const double freeLeft = freeLeft_[o];
      const int n = Count(static_cast<int>(o));
      for (int k = 0; k < n; ++k) {
        const Vec tin = EndTangent(PieceAt(static_cast<int>(o), (k + n - 1) % n));
        const Vec tout = StartTangent(PieceAt(static_cast<int>(o), k));
        const double turn = std::atan2(Cross(tin, tout), Dot(tin, tout));
        if (std::fabs(turn) < kSharpTurn || freeLeft * turn <= 0) continue;
        const double angle = 180.0 - freeLeft * turn * 180.0 / kPi;
        const double tolerance = std::max(report_.chainTolerance, 1e-9 * size_);
        const Wedge opening = JoinedOpening(static_cast<int>(o), PieceAt(static_cast<int>(o), k).start,
                                            FreeWedge(tin, tout, freeLeft, length_[PieceId(static_cast<int>(o), (k + n - 1) % n)],
                                                      length_[PieceId(static_cast<int>(o), k)], tolerance));
        const double joined = opening.span * 180 / kPi;
        // Where another outline's free region continues this one's, the corner is one of the
        // opening they make together: none at all when that is straight or wider. Its outer
        // rays are one line within their slack (a gap closed at either outline's corner bends
        // them by microradians).
        if (joined >= 180.0 - 1e-6) continue;
        if (joined > angle + 1e-6 && opening.span >= kPi - std::max(opening.fromSlack, opening.toSlack)) continue;
        CornerReport corner;
        corner.outline = static_cast<int>(o);
        corner.point = PieceAt(static_cast<int>(o), k).start;
        corner.angle = angle;
        corner.C = options_.endRadius;
        report_.corners.push_back(corner);
        const bool inWindow = angle >= options_.minAngle - 1e-9 && angle <= options_.maxAngle + 1e-9;
        candidates_.push_back({static_cast<int>(o), k, angle, inWindow, static_cast<int>(report_.corners.size() - 1)});
        if (joined > angle + 1e-6) {
          Skip(candidates_.back(), "joined-opening", "the free region goes on into another outline's opening here, at " +
                                                         Degrees(joined) + "° in all");
          candidates_.back().settled = true;
          continue;
        }
        if (inWindow) claimed_.push_back(Key(static_cast<int>(o), k));  // in ascending order
      }
    }
  }

  // Lines with a free region on both sides (a side two openings share) bound no material: they
  // are neither in a relief's way nor the tool's.
  void FindSharedLines() {
    noMaterial_.assign(pieceOf_.size(), false);
    const double tolerance = std::max(report_.chainTolerance, 1e-9 * size_);
    auto freeNormal = [&](int outline, const Piece& line) {
      const Vec d = Unit(line.end - line.start);
      return Vec{-d.y, d.x} * freeLeft_[outline];
    };
    for (size_t id = 0; id < pieceOf_.size(); ++id) {
      const auto [o, i] = pieceOf_[id];
      const Piece& p = PieceAt(o, i);
      if (p.kind != PieceKind::Line || freeLeft_[o] == 0) continue;
      index_->Near(Grown(Bounds(p), tolerance), &near_);
      for (int item : near_) {
        const int tag = index_->Tag(item);
        if (tag < 0 || pieceOf_[tag].first == o || freeLeft_[pieceOf_[tag].first] == 0) continue;
        const Piece& q = index_->PieceOf(item);
        if (q.kind != PieceKind::Line || !FreeOnBothSides(o, pieceOf_[tag].first) ||
            Dot(freeNormal(o, p), freeNormal(pieceOf_[tag].first, q)) >= 0) {
          continue;
        }
        if (PointPieceDistance(p.start, q) <= tolerance && PointPieceDistance(p.end, q) <= tolerance) {
          noMaterial_[id] = true;
          break;
        }
      }
    }
  }

  // Whether two outlines whose free sides face apart along a line leave it free on both: two
  // holes side by side, or a hole on its part's edge (a notch); not two parts that touch, nor an
  // island against its hole's side, where material lies on both sides.
  bool FreeOnBothSides(int o1, int o2) const {
    const OutlineReport& a = report_.outlines[o1];
    const OutlineReport& b = report_.outlines[o2];
    if (a.hole && b.hole) return true;
    if (a.hole != b.hole) return a.hole ? a.parent == o2 : b.parent == o1;
    return false;
  }

  // Where a side's run ends on a line that bounds no material, the side of the opening goes on
  // straight along another outline's line from that point: that line's id, or -1.
  int RunOn(int o, const Side& run, bool backward) const {
    const int n = Count(o);
    const Piece& last = PieceAt(o, run.pieces.back());
    if (last.kind != PieceKind::Line) return -1;
    const int next = backward ? (run.pieces.back() + n - 1) % n : (run.pieces.back() + 1) % n;
    if (!noMaterial_[PieceId(o, next)]) return -1;
    const Vec far = backward ? last.start : last.end;
    const Vec d = Unit(backward ? last.start - last.end : last.end - last.start);
    const double tolerance = std::max(report_.chainTolerance, 1e-9 * size_);
    index_->Near(Grown(Box{far, far}, tolerance), &near_);
    for (int item : near_) {
      const int tag = index_->Tag(item);
      if (tag < 0 || !index_->Alive(item) || noMaterial_[tag] || pieceOf_[tag].first == o) continue;
      const Piece q = Current(tag);
      if (q.kind != PieceKind::Line) continue;
      const Vec e = Unit(q.end - q.start);
      if (std::fabs(Cross(d, e)) > kSharpTurn) continue;
      const Vec nearEnd = Dot(e, d) > 0 ? q.start : q.end;
      if (Distance(nearEnd, far) > tolerance) continue;
      // The free region on the same side of both.
      const double ownSide = freeLeft_[o] * (backward ? -1.0 : 1.0);
      const double theirSide = freeLeft_[pieceOf_[tag].first] * (Dot(e, d) > 0 ? 1.0 : -1.0);
      if (ownSide == theirSide) return tag;
    }
    return -1;
  }

  // The free region at V of outline o joined with the wedges of the other outlines through V
  // that continue it.
  Wedge JoinedOpening(int o, Vec V, Wedge own) const {
    const double tolerance = std::max(report_.chainTolerance, 1e-9 * size_);
    std::vector<Wedge> others;
    std::set<int> seen;
    index_->Near(Grown(Box{V, V}, tolerance), &near_);
    for (int item : near_) {
      const int tag = index_->Tag(item);
      if (tag < 0 || pieceOf_[tag].first == o || freeLeft_[pieceOf_[tag].first] == 0) continue;
      const auto [p, i] = pieceOf_[tag];
      if (seen.count(p)) continue;  // one wedge per outline: its first piece through V
      const int n = Count(p);
      Vec tin, tout;
      double behind = 0, ahead = 0;
      if (JunctionAt(V, PieceAt(p, (i + n - 1) % n), PieceAt(p, i), PieceAt(p, (i + 1) % n), tolerance, &tin, &tout, &behind,
                     &ahead)) {
        others.push_back(FreeWedge(tin, tout, freeLeft_[p], behind, ahead, tolerance));
        seen.insert(p);
      }
    }
    return others.empty() ? own : Joined(own, others);
  }

  // The outline fills the upper 32 bits and the junction the lower ones. This needs a junction
  // that is not negative, as the sign bits would overwrite the outline.
  static long long Key(int outline, int junction) { return (static_cast<long long>(outline) << 32) | junction; }

  Side MakeRun(int o, int k, bool backward) const {
    Side run;
    const int n = Count(o);
    int i = backward ? (k + n - 1) % n : k;
    run.pieces.push_back(i);
    run.length = length_[PieceId(o, i)];
    while (static_cast<int>(run.pieces.size()) < n - 1 && PieceAt(o, i).kind == PieceKind::Line) {
      const int j = backward ? (i + n - 1) % n : (i + 1) % n;
      const Piece& next = PieceAt(o, j);
      if (next.kind != PieceKind::Line) break;
      const Vec a = Unit(PieceAt(o, i).end - PieceAt(o, i).start), b = Unit(next.end - next.start);
      if (std::fabs(Cross(a, b)) > kSharpTurn || Dot(a, b) <= 0) break;
      run.pieces.push_back(j);
      run.length += length_[PieceId(o, j)];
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
  // The answer is a buffer of the engine's, good until the next call.
  const std::vector<std::pair<int, double>>& RunCuts(int o, const Side& run, double s) const {
    std::vector<std::pair<int, double>>& cuts = cuts_;
    cuts.clear();
    double left = s;
    for (int i : run.pieces) {
      const double len = length_[PieceId(o, i)];
      if (left < len || i == run.pieces.back()) {
        cuts.push_back({i, left});
        break;
      }
      cuts.push_back({i, len});
      left -= len;
    }
    return cuts;
  }

  // Why a relief on one side was not kept; `neighbour` when it failed on another outline
  // (touching it or leaving too thin a web), where the other side may do.
  struct Refusal {
    std::string code, reason;
    bool neighbour = false;
  };

  // Corners whose relief found its side too short with every shared side split half-way try
  // again one by one, on either side: a side whose far corner was relieved along the other way
  // is free to its far end (so a small square hole gets one relief per side, round the hole).
  // Last, a relief may run into the one already made along the same side and meet it as one.
  void RetryShortSides() {
    for (Candidate& c : candidates_) {
      CornerReport& corner = report_.corners[c.corner];
      if (corner.relieved || corner.reasonCode != "side too short") continue;
      const CornerReport before = corner;
      for (int side : {0, 1, 2, 3}) {
        Attempt(c, side);
        if (corner.relieved) break;
      }
      if (!corner.relieved && (corner.reasonCode == "side too short" || corner.reasonCode == "arc side")) corner = before;
    }
  }

  // `retrySide`: -1 the first pass; 0 the preferred side again, 1 the other, each as long as
  // the reliefs already made leave it; 2 and 3 likewise, meeting the far corner's relief there.
  void Attempt(Candidate& c, int retrySide = -1) {
    CornerReport& corner = report_.corners[c.corner];
    if (c.settled) return;
    if (!c.inWindow) {
      const std::string window = Degrees(options_.minAngle) + "–" + Degrees(options_.maxAngle) + "°";
      Skip(c, "angle outside " + window, "its angle of " + Degrees(c.angle) + "° lies outside " + window);
      return;
    }
    const int o = c.outline, k = c.junction;
    const Side in = MakeRun(o, k, true), out = MakeRun(o, k, false);
    const Piece& inPiece = PieceAt(o, in.pieces.front());
    const Piece& outPiece = PieceAt(o, out.pieces.front());
    bool pickIn = options_.along == Along::Longer ? in.length >= out.length : in.length < out.length;
    if (retrySide >= 0 && retrySide % 2 == 1) pickIn = !pickIn;
    const Piece& chosen = pickIn ? inPiece : outPiece;
    const Piece& other = pickIn ? outPiece : inPiece;
    if (chosen.kind != PieceKind::Line && other.kind == PieceKind::Line) pickIn = !pickIn;
    const bool bothLines = inPiece.kind == PieceKind::Line && outPiece.kind == PieceKind::Line;
    if ((pickIn ? inPiece : outPiece).kind != PieceKind::Line || (options_.pattern != Pattern::Arc && !bothLines)) {
      Skip(c, "arc side", "the relief works from straight sides and this corner joins an arc");
      return;
    }
    if (Narrow(o)) {
      Skip(c, "narrower than the tool", "the free region at this corner is narrower than the tool: the tool fits nowhere in it");
      return;
    }
    // Sizes by the angle to 1e-9°, worked out from that rounded angle: the corners of a regular
    // polygon differ in their last bits.
    const double angle = std::round(c.angle * 1e9) / 1e9;
    auto cached = sizes_.find(angle);
    if (cached == sizes_.end()) cached = sizes_.emplace(angle, SizesFor(options_.pattern, angle, D_)).first;
    const ReliefSizes& sizes = cached->second;
    corner.A = sizes.A;
    corner.B = sizes.B;
    if (!sizes.ok) {
      Skip(c, "no tool reach", sizes.why);
      return;
    }
    const std::optional<Refusal> first = AttemptSide(c, in, out, pickIn, sizes, retrySide);
    if (!first) return;
    // Too close to another outline on this side: the other side, when it is straight too.
    if (first->neighbour && (pickIn ? outPiece : inPiece).kind == PieceKind::Line &&
        !AttemptSide(c, in, out, !pickIn, sizes, retrySide)) {
      return;
    }
    Skip(c, first->code, first->reason);
  }

  // Builds, checks and (when it holds) keeps the relief on one side; the refusal otherwise.
  // `retrySide` as for Attempt: from 0 on, each side as long as the reliefs made leave it.
  std::optional<Refusal> AttemptSide(Candidate& c, const Side& in, const Side& out, bool pickIn, const ReliefSizes& sizes,
                                     int retrySide) {
    CornerReport& corner = report_.corners[c.corner];
    const int o = c.outline, k = c.junction;
    const Piece& inPiece = PieceAt(o, in.pieces.front());
    const Piece& outPiece = PieceAt(o, out.pieces.front());
    auto farCut = [&](const Side& run) {
      double cut = 0;
      for (int i : run.pieces) cut += std::max(0.0, &run == &in ? cutStart_[PieceId(o, i)] : cutEnd_[PieceId(o, i)]);
      return cut;
    };
    // Meeting as one: the relief made at the picked side's far corner along this same side.
    const Side& picked = pickIn ? in : out;
    int partner = -1;
    if (retrySide >= 2) {
      const auto at = reliefsAt_.find(o);
      if (at != reliefsAt_.end() && picked.farJunction != k && farCut(picked) > 0) {
        const auto found = at->second.find(picked.farJunction);
        if (found != at->second.end()) partner = found->second;
      }
      if (partner < 0) return Refusal{"side too short", "the side is too short for the relief"};
    }
    // Each side is worked on up to 2 D from the corner, or half-way when another relief is to
    // be built at its far end.
    // A retried side may go on past its end along a line of another outline (see RunOn), the
    // relief itself staying on this outline's pieces.
    const int runOn = retrySide >= 0 && partner < 0 ? RunOn(o, picked, pickIn) : -1;
    const double ownLeft = picked.length - farCut(picked);
    auto available = [&](const Side& run) {
      if (partner >= 0 && &run == &picked) return std::min(2 * D_, run.length);
      if (runOn >= 0 && &run == &picked) return std::min(2 * D_, ownLeft + Length(Current(runOn)));
      if (retrySide >= 0) return std::min(2 * D_, run.length - farCut(run));
      const bool shared = std::binary_search(claimed_.begin(), claimed_.end(), Key(o, run.farJunction)) && run.farJunction != k;
      return std::min(2 * D_, shared ? run.length / 2 : run.length);
    };
    const double inLength = available(in), outLength = available(out);
    const double pickedLength = pickIn ? inLength : outLength;
    if (pickedLength <= std::max(sizes.along, sizes.B) + options_.endRadius + 1e-9 * size_) {
      return Refusal{"side too short", "the side is too short for the relief"};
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
    BuiltRelief built = cache_.Build(work);
    if (!built.ok) return Refusal{"builder failed", built.message};
    // The relief proper: the path without the stretches that stay on the two sides.
    const double carrier = 1e-9 * D_;
    size_t first = 0, last = built.path.size();
    while (first < last && OnCarrier(built.path[first], work.in, carrier)) ++first;
    while (last > first && OnCarrier(built.path[last - 1], work.out, carrier)) --last;
    if (first == last) return Refusal{"builder failed", "the builder made no relief"};
    Relief relief;
    relief.pieces = std::move(built.path);
    relief.pieces.erase(relief.pieces.begin() + static_cast<long>(last), relief.pieces.end());
    relief.pieces.erase(relief.pieces.begin(), relief.pieces.begin() + static_cast<long>(first));
    const Vec sIn = relief.pieces.front().start, sOut = relief.pieces.back().end;
    double cutIn = inPiece.kind == PieceKind::Line ? Dot(V - sIn, tin) : Length(inPiece) - Locate(inPiece, sIn);
    double cutOut = outPiece.kind == PieceKind::Line ? Dot(sOut - V, tout) : Locate(outPiece, sOut);
    if (runOn >= 0 && (pickIn ? cutIn : cutOut) > ownLeft + touch_) {
      return Refusal{"side too short", "the side is too short for the relief"};
    }

    // Removal stays within 1.5 D of the corner.
    for (const Piece& p : relief.pieces) {
      if (FarthestDistance(V, p) > 1.5 * D_ + touch_) {
        return Refusal{"too far", "the relief would reach farther than 1.5 D from the corner"};
      }
    }
    // The region the relief removes: between the relief and the corner.
    std::vector<Piece> removed;
    removed.reserve(relief.pieces.size() + 2);
    removed.assign(relief.pieces.begin(), relief.pieces.end());
    removed.push_back(Piece{PieceKind::Line, sOut, V, {}, 0, true, {}, -1});
    removed.push_back(Piece{PieceKind::Line, V, sIn, {}, 0, true, {}, -1});
    // Meeting as one: each relief up to where they first cross, the side between them gone, and
    // the region removed the one between both reliefs and both corners.
    std::vector<Piece> keptPartner;
    if (partner >= 0) {
      const bool ownFirst = !pickIn;  // in the outline's running order
      const std::vector<Piece>& theirs = reliefs_[partner].pieces;
      auto met = MeetAsOne(ownFirst ? relief.pieces : theirs, ownFirst ? theirs : relief.pieces);
      if (!met) return Refusal{"side too short", "the side is too short for the relief"};
      relief.pieces = ownFirst ? met->first : met->second;
      keptPartner = ownFirst ? met->second : met->first;
      (pickIn ? cutIn : cutOut) = picked.length;
      const Vec farV = PieceAt(o, picked.farJunction).start;
      removed = ownFirst ? met->first : met->second;
      const std::vector<Piece>& later = ownFirst ? met->second : met->first;
      if (ownFirst) removed.insert(removed.end(), later.begin(), later.end());
      else removed.insert(removed.begin(), later.begin(), later.end());
      const Vec firstV = ownFirst ? V : farV, lastV = ownFirst ? farV : V;
      const Vec from = removed.back().end, to = removed.front().start;
      removed.push_back(Piece{PieceKind::Line, from, lastV, {}, 0, true, {}, -1});
      removed.push_back(Piece{PieceKind::Line, lastV, firstV, {}, 0, true, {}, -1});
      removed.push_back(Piece{PieceKind::Line, firstV, to, {}, 0, true, {}, -1});
    }
    // The two sides as they would be: each run's cuts applied to the pieces' current state.
    // The buffers of the checks below are the engine's, kept from corner to corner.
    std::vector<int>& ownIds = ownIds_;
    std::vector<Piece>& inSide = inSide_;
    std::vector<Piece>& outSide = outSide_;
    ownIds.clear();
    inSide.clear();
    outSide.clear();
    auto applyCuts = [&](const Side& run, double s, bool fromEnd, std::vector<Piece>* side) {
      const auto& cuts = RunCuts(o, run, s);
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
    if (runOn >= 0) {
      ownIds.push_back(runOn);
      (pickIn ? inSide : outSide).push_back(Current(runOn));
    }

    // Clearance, exact: nothing of the drawing within touch of the relief but the sides it
    // joins, and no other outline nearer than the web.
    const Box reliefBox = BoxOf([&] {
      std::vector<Vec> all{V};
      for (const Piece& p : relief.pieces) {
        const std::vector<Vec> line = Polyline(p, 0.01 * D_);
        all.insert(all.end(), line.begin(), line.end());
      }
      return all;
    }());
    // The chords leave the arcs by 0.01 D at most.
    index_->Near(Grown(reliefBox, std::max(D_, web_) + 0.01 * D_ + touch_), &near_);
    auto isOwn = [&](int tag) { return tag >= 0 && std::find(ownIds.begin(), ownIds.end(), tag) != ownIds.end(); };
    auto outlineOf = [&](int tag) { return tag >= 0 ? pieceOf_[tag].first : reliefAt_[-1 - tag].first; };
    std::vector<int>& others = others_;  // the near items that are neither the relief's sides nor gone
    others.clear();
    for (int item : near_) {
      const int tag = index_->Tag(item);
      if (!index_->Alive(item) || isOwn(tag) || tag == -1 - partner || (tag >= 0 && noMaterial_[tag])) continue;
      others.push_back(item);
    }
    // A piece whose box lies farther than twice the web (and the slack) from the relief piece's
    // is neither touched nor too near: its exact distance is not needed.
    std::vector<Box>& otherBoxes = otherBoxes_;
    otherBoxes.clear();
    for (int item : others) otherBoxes.push_back(Bounds(index_->PieceOf(item)));
    const double farApart = 2 * std::max(web_, touch_) + Slack();
    bool thin = false;  // reported when nothing touches
    auto clear = [&](const Piece& piece) -> std::optional<Refusal> {
      const Box pieceBox = Bounds(piece);
      for (size_t n = 0; n < others.size(); ++n) {
        if (Gap(pieceBox, otherBoxes[n]) > farApart) continue;
        const int item = others[n];
        const int tag = index_->Tag(item);
        const double d = PieceDistance(piece, index_->PieceOf(item));
        const bool otherOutline = outlineOf(tag) != c.outline;
        if (d <= touch_) {
          if (tag < 0) return Refusal{"no room", "the relief would touch a neighbouring relief", otherOutline};
          if (!otherOutline) return Refusal{"no room", "the relief would cross its own outline"};
          return Refusal{"no room", "the relief would touch another outline", true};
        }
        thin = thin || (otherOutline && d < web_);
      }
      return std::nullopt;
    };
    // A side lengthened past the corner (the corner relief's circle runs on along a side's line)
    // bounds what is removed as the relief does: the same clearance and web.
    if (inPiece.kind == PieceKind::Line && cutIn < -touch_) {
      if (auto refused = clear(Piece{PieceKind::Line, V, sIn, {}, 0, true, {}, -1})) return *refused;
    }
    if (outPiece.kind == PieceKind::Line && cutOut < -touch_) {
      if (auto refused = clear(Piece{PieceKind::Line, sOut, V, {}, 0, true, {}, -1})) return *refused;
    }
    for (size_t r = 0; r < relief.pieces.size(); ++r) {
      const Piece& piece = relief.pieces[r];
      if (auto refused = clear(piece)) return *refused;
      for (size_t s = 0; s < inSide.size(); ++s) {
        if (r == 0 && s == 0) continue;  // they meet where the relief leaves the side
        if (PieceDistance(piece, inSide[s]) <= touch_) return Refusal{"no room", "the relief would cross its own side"};
      }
      for (size_t s = 0; s < outSide.size(); ++s) {
        if (r + 1 == relief.pieces.size() && s == 0) continue;
        if (PieceDistance(piece, outSide[s]) <= touch_) return Refusal{"no room", "the relief would cross its own side"};
      }
    }
    if (thin) return Refusal{"thin web", "the relief would leave less than the least web (" + Number(web_) + ") to another outline", true};

    // Nor may it swallow anything: the region it removes holds no other element. One whose box
    // lies above, below or right of the region's meets no piece of it on the test's ray (towards
    // +x), left of it every crossing counts, as it does for a point inside.
    Box removedBox = Bounds(removed.front());
    for (const Piece& p : removed) removedBox = Union(removedBox, Bounds(p));
    for (size_t n = 0; n < others.size(); ++n) {
      const Box& box = otherBoxes[n];
      if (box.min.y > removedBox.max.y + Slack() || box.max.y < removedBox.min.y - Slack() ||
          box.min.x > removedBox.max.x + Slack()) {
        continue;
      }
      const int item = others[n];
      const Piece& piece = index_->PieceOf(item);
      const Vec middle = piece.kind == PieceKind::Opaque ? piece.points[piece.points.size() / 2] : PointAt(piece, Length(piece) / 2);
      if (InsideLoop(removed, middle)) {
        const bool otherOutline = outlineOf(index_->Tag(item)) != c.outline;
        return Refusal{"no room", index_->Tag(item) < 0 ? "the relief would swallow a neighbouring relief"
                                                        : "the relief would swallow another outline", otherOutline};
      }
    }

    // Tool reach: a disk of diameter D clear of everything that holds the corner point, its
    // center in the corner's wedge or in what the relief removes.
    std::vector<Piece>& obstacles = obstacles_;
    obstacles.assign(relief.pieces.begin(), relief.pieces.end());
    obstacles.insert(obstacles.end(), keptPartner.begin(), keptPartner.end());
    obstacles.insert(obstacles.end(), inSide.begin(), inSide.end());
    obstacles.insert(obstacles.end(), outSide.begin(), outSide.end());
    // Those farther than D from the corner are out of the tool's way (the reach check passes
    // over them too).
    for (size_t n = 0; n < others.size(); ++n) {
      if (Gap(Box{V, V}, otherBoxes[n]) <= D_ + Slack()) obstacles.push_back(index_->PieceOf(others[n]));
    }
    const Vec a = tin * -1.0, b = tout;
    const double ab = Cross(a, b);
    auto isFree = [&](Vec p) {
      const Vec q = p - V;
      const bool inWedge = Cross(a, q) / ab >= 0 && Cross(q, b) / ab >= 0;
      return inWedge || InsideLoop(removed, p);
    };
    if (!ReachingCenter(V, {D_ / 2, Slack()}, obstacles, std::cref(isFree))) {
      return Refusal{"no tool reach", "the built relief leaves the tool short of the corner"};
    }

    // Accepted: the sides are cut, the relief joins the index.
    for (const auto& [i, s] : RunCuts(o, in, cutIn)) {
      cutEnd_[PieceId(o, i)] += s;
      index_->Replace(itemOf_[PieceId(o, i)], Current(PieceId(o, i)), Alive(PieceId(o, i)));
    }
    for (const auto& [i, s] : RunCuts(o, out, cutOut)) {
      cutStart_[PieceId(o, i)] += s;
      index_->Replace(itemOf_[PieceId(o, i)], Current(PieceId(o, i)), Alive(PieceId(o, i)));
    }
    if (partner >= 0) {
      const std::vector<int>& items = reliefItems_[partner];
      for (size_t i = 0; i < items.size(); ++i) {
        index_->Replace(items[i], i < keptPartner.size() ? keptPartner[i] : reliefs_[partner].pieces[i], i < keptPartner.size());
      }
      for (size_t i = 0; i < keptPartner.size(); ++i) {
        keptPartner[i].source = reliefs_[partner].pieces.front().source;
        keptPartner[i].relief = true;
      }
      reliefs_[partner].pieces = std::move(keptPartner);
    }
    const int reliefId = static_cast<int>(reliefs_.size());
    reliefItems_.emplace_back();
    for (Piece& p : relief.pieces) {
      p.source = (pickIn ? inPiece : outPiece).source;
      p.relief = true;
      reliefItems_.back().push_back(index_->Add(p, -1 - reliefId));
    }
    reliefsAt_[o].emplace(k, reliefId);
    reliefs_.push_back(std::move(relief));
    reliefAt_.push_back({o, k});
    corner.relieved = true;
    corner.reasonCode.clear();
    corner.reason.clear();
    return std::nullopt;
  }

  // Two reliefs along one side, `first` before `second` in the outline's running order, met as
  // one: `first` up to where it first meets `second`, `second` from there on; none when the
  // two kept parts would meet anywhere else.
  std::optional<std::pair<std::vector<Piece>, std::vector<Piece>>> MeetAsOne(const std::vector<Piece>& first,
                                                                             const std::vector<Piece>& second) const {
    const double tiny = 1e-9 * D_;
    for (size_t i = 0; i < first.size(); ++i) {
      double at = std::numeric_limits<double>::infinity();
      size_t j = 0;
      Vec X{};
      for (size_t m = 0; m < second.size(); ++m) {
        for (const Vec& q : PieceCrossings(first[i], second[m])) {
          const double s = Locate(first[i], q);
          if (s < at) at = s, j = m, X = q;
        }
      }
      if (!std::isfinite(at)) continue;
      std::vector<Piece> head(first.begin(), first.begin() + static_cast<long>(i));
      if (at > tiny) {
        head.push_back(Trimmed(first[i], 0, at));
        head.back().end = X;
      }
      std::vector<Piece> tail;
      const double from = Locate(second[j], X);
      if (Length(second[j]) - from > tiny) {
        tail.push_back(Trimmed(second[j], from, Length(second[j])));
        tail.front().start = X;
      }
      tail.insert(tail.end(), second.begin() + static_cast<long>(j) + 1, second.end());
      if (head.empty() || tail.empty()) return std::nullopt;
      for (size_t a = 0; a < head.size(); ++a) {
        for (size_t b = 0; b < tail.size(); ++b) {
          if (a + 1 == head.size() && b == 0) {
            for (const Vec& q : PieceCrossings(head[a], tail[b])) {
              if (Distance(q, X) > touch_) return std::nullopt;
            }
          } else if (PieceDistance(head[a], tail[b]) <= touch_) {
            return std::nullopt;
          }
        }
      }
      return std::make_pair(std::move(head), std::move(tail));
    }
    return std::nullopt;
  }

  // Softened corners (a chamfer or fillet far smaller than the tool) in the angle window are
  // made sharp for the reliefs; Splice gives back those that were not relieved.
  void SharpenSoftenedCorners() {
    for (size_t o = 0; o < report_.outlines.size(); ++o) {
      OutlineReport& outline = report_.outlines[o];
      if (!outline.closed || !outline.supported || outline.copyOf >= 0 || !outline.issueCode.empty()) continue;
      const double freeLeft = ((SignedArea2(outline.pieces) > 0) == outline.hole) ? 1.0 : -1.0;
      // Every inside corner, also one outside the window: it is one corner, skipped as such
      // (and given its feature back), not the feature's two junctions.
      auto wanted = [&](Vec tin, Vec tout) { return freeLeft * std::atan2(Cross(tin, tout), Dot(tin, tout)) > kSharpTurn; };
      std::vector<Piece> drawn = outline.pieces;
      std::vector<CornerFeature> found = SharpenCornerFeatures(outline.pieces, kSoftened * D_, wanted);
      if (found.empty()) continue;
      drawnPieces_[static_cast<int>(o)] = std::move(drawn);
      for (CornerFeature& f : found) features_[Key(static_cast<int>(o), f.junction)] = std::move(f);
    }
  }

  bool RelievedAt(int o, int k) const {
    const auto at = reliefsAt_.find(o);
    return at != reliefsAt_.end() && at->second.count(k) > 0;
  }

  void Splice() {
    // A softened corner that was not relieved gets its feature back, its sides their ends.
    for (const auto& [key, f] : features_) {
      const int o = static_cast<int>(key >> 32), k = static_cast<int>(key & 0xffffffff);
      if (RelievedAt(o, k)) continue;
      cutEnd_[PieceId(o, (k + Count(o) - 1) % Count(o))] += f.inExtension;
      cutStart_[PieceId(o, k)] += f.outExtension;
    }
    // Outlines sharpened for the reliefs and given none are as they were drawn.
    for (auto& [o, drawn] : drawnPieces_) {
      if (!reliefsAt_.count(o)) report_.outlines[o].pieces = drawn;
    }
    for (const auto& [o, at] : reliefsAt_) {
      OutlineReport& outline = report_.outlines[o];
      std::vector<Piece> pieces;
      const int n = Count(o);
      for (int k = 0; k < n; ++k) {
        const auto [from, to] = at.equal_range(k);
        for (auto r = from; r != to; ++r) {
          pieces.insert(pieces.end(), reliefs_[r->second].pieces.begin(), reliefs_[r->second].pieces.end());
        }
        const auto feature = features_.find(Key(o, k));
        if (feature != features_.end() && from == to) {
          pieces.insert(pieces.end(), feature->second.pieces.begin(), feature->second.pieces.end());
        }
        const int id = PieceId(o, k);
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
    FollowCopies(report_.outlines);
  }

  Options options_;
  Report report_;
  double size_ = 1;
  double D_ = 1;
  double touch_ = 0;
  std::unique_ptr<SpatialIndex> index_;
  mutable std::vector<int> near_;  // the index's answer, one buffer for every query
  // Buffers of a relief's checks (see AttemptSide), kept from corner to corner.
  mutable std::vector<std::pair<int, double>> cuts_;
  std::vector<int> ownIds_, others_;
  std::vector<Piece> inSide_, outSide_, obstacles_;
  std::vector<Box> otherBoxes_;
  std::vector<int> offsets_;
  std::vector<std::pair<int, int>> pieceOf_;
  std::vector<int> itemOf_;
  std::vector<double> cutStart_, cutEnd_;
  std::vector<double> length_;  // by piece id: the piece's length as drawn (before any cut)
  std::vector<Candidate> candidates_;
  std::vector<long long> claimed_;  // sorted
  std::vector<bool> noMaterial_;  // by piece id: a line with a free region on both sides
  std::vector<double> freeLeft_;  // per outline: +1 when its free region lies left of its run, 0 when none
  std::map<long long, CornerFeature> features_;    // by outline and junction: softened corners made sharp
  std::map<int, std::vector<Piece>> drawnPieces_;  // outlines with such corners, as drawn
  std::map<double, ReliefSizes> sizes_;  // by angle: a drawing repeats its angles
  std::vector<Relief> reliefs_;
  std::vector<std::vector<int>> reliefItems_;  // by relief: its pieces' items in the index
  std::vector<std::pair<int, int>> reliefAt_;
  std::map<int, std::multimap<int, int>> reliefsAt_;  // by outline: junction -> relief
  std::map<int, bool> narrow_;                        // by region: the tool fits nowhere
  std::vector<std::vector<int>> children_;            // by outline: the outlines right inside it
  ReliefCache cache_;
  double web_ = 0;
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
  // Corner leaves the switch and ends here, as would a value outside the three names.
  return 2;
}

// A fresh engine for each call, so no cuts, cached sizes or reliefs carry over from one drawing to
// the next.
Report Relieve(const std::vector<Path>& paths, const Options& options) { return Engine(paths, options).Execute(); }

}  // namespace batch
