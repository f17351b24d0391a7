#if defined(_MSC_VER)
#define _CRT_SECURE_NO_WARNINGS
#endif

#include "batch/plugin_adapter.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

#include "batch/piece_geometry.h"
#include "command/command.h"
#include "platform/text.h"
#include "settings/settings_store.h"
#include "sim/sim.h"

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace batch {
namespace {

constexpr const char* kSettingsVariable = "KERFLINE_SETTINGS_FILE";
// The work outline is built in a frame where D is this long, whatever the drawing's units, so
// that the host's absolute tolerance (1e-6) means the same for every drawing.
constexpr double kWorkDiameter = 6.0;

void SetVariable(const char* name, const std::string* value) {
#if defined(_WIN32)
  _putenv_s(name, value ? value->c_str() : "");
#else
  if (value) ::setenv(name, value->c_str(), 1); else ::unsetenv(name);
#endif
}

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

// The store file is rewritten by every save: a value the last corner wrote already is not
// written again (the scratch file belongs to this process alone).
std::map<std::u16string, std::string>& Written() {
  static std::map<std::u16string, std::string> written;
  return written;
}

bool Save(const char16_t* name, double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", value);
  auto& written = Written();
  const auto it = written.find(name);
  if (it != written.end() && it->second == text) return true;
  if (!SaveSetting(OrvString(settingsSubkey), OrvString(reinterpret_cast<const OrvChar*>(name)),
                     platform::FromUtf8(text))) return false;
  written[name] = text;
  return true;
}

}  // namespace

ScratchSettings::ScratchSettings() {
  if (const char* value = std::getenv(kSettingsVariable)) {
    hadValue_ = true;
    previous_ = value;
  }
  static std::atomic<int> counter{0};
#if defined(_WIN32)
  const long pid = 0;
#else
  const long pid = static_cast<long>(::getpid());
#endif
  std::error_code ec;
  file_ = (std::filesystem::temp_directory_path(ec) /
           ("kerfline-batch-" + std::to_string(pid) + "-" + std::to_string(counter++) + ".txt"))
              .string();
  SetVariable(kSettingsVariable, &file_);
  Written().clear();
}

ScratchSettings::~ScratchSettings() {
  SetVariable(kSettingsVariable, hadValue_ ? &previous_ : nullptr);
  Written().clear();
  std::error_code ec;
  std::filesystem::remove(file_, ec);
}

BuiltRelief BuildRelief(const WorkCorner& corner) {
  BuiltRelief built;
  const Piece& picked = corner.pickIn ? corner.in : corner.out;
  const int source = picked.source;
  Frame frame{corner.in.end, kWorkDiameter / corner.toolDiameter};

  const bool saved = Save(u"mMainItemNo", corner.patternNumber) && Save(u"mMainProtrude", corner.A * frame.scale) &&
                     Save(u"mMainWidth", corner.B * frame.scale) && Save(u"mMainCornerR", corner.C * frame.scale) &&
                     Save(u"mMainIsSettingCopy", 0);
  if (!saved) {
    built.message = "the settings store refused the relief's sizes";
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
  if (sim::AddFigure(records, true) < 0) {
    built.message = "the simulated host refused the corner's work outline";
    return built;
  }
  sim::LoadPlugin(&Startup);
  // A pick on the picked side a little away from V, nearer V than its other end.
  const double reach = std::min(0.05 * kWorkDiameter, 0.2 * Length(picked) * frame.scale);
  const Vec pickPoint = corner.pickIn ? PointAt(picked, Length(picked) - reach / frame.scale)
                                      : PointAt(picked, reach / frame.scale);
  sim::SetAperture(reach * 0.1);
  if (!sim::StartCommand()) {
    built.message = "the command did not start";
    return built;
  }
  const size_t before = sim::Transcript().size();
  sim::Pick(frame.To(pickPoint));
  for (size_t i = before; i < sim::Transcript().size(); ++i) {
    const sim::TranscriptEntry& entry = sim::Transcript()[i];
    if (entry.kind == sim::TranscriptKind::Error || entry.kind == sim::TranscriptKind::Box) {
      built.message = "the builder refused: " + entry.text;
      return built;
    }
  }
  sim::EndButton();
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
