// Random sessions: seeded outlines (convex and concave polygons, rotated, some sides arcs or
// carried opaque elements, some corners rounded or chamfered, up to a few hundred elements)
// and the events a user could produce on them, run through the real plug-in for a fixed time.
// In some sessions the host refuses a call now and then. After every event the drawing is
// sound and no outline was opened without a message; after every run no temporary annotation,
// preview line or dialog bitmap is left; no event takes long. A failing session is printed as a
// session script with its drawing (the host's refusals as comments, which only KERFLINE_SEED
// replays), and is replayed alone with KERFLINE_SEED=n.
//   KERFLINE_RANDOM_SECONDS  the time budget (default 20)
//   KERFLINE_SEED            run only this session
//   KERFLINE_SEED_BASE       the first seed of the budgeted run (default 1)
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "host/orv_lib.h"
#include "text/text.h"
#include "reliability/reliability_support.h"
#include "settings/settings_store.h"
#include "sim/json_io.h"
#include "tools/runner/runner.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A generator whose sequence is the same on every platform (the standard distributions are not).
class Rng {
 public:
  explicit Rng(uint64_t seed) : engine_(seed) {}
  double Uniform(double low, double high) {
    return low + (high - low) * static_cast<double>(engine_() >> 11) * (1.0 / 9007199254740992.0);
  }
  int Int(int low, int high) {  // both included
    return low + static_cast<int>(engine_() % static_cast<uint64_t>(high - low + 1));
  }
  bool Chance(double p) { return Uniform(0, 1) < p; }
  template <typename T>
  const T& Pick(const std::vector<T>& items) {
    return items[static_cast<size_t>(Int(0, static_cast<int>(items.size()) - 1))];
  }

 private:
  std::mt19937_64 engine_;
};

std::string Num(double v) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", v);
  return buffer;
}

// --- Outlines ------------------------------------------------------------------------------

FigureRecord LineRecord(Point2 a, Point2 b) {
  FigureRecord r{};
  r.kind = kKindLine;
  r.line.start = a;
  r.line.end = b;
  return r;
}

// The minor arc from a to b whose middle lies `sagitta` to the left of a -> b (right when negative).
FigureRecord ArcRecord(Point2 a, Point2 b, double sagitta) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length = std::hypot(dx, dy);
  const double s = std::fabs(sagitta);
  const double radius = (s * s + length * length / 4) / (2 * s);
  const Point2 left{-dy / length, dx / length};
  const double side = sagitta > 0 ? 1.0 : -1.0;  // the bulge's side
  const Point2 middle{(a.x + b.x) / 2, (a.y + b.y) / 2};
  // The center lies on the other side of the chord from the bulge, radius - s from its middle.
  const Point2 center{middle.x - side * left.x * (radius - s), middle.y - side * left.y * (radius - s)};
  FigureRecord r{};
  r.kind = kKindArc;
  r.arc.center = center;
  r.arc.start = a;
  r.arc.end = b;
  r.arc.radius = radius;
  // A bulge to the left of a -> b runs clockwise about a center on the right.
  r.arc.direction = sagitta > 0 ? kArcClockwise : kArcCounterClockwise;
  return r;
}

FigureRecord OpaqueRecord(Point2 a, Point2 b) {
  FigureRecord r{};
  r.kind = 4;  // an opaque kind the host carries whole
  r.arc.start = a;
  r.arc.end = b;
  return r;
}

std::vector<Point2> PolygonPoints(Rng& rng, int n, bool concave, Point2 center, double size) {
  std::vector<Point2> points;
  const double turn = rng.Uniform(0, 2 * kPi);
  const bool clockwise = rng.Chance(0.3);
  for (int i = 0; i < n; ++i) {
    const double angle = turn + (i + rng.Uniform(-0.35, 0.35)) * 2 * kPi / n;
    const double radius = concave ? size * rng.Uniform(0.35, 1.0) : size;
    points.push_back({center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)});
  }
  if (clockwise) std::reverse(points.begin(), points.end());
  return points;
}

