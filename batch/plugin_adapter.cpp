#include "batch/plugin_adapter.h"

#include <algorithm>
#include <optional>

#include "batch/piece_geometry.h"
#include "shapes/arc_pattern.h"
#include "shapes/corner_pattern.h"
#include "shapes/relief_bookkeeping.h"
#include "relief/relief_state.h"
#include "shapes/square_pattern.h"
#include "sim/sim.h"

namespace batch {
namespace {

// The work outline is built in a frame where D is this long, whatever the drawing's units, so
// that the host's absolute tolerance (1e-6) means the same for every drawing.
constexpr double kWorkDiameter = 6.0;

struct Frame {
  Vec origin;
  double scale = 1;
  Point2 To(Vec p) const { return {(p.x - origin.x) * scale, (p.y - origin.y) * scale}; }
  Vec From(Point2 p) const { return {p.x / scale + origin.x, p.y / scale + origin.y}; }
};

FigureRecord ToRecord(const Piece& piece, const Frame& frame) {
  FigureRecord record{};
  if (piece.kind == PieceKind::Arc) {
    record.kind = kKindArc;
    record.arc.center = frame.To(piece.center);
    record.arc.start = frame.To(piece.start);
    record.arc.end = frame.To(piece.end);
    record.arc.radius = piece.radius * frame.scale;
    record.arc.direction = piece.ccw ? kArcCounterClockwise : kArcClockwise;
  } else {
    record.kind = kKindLine;
    record.line.start = frame.To(piece.start);
    record.line.end = frame.To(piece.end);
  }
  return record;
}

std::optional<Piece> FromRecord(const FigureRecord& record, const Frame& frame, int source) {
  Piece piece;
  piece.source = source;
  switch (record.kind) {
    case kKindLine:
    case kKindChamfer:
      piece.kind = PieceKind::Line;
      piece.start = frame.From(record.line.start);
      piece.end = frame.From(record.line.end);
      return piece;
    case kKindArc:
    case kKindRoundCorner:
      piece.kind = PieceKind::Arc;
      piece.center = frame.From(record.arc.center);
      piece.start = frame.From(record.arc.start);
      piece.end = frame.From(record.arc.end);
      piece.radius = record.arc.radius / frame.scale;
      piece.ccw = record.arc.direction != kArcClockwise;
      return piece;
    default:
      return std::nullopt;
  }
}

// The builder of each pattern number, as the command numbers its patterns.
using Builder = bool (*)(ReliefRun&);

Builder BuilderFor(int patternNumber) {
  switch (patternNumber) {
    case 1: return CreateArcOvercut;
    case 2: return CreateCornerOvercut;
    case 3: return CreateSquareOvercut;
    case 5: return CreateArcUndercut;
    case 6: return CreateCornerUndercut;
    case 7: return CreateSquareUndercut;
    default: return nullptr;
  }
}

}  // namespace

BuiltRelief BuildRelief(const WorkCorner& corner) {
  BuiltRelief built;
  const Piece& picked = corner.pickIn ? corner.in : corner.out;
  const int source = picked.source;
  Frame frame{corner.in.end, kWorkDiameter / corner.toolDiameter};
  const Builder build = BuilderFor(corner.patternNumber);
  if (!build) {
    built.message = "there is no relief pattern " + std::to_string(corner.patternNumber);
    return built;
  }

  Piece closing;
  closing.start = corner.out.end;
  closing.end = corner.in.start;
  const std::vector<FigureRecord> records{ToRecord(corner.in, frame), ToRecord(corner.out, frame),
                                          ToRecord(closing, frame)};
  sim::Reset();
  // No call log, as a real host keeps none; the transcript still records the builder's words.
  sim::QuietCalls quiet;
  const SegmentId workSegment = sim::AddFigure(records, true);
  if (workSegment < 0) {
    built.message = "the simulated host refused the corner's work outline";
    return built;
  }
  // The run a pick on the picked side would make: a little away from V, nearer V than its
  // other end, on the picked element of the work outline (in, out, closing in chain order).
  const double reach = std::min(0.05 * kWorkDiameter, 0.2 * Length(picked) * frame.scale);
  const Vec pickPoint = corner.pickIn ? PointAt(picked, Length(picked) - reach / frame.scale)
                                      : PointAt(picked, reach / frame.scale);
  const sim::Segment& work = sim::host().drawing.segments[static_cast<size_t>(workSegment)];
  ReliefRun run;
  run.pick = PickRecord{frame.To(pickPoint), work.chain[corner.pickIn ? 0 : 1], workSegment, sim::host().drawing.instanceId};
  run.parameters = ReliefParameters{corner.A * frame.scale, corner.B * frame.scale, corner.C * frame.scale};
  const size_t before = sim::Transcript().size();
  build(run);
  // A refusal is what the builder says, whatever it returns.
  for (size_t i = before; i < sim::Transcript().size(); ++i) {
    const sim::TranscriptEntry& entry = sim::Transcript()[i];
    if (entry.kind == sim::TranscriptKind::Error || entry.kind == sim::TranscriptKind::Box) {
      built.message = "the builder refused: " + entry.text;
      return built;
    }
  }
  // The temporary dimensions go, as at the end of a command run.
  DeleteReliefDimensions(run.dimensions);
  const std::vector<std::string> faults = sim::CheckSoundness();
  if (!faults.empty()) {
    built.message = "the simulated host found the result unsound: " + faults.front();
    return built;
  }

  // The one closed figure left is the work outline with its relief.
  std::vector<Piece> chain;
  int figures = 0;
  for (const sim::Segment& segment : sim::host().drawing.segments) {
    if (!segment.alive || segment.type != kSegmentFigure || segment.temporary) continue;
    ++figures;
    const auto listing = sim::Listing(segment);
    if (!listing || !segment.closed) {
      built.message = "the builder left the work outline open";
      return built;
    }
    for (const sim::ListingEntry& entry : *listing) {
      const std::optional<Piece> piece = FromRecord(entry.record, frame, source);
      if (!piece) {
        built.message = "the builder made an element the batch cannot read";
        return built;
      }
      chain.push_back(*piece);
    }
  }
  if (figures != 1 || chain.size() < 3) {
    built.message = "the builder left no single work outline";
    return built;
  }
  // Start right after the closing line, and run from Pin to Pout.
  const double tolerance = 1e-6 * corner.toolDiameter;
  size_t closingAt = chain.size();
  bool forward = true;
  for (size_t i = 0; i < chain.size(); ++i) {
    const Piece& p = chain[i];
    if (p.kind != PieceKind::Line) continue;
    if (Distance(p.start, closing.start) < tolerance && Distance(p.end, closing.end) < tolerance) {
      closingAt = i;
      forward = true;
      break;
    }
    if (Distance(p.start, closing.end) < tolerance && Distance(p.end, closing.start) < tolerance) {
      closingAt = i;
      forward = false;
      break;
    }
  }
  if (closingAt == chain.size()) {
    built.message = "the relief reached the end of a side";
    return built;
  }
  for (size_t k = 1; k < chain.size(); ++k) built.path.push_back(chain[(closingAt + k) % chain.size()]);
  if (!forward) {
    std::reverse(built.path.begin(), built.path.end());
    for (Piece& p : built.path) p = Reversed(p);
  }
  built.ok = true;
  return built;
}

}  // namespace batch