// A closed outline from the polygon, some sides arcs (bulging either way) or opaque, then some
// corners rounded or chamfered. -1 when the host refuses it or it is not sound.
SegmentId AddOutline(Rng& rng, const std::vector<Point2>& points, double arcShare) {
  const size_t n = points.size();
  std::vector<FigureRecord> records;
  std::vector<double> lengths;
  for (size_t i = 0; i < n; ++i) {
    const Point2 a = points[i], b = points[(i + 1) % n];
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    if (length < 1e-3) return -1;
    lengths.push_back(length);
    if (rng.Chance(arcShare)) {
      records.push_back(ArcRecord(a, b, (rng.Chance(0.5) ? 1 : -1) * length * rng.Uniform(0.03, 0.3)));
    } else if (rng.Chance(0.02)) {
      records.push_back(OpaqueRecord(a, b));
    } else {
      records.push_back(LineRecord(a, b));
    }
  }
  const SegmentId segment = sim::AddFigure(records, true, rng.Chance(0.2) ? rng.Int(1, 5) : 0);
  if (segment == -1) return -1;
  const std::vector<ElementId> chain = sim::FindSegment(segment)->chain;
  const double cornerShare = rng.Uniform(0, 0.5);
  {
    sim::QuietCalls quiet;
    for (size_t i = 0; i < n; ++i) {
      if (!rng.Chance(cornerShare)) continue;
      const double room = std::min(lengths[i], lengths[(i + 1) % n]);
      OrvFigAddCorner(chain[i], chain[(i + 1) % n], rng.Chance(0.5) ? 0 : 1, room * rng.Uniform(0.02, 0.3));
    }
  }
  return segment;
}

// The drawing of a session: one outline, sometimes a second one or an open figure beside it.
bool AddDrawing(Rng& rng) {
  const int sizeClass = rng.Int(0, 9);
  const int n = sizeClass < 7 ? rng.Int(3, 8) : sizeClass < 9 ? rng.Int(9, 30) : rng.Int(31, 150);
  const bool concave = rng.Chance(0.4);
  const double size = rng.Uniform(4, 40);
  const Point2 center{rng.Uniform(-50, 50), rng.Uniform(-50, 50)};
  if (AddOutline(rng, PolygonPoints(rng, n, concave, center, size), rng.Chance(0.5) ? rng.Uniform(0, 0.4) : 0) == -1) {
    return false;
  }
  if (rng.Chance(0.25)) {
    const Point2 other{center.x + 3 * size, center.y};
    if (AddOutline(rng, PolygonPoints(rng, rng.Int(3, 6), rng.Chance(0.5), other, size / 2), 0.2) == -1) return false;
  }
  if (rng.Chance(0.1)) {
    std::vector<FigureRecord> open;
    Point2 at{center.x, center.y - 2 * size};
    for (int i = 0; i < 3; ++i) {
      const Point2 next{at.x + rng.Uniform(1, 10), at.y + rng.Uniform(-5, 5)};
      open.push_back(LineRecord(at, next));
      at = next;
    }
    if (sim::AddFigure(open, false) == -1) return false;
  }
  if (rng.Chance(0.05)) sim::host().drawing.listOpaqueTwice = true;
  return sim::CheckSoundness().empty();
}

// --- Events, written as session-script lines -------------------------------------------------

// A point on the element's visible geometry, near one of its ends as often as not.
Point2 PointOn(Rng& rng, const FigureRecord& r) {
  double t = rng.Uniform(0, 1);
  if (rng.Chance(0.4)) t = rng.Chance(0.5) ? rng.Uniform(0, 0.08) : rng.Uniform(0.92, 1);
  if (rng.Chance(0.05)) t = rng.Chance(0.5) ? 0 : 1;
  if (r.kind == kKindArc || r.kind == kKindRoundCorner) {
    const double a0 = std::atan2(r.arc.start.y - r.arc.center.y, r.arc.start.x - r.arc.center.x);
    const double a1 = std::atan2(r.arc.end.y - r.arc.center.y, r.arc.end.x - r.arc.center.x);
    const bool cw = r.arc.direction == kArcClockwise;
    double sweep = std::fmod(cw ? a0 - a1 : a1 - a0, 2 * kPi);
    if (sweep <= 0) sweep += 2 * kPi;
    const double a = cw ? a0 - t * sweep : a0 + t * sweep;
    return {r.arc.center.x + r.arc.radius * std::cos(a), r.arc.center.y + r.arc.radius * std::sin(a)};
  }
  const Point2 s = (r.kind == kKindLine || r.kind == kKindChamfer) ? r.line.start : r.arc.start;
  const Point2 e = (r.kind == kKindLine || r.kind == kKindChamfer) ? r.line.end : r.arc.end;
  return {s.x + t * (e.x - s.x), s.y + t * (e.y - s.y)};
}

std::vector<FigureRecord> VisibleRecords() {
  std::vector<FigureRecord> records;
  for (const sim::Segment& s : sim::host().drawing.segments) {
    if (!s.alive || s.type != kSegmentFigure) continue;
    if (const auto listing = sim::Listing(s)) {
      for (const sim::ListingEntry& entry : *listing) records.push_back(entry.record);
    }
  }
  return records;
}

std::string NumberText(Rng& rng) {
  static const std::vector<std::string> odd = {"0", "-0", "+2", "-1", ".5", "5.", "1e3", "1e-9", "3.000000001", "999999",
                                               "00.10", "-.25", "1e400"};
  if (rng.Chance(0.3)) return rng.Pick(odd);
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, rng.Chance(0.5) ? "%.0f" : "%.3g", rng.Uniform(-2, 12));
  return buffer;
}

std::string KeyText(Rng& rng) {
  static const std::vector<std::string> words = {"", " ", "abc", "1,5", "nan", "inf", "-", "+", ".", "--1", "2-",
                                                 "1.2.3", "0x10", "1 2", "오버컷", "\t3", "NONE", "１２"};
  return rng.Chance(0.7) ? NumberText(rng) : rng.Pick(words);
}

std::string SettingLine(Rng& rng) {
  static const std::vector<std::string> names = {"mMainItemNo", "mMainProtrude", "mMainWidth", "mMainCornerR",
                                                 "mMainIsSettingCopy"};
  static const std::vector<std::string> junk = {"", "x", "nan", "inf", "-inf", "1e308", "-3", "0", "  7", "9z"};
  const std::string& name = rng.Pick(names);
  std::string value;
  if (rng.Chance(0.2)) {
    value = rng.Pick(junk);
  } else if (name == "mMainItemNo") {
    // Mostly a pattern, the angle undercut twice as often; now and then a number that is none.
    static const std::vector<int> patterns = {1, 2, 3, 5, 6, 7, 9, 9};
    static const std::vector<int> none = {0, 4, 8, 10, -1};
    value = std::to_string(rng.Chance(0.85) ? rng.Pick(patterns) : rng.Pick(none));
  } else if (name == "mMainIsSettingCopy") {
    value = rng.Chance(0.5) ? "1" : "0";
  } else if (name == "mMainCornerR") {
    value = Num(rng.Chance(0.3) ? 0.0 : rng.Uniform(0.01, 1.5));
  } else {
    value = Num(rng.Uniform(0.05, 8));
  }
  return "setting " + name + " " + value;
}

std::string DialogLine(Rng& rng) {
  switch (rng.Int(0, 8)) {
    case 0:
    case 1:
      return "dialog click-row " + std::to_string(rng.Int(0, 10));
    case 2:
      return "dialog double-click-row " + std::to_string(rng.Int(0, 10));
    case 3:
      return "dialog type " + std::to_string(rng.Int(12012, 12014)) + " " + KeyText(rng);
    case 4:
      return "dialog check";
    case 5:
      return "dialog picture";
    case 6:
      return "dialog delete";
    case 7:
      return "dialog ok";
    default:
      return "dialog cancel";
  }
}

std::string PickNear(Rng& rng, const std::vector<FigureRecord>& records) {
  if (records.empty()) return "pick 0 0";
  const Point2 p = PointOn(rng, rng.Pick(records));
  const double jitter = rng.Chance(0.5) ? 0.0 : rng.Uniform(-0.5, 0.5);
  return "pick " + Num(p.x + jitter) + " " + Num(p.y - jitter);
}

std::string PointNear(Rng& rng, const std::vector<FigureRecord>& records) {
  const Point2 p = records.empty() ? Point2{0, 0} : PointOn(rng, rng.Pick(records));
  return "point " + Num(p.x + rng.Uniform(-3, 3)) + " " + Num(p.y + rng.Uniform(-3, 3));
}

// The end button, in the first step with what the dialog is then to be told.
std::vector<std::string> EndLines(Rng& rng) {
  std::vector<std::string> lines;
  for (int i = rng.Int(0, 4); i > 0; --i) lines.push_back(DialogLine(rng));
  lines.push_back("end");
  return lines;
}

// The next event for the drawing and the run as they stand: mostly what the step takes (as a
// user reads the prompt), now and then anything at all.
std::vector<std::string> NextLines(Rng& rng, const std::vector<FigureRecord>& records, int annotations) {
  if (!sim::IsRunning()) {
    const int roll = rng.Int(0, 9);
    if (roll < 7) return {"start"};
    if (roll < 9) return {SettingLine(rng)};
    return {"aperture " + Num(rng.Uniform(0.05, 3))};
  }
  const int32_t mask = sim::host().driver.mask;
  const bool takesKeyins = (mask & 0x1000000) != 0;
  const bool takesPoints = (mask & 0x20000) != 0;
  const bool takesAnnotations = (mask & 0x1000) != 0 && sim::host().driver.filter.values[0] == 14;
  const int roll = rng.Int(0, 99);
  if (roll < 12) {
    // Anything at all.
    switch (rng.Int(0, 6)) {
      case 0:
        return {"pick " + Num(rng.Uniform(-120, 120)) + " " + Num(rng.Uniform(-120, 120))};
      case 1:
        return {"pick-annotation " + std::to_string(rng.Int(1, annotations + 1))};
      case 2:
        return {PointNear(rng, records)};
      case 3:
        return {"key " + KeyText(rng)};
      case 4:
        return {SettingLine(rng)};
      case 5:
        return {"aperture " + Num(rng.Uniform(0.05, 3))};
      default:
        return EndLines(rng);
    }
  }
  if (roll < 22) return EndLines(rng);
  if (takesKeyins) return {"key " + KeyText(rng)};
  if (takesPoints) return {rng.Chance(0.6) ? PointNear(rng, records) : "key " + KeyText(rng)};
  if (takesAnnotations && annotations > 0 && rng.Chance(0.6)) {
    return {"pick-annotation " + std::to_string(rng.Int(1, annotations))};
  }
  return {PickNear(rng, records)};
}

// The host calls a session may see refused: reads, edits, annotations and arithmetic.
const std::vector<std::string>& FailingOperations() {
  static const std::vector<std::string> operations = {
      "OrvFigGetFigure",        "OrvFigGetFigure2",       "OrvElmDeleteElement",    "OrvFigAmendFigure",
      "OrvFigDivide",           "OrvFigConcat",           "OrvFigSetClosed",        "OrvFigCreateFigure",
      "OrvFigInsertFigure",     "OrvFigAddCorner",        "OrvFigChangeCorner",     "OrvFigRemoveCorner",
      "OrvSgmCreateSegment",    "OrvSgmGetElementCount",  "OrvElmGetNextElementId", "OrvElmGetPrevElementId",
      "OrvSgmGetHeadElementId", "OrvSgmGetTailElementId", "OrvFigIsClosed",         "OrvElmGetSegment",
      "OrvDimCreateLineLength", "OrvDimCreateRadius",     "OrvCmtCreateLeader",     "OrvSgmGetAttribute",
      "OrvSgmSetAttribute",     "OrvAriItsLinArc",        "OrvAriItsLinLin",        "OrvAriTanCirPntLin",
      "OrvAriTanCir2Lins",      "OrvDimGetDimension",     "OrvDimAmendDimension",   "OrvSgmChangeLayer",
      "OrvElmGetElementOrder",  "OrvEvtGetKeyinString",   "OrvSgmGetType",          "OrvFigGetLineType2",
  };
  return operations;
}

// A failure set up with sim::FailCall that has not happened yet.
bool FailurePending() {
  const sim::Faults& faults = sim::host().faults;
  for (const auto& [operation, calls] : faults.failOn) {
    const auto it = faults.counts.find(operation);
    const int made = it == faults.counts.end() ? 0 : it->second;
    for (const int nth : calls) {
      if (nth > made) return true;
    }
  }
  return false;
}

int LiveAnnotations() {
  int n = 0;
  for (const sim::Element& e : sim::host().drawing.elements) n += e.alive && sim::IsAnnotationKind(e.kind);
  return n;
}

int TemporarySegments() {
  int n = 0;
  for (const sim::Segment& s : sim::host().drawing.segments) n += s.alive && s.temporary && !s.chain.empty();
  return n;
}

struct Session {
  uint64_t seed = 0;
  nlohmann::json drawing;           // the generated drawing, for a file the runner loads
  std::vector<std::string> script;  // what ran, line by line
  std::string failure;              // empty when sound throughout
  int events = 0;
};

// What the sessions did, for the summary: events the plug-in took, steps it completed (result 2),
// its refusals (error lines and message boxes), and outlines left marked with a relief.
struct Tally {
  long delivered = 0;
  long advanced = 0;
  long refused = 0;
  long marked = 0;
};

void Count(Tally* tally) {
  for (const sim::TranscriptEntry& entry : sim::Transcript()) {
    if (entry.kind == sim::TranscriptKind::Event) {
      ++tally->delivered;
      tally->advanced += entry.code == 2;
    }
    tally->refused += entry.kind == sim::TranscriptKind::Error || entry.kind == sim::TranscriptKind::Box;
  }
  for (const sim::Segment& s : sim::host().drawing.segments) tally->marked += s.alive && s.attributes.count(40270) > 0;
}

// What must hold once a run has ended.
std::string AfterTheRun() {
  if (LiveAnnotations() != 0) return std::to_string(LiveAnnotations()) + " annotation(s) outlived the run";
  if (TemporarySegments() != 0) return std::to_string(TemporarySegments()) + " preview segment(s) outlived the run";
  if (platform::HeadlessImagesAlive() != 0) return "a dialog bitmap was not deleted";
  return "";
}

Session RunSession(uint64_t seed) {
  Session session;
  session.seed = seed;
  Rng rng(seed);
  int attempts = 0;
  do {
    reliability::Fresh();
  } while (!AddDrawing(rng) && ++attempts < 20);
  session.drawing = sim::DumpDrawing(false);
  if (sim::LoadPlugin(Startup) != 0) {
    session.failure = "the plug-in did not load";
    return session;
  }
  // In some sessions the host now and then refuses a call, one at a time, as in the failure sweep
  // but in the middle of a session, so that a later step meets what an earlier refusal left.
  const bool failing = rng.Chance(0.3);
  std::vector<std::string> lines;
  for (int i = rng.Int(0, 5); i > 0; --i) lines.push_back(SettingLine(rng));
  lines.push_back("setting mMainItemNo " + std::to_string(rng.Pick(std::vector<int>{1, 2, 3, 5, 6, 7, 9})));
  const int events = rng.Int(10, 60);
  for (int n = 0; n < events || !lines.empty();) {
    if (lines.empty()) {
      lines = NextLines(rng, VisibleRecords(), LiveAnnotations());
      ++n;
    }
    const std::string line = lines.front();
    lines.erase(lines.begin());
    session.script.push_back(line);
    std::optional<runner::ScriptStep> step;
    std::string error;
    if (!runner::ParseScriptLine(line, static_cast<int>(session.script.size()), &step, &error) || !step) {
      session.failure = "the generator wrote a bad line: " + error;
      return session;
    }
    if (failing && !FailurePending() && rng.Chance(0.15)) {
      const std::string& operation = rng.Pick(FailingOperations());
      const int nth = rng.Int(1, 6);
      sim::FailCall(operation, nth);
      session.script.push_back("# the host fails call " + std::to_string(nth) + " of " + operation + " from here");
    }
    const bool wasRunning = sim::IsRunning();
    const int openBefore = reliability::CountOutlines().open;
    const size_t from = sim::Transcript().size();
    const auto started = std::chrono::steady_clock::now();
    reliability::RunLine(*step);
    ++session.events;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (seconds > 2.0) {
      session.failure = "line " + std::to_string(session.script.size()) + " took " + Num(seconds) + " s";
      return session;
    }
    const std::string problems = reliability::Problems();
    if (!problems.empty()) {
      session.failure = "unsound after line " + std::to_string(session.script.size()) + ":\n" + problems;
      return session;
    }
    // An outline cut open part-way is allowed only with a word to the user.
    if (reliability::CountOutlines().open > openBefore && reliability::SaidSince(from).empty()) {
      session.failure = "line " + std::to_string(session.script.size()) + " silently left an outline open";
      return session;
    }
    if (wasRunning && !sim::IsRunning()) {
      session.failure = AfterTheRun();
      if (!session.failure.empty()) {
        session.failure += " (line " + std::to_string(session.script.size()) + ")";
        return session;
      }
    }
  }
  // The session ends the run: the first step's end button opens the dialog, which closes.
  for (int i = 0; i < 5 && sim::IsRunning(); ++i) {
    session.script.push_back("end");
    sim::EndButton();
  }
  if (sim::IsRunning()) {
    session.failure = "the run does not end";
  } else {
    const std::string problems = reliability::Problems();
    session.failure = problems.empty() ? AfterTheRun() : "unsound at the end:\n" + problems;
  }
  return session;
}

// The failing session as files the session runner replays: a drawing and a script.
std::string WriteReplay(const Session& session) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  const std::string name = "kerfline-random-" + std::to_string(session.seed);
  std::ofstream(folder / (name + ".json")) << sim::JsonText(session.drawing);
  std::ofstream script(folder / (name + ".session"));
  script << "drawing " << name << ".json\n";
  for (const std::string& line : session.script) script << line << "\n";
  return (folder / (name + ".session")).string();
}

std::optional<uint64_t> SeedFromEnvironment(const char* name) {
  const char* text = std::getenv(name);
  if (!text || !*text) return std::nullopt;
  return std::strtoull(text, nullptr, 10);
}

// The budget is spent by several programs at once (ctest runs the shards side by side), each on
// its own seeds: shard k of K runs base + k, base + k + K, ...
constexpr int kShards = 6;

class RandomSessions : public ::testing::TestWithParam<int> {};

TEST_P(RandomSessions, StaySoundForEverySeedInTheBudget) {
  const int shard = GetParam();
  if (const auto only = SeedFromEnvironment("KERFLINE_SEED")) {
    if (shard != 0) GTEST_SKIP() << "KERFLINE_SEED runs in shard 0";
    const Session session = RunSession(*only);
    std::cout << "script:\n";
    for (const std::string& line : session.script) std::cout << "  " << line << "\n";
    std::cout << "transcript:\n";
    for (const sim::TranscriptEntry& entry : sim::Transcript()) std::cout << "  " << runner::TranscriptLine(entry) << "\n";
    const std::string replay = WriteReplay(session);
    std::cout << "replay: kerfline-sim " << replay << "\n";
    EXPECT_EQ(session.failure, "") << "seed " << *only;
    reliability::RemoveSettingsFile();
    return;
  }
  const char* budgetText = std::getenv("KERFLINE_RANDOM_SECONDS");
  const double budget = budgetText && *budgetText ? std::atof(budgetText) : 20.0;
  const uint64_t base = SeedFromEnvironment("KERFLINE_SEED_BASE").value_or(1);
  const auto started = std::chrono::steady_clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(); };
  int sessions = 0;
  long events = 0;
  int failures = 0;
  Tally tally;
  for (uint64_t seed = base + static_cast<uint64_t>(shard); elapsed() < budget && failures < 5; seed += kShards) {
    const Session session = RunSession(seed);
    Count(&tally);
    ++sessions;
    events += session.events;
    if (!session.failure.empty()) {
      ++failures;
      ADD_FAILURE() << "seed " << seed << ": " << session.failure << "\nreplay: KERFLINE_SEED=" << seed
                    << " reliability_tests, or kerfline-sim " << WriteReplay(session);
    }
  }
  reliability::RemoveSettingsFile();
  std::ostringstream summary;
  summary << "random sessions, shard " << shard << " of " << kShards << ": " << sessions << " sessions, " << events
          << " events in " << Num(std::round(elapsed() * 10) / 10) << " s; the plug-in took " << tally.delivered
          << ", advanced a step " << tally.advanced << " times, refused " << tally.refused << " times, and left "
          << tally.marked << " outlines marked with a relief\n";
  std::cout << summary.str();
  std::ofstream("random_sessions_" + std::to_string(shard) + ".txt") << sessions << " " << events << "\n";
  ::testing::Test::RecordProperty("sessions", sessions);
  ::testing::Test::RecordProperty("events", static_cast<int>(events));
}

INSTANTIATE_TEST_SUITE_P(Shards, RandomSessions, ::testing::Range(0, kShards));

}  // namespace
