// Every host call that an operation changing the drawing makes, failed in turn: each operation
// is run once with the call log on, then once more for every call it made with that call
// failing. After each failed run the drawing is either exactly as before, or sound (a partly
// rebuilt outline may be left open, as far as the edits got); the user has been told (error
// line, message box or prompt-line notice), or the failed result was one the plug-in ignores
// and the outline is whole, or the event was taken for another and nothing changed.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dialog/resource_ids.h"
#include "host/orv_lib.h"
#include "plugin/relief_support.h"
#include "reliability/reliability_support.h"
#include "sim/sim.h"

namespace {

using relief::Arc;
using relief::Line;

// --- Drawings -------------------------------------------------------------------------------

// The rectangle 10 x 6 from (0, 0), counter-clockwise; its bottom line is element 2.
SegmentId Rectangle() { return relief::AddRectangle(); }

SegmentId RectangleWithCorners(int32_t type) {
  const SegmentId s = relief::AddRectangle();
  relief::AddCornersEverywhere(s, type, 1.0);
  return s;
}

// An L: the concave corner (5, 5) between (10, 5) -> (5, 5) and (5, 5) -> (5, 10).
SegmentId Ell() { return sim::AddPolygon({{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}}); }

SegmentId Square() { return sim::AddPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}); }

// The square with size-1 rounded corners at every vertex but (0, 0).
SegmentId SquareRoundedBeyond() {
  const SegmentId s = Square();
  sim::QuietCalls quiet;
  const std::vector<ElementId> lines = relief::ChainOf(s);
  for (size_t i = 0; i < 3; ++i) OrvFigAddCorner(lines[i], lines[i + 1], 0, 1.0);
  return s;
}

// The square with a corner element between its bottom line (element 2) and its right side (3),
// or between its left side (5) and the bottom.
SegmentId SquareWithCorner(ElementId first, ElementId second, int32_t type, double size) {
  const SegmentId s = Square();
  sim::QuietCalls quiet;
  OrvFigAddCorner(first, second, type, size);
  return s;
}

// --- Steps through the command --------------------------------------------------------------

void Load() {
  ASSERT_EQ(sim::LoadPlugin(Startup), 0);
  ASSERT_TRUE(sim::StartCommand());
}

// The first step's end button with the dialog's delete button waiting: the delete step.
void EnterDeleteStep() {
  platform::QueueDialogAction(platform::DialogAction::Click(KERFLINE_DELETE_BUTTON));
  ASSERT_TRUE(sim::StartCommand());
  sim::EndButton();
  ASSERT_TRUE(sim::IsRunning()) << "no delete step";
}

// Which live annotation (1-based) shows parameter 1 (A), 2 (B) or 3 (C).
int DimensionNumber(int parameter) {
  const PluginState& state = ThePluginState();
  const ElementId id = DimensionOf(state.relief.dimensions, parameter);
  return relief::AnnotationNumber(id);
}

Point2 MiddleOf(const FigureRecord& r) {
  if (r.kind == kKindArc || r.kind == kKindRoundCorner) {
    const double twoPi = 8 * std::atan(1.0);
    const double a0 = std::atan2(r.arc.start.y - r.arc.center.y, r.arc.start.x - r.arc.center.x);
    const double a1 = std::atan2(r.arc.end.y - r.arc.center.y, r.arc.end.x - r.arc.center.x);
    const bool clockwise = r.arc.direction == kArcClockwise;
    double sweep = std::fmod(clockwise ? a0 - a1 : a1 - a0, twoPi);
    if (sweep <= 0) sweep += twoPi;
    const double mid = clockwise ? a0 - sweep / 2 : a0 + sweep / 2;
    return {r.arc.center.x + r.arc.radius * std::cos(mid), r.arc.center.y + r.arc.radius * std::sin(mid)};
  }
  return {(r.line.start.x + r.line.end.x) / 2, (r.line.start.y + r.line.end.y) / 2};
}

// The middle of the element as the outline's listing shows it.
Point2 MiddleOfElement(ElementId id) {
  const sim::Element* e = sim::FindElement(id);
  if (!e) return {0, 0};
  if (const auto listing = sim::Listing(*sim::FindSegment(e->segment))) {
    for (const sim::ListingEntry& entry : *listing) {
      if (entry.element == id) return MiddleOf(entry.record);
    }
  }
  return MiddleOf(e->own);
}

// The relief's first element, as its outline's marking names it.
ElementId MarkedElement(SegmentId outline) {
  const sim::Segment* s = sim::FindSegment(outline);
  if (!s) return -1;
  if (auto it = s->attributes.find(40271); it != s->attributes.end()) {
    return static_cast<ElementId>(std::stol(platform::ToUtf8(reinterpret_cast<const OrvChar*>(it->second.text.c_str()))));
  }
  if (auto it = s->attributes.find(40277); it != s->attributes.end()) return it->second.integer;
  return -1;
}

struct Operation {
  std::string name;
  std::function<void()> arrange;  // from a fresh host to the moment before the operation
  std::function<void()> act;
  // What it draws lives only for the run (the angle preview): the drawing is compared while
  // the run still goes on, not after its end.
  bool temporary = false;
};

// The stored pattern and parameters A, B and C.
struct Settings {
  int pattern;
  double a = 1.0;
  double b = 3.0;
  double c = 0.1;
};

Operation Build(const std::string& name, Settings settings, std::function<SegmentId()> drawing, Point2 pick) {
  return {name,
          [=] {
            relief::UseSettings(settings.pattern, settings.a, settings.b, settings.c);
            drawing();
            Load();
          },
          [=] { sim::Pick(pick); }};
}

Operation ChangeValue(const std::string& name, Settings settings, std::function<SegmentId()> drawing, Point2 pick,
                      int parameter, std::u16string value) {
  return {name,
          [=] {
            relief::UseSettings(settings.pattern, settings.a, settings.b, settings.c);
            drawing();
            Load();
            sim::Pick(pick);
            ASSERT_TRUE(sim::IsRunning());
            sim::PickAnnotation(DimensionNumber(parameter));
          },
          [=] { sim::KeyIn(value); }};
}

// A relief built, then another line picked in the change step: the shown dimensions go and a
// second relief is built.
Operation SecondBuild(const std::string& name, Settings settings, Point2 first, Point2 second) {
  return {name,
          [=] {
            relief::UseSettings(settings.pattern, settings.a, settings.b, settings.c);
            Rectangle();
            Load();
            sim::Pick(first);
            ASSERT_TRUE(sim::IsRunning());
          },
          [=] { sim::Pick(second); }};
}

Operation AnglePreview(const std::string& name, std::function<SegmentId()> drawing, Point2 pick) {
  return {name,
          [=] {
            relief::UseSettings(9, 1.0, 3.0, 0.1);
            drawing();
            Load();
          },
          [=] { sim::Pick(pick); },
          true};
}

Operation AngleStep(const std::string& name, std::function<SegmentId()> drawing, Point2 pick,
                    std::function<void()> act) {
  return {name,
          [=] {
            relief::UseSettings(9, 1.0, 3.0, 0.1);
            drawing();
            Load();
            sim::Pick(pick);
            ASSERT_TRUE(sim::IsRunning());
          },
          act};
}

Operation AngleRedraw(const std::string& name, std::function<SegmentId()> drawing, Point2 pick, std::u16string angle) {
  Operation operation = AngleStep(name, drawing, pick, [=] { sim::KeyIn(angle); });
  operation.temporary = true;
  return operation;
}

// A relief built through the command, the run ended, and the delete step entered; the operation
// is the pick on the relief.
Operation Delete(const std::string& name, Settings settings, std::function<SegmentId()> drawing, Point2 pick,
                 std::function<void()> finish = nullptr) {
  auto target = std::make_shared<Point2>();
  return {name,
          [=] {
            relief::UseSettings(settings.pattern, settings.a, settings.b, settings.c);
            const SegmentId outline = drawing();
            Load();
            sim::Pick(pick);
            if (finish) finish();
            if (sim::IsRunning()) sim::EndButton();
            const ElementId marked = MarkedElement(outline);
            ASSERT_NE(marked, -1) << "no relief to delete";
            *target = MiddleOfElement(marked);
            EnterDeleteStep();
          },
          [=] { sim::Pick(*target); }};
}

std::vector<Operation> Operations() {
  const Point2 start{1.5, 0.1};
  const Point2 end{8.5, 0.1};
  auto rounded = [] { return RectangleWithCorners(0); };
  auto chamfered = [] { return RectangleWithCorners(1); };
  auto filletAtE = [] { return SquareWithCorner(2, 3, 0, 2); };
  auto chamferAtE = [] { return SquareWithCorner(2, 3, 1, 1); };
  auto roundAtS = [] { return SquareWithCorner(5, 2, 0, 1); };
  auto pointBelow = [] { sim::BarePoint({5, -1}); };
  return {
      Build("arc overcut", {1}, Rectangle, start),
      Build("arc overcut, rounded corners", {1}, rounded, start),
      Build("arc undercut, chamfers", {5, 1, 3, 0}, chamfered, end),
      Build("corner overcut", {2}, Rectangle, start),
      Build("corner undercut, concave corner", {6, 0.3, 0.75, 0.1}, Ell, {5, 5.5}),
      Build("corner overcut, corners beyond", {2, 1, 3, 0}, SquareRoundedBeyond, {2, 0.2}),
      Build("square overcut", {3}, Rectangle, start),
      Build("square undercut, rounded corners", {7}, rounded, end),
      SecondBuild("second relief from the change step", {2}, start, {8.5, 5.9}),
      ChangeValue("arc overcut: A", {1}, Rectangle, start, 1, u"2"),
      ChangeValue("arc overcut: B", {1}, Rectangle, start, 2, u"5"),
      ChangeValue("arc overcut: C", {1}, Rectangle, start, 3, u"0.5"),
      ChangeValue("arc undercut: A", {5}, Rectangle, end, 1, u"2"),
      ChangeValue("arc undercut: B", {5}, Rectangle, end, 2, u"5"),
      ChangeValue("arc undercut: C", {5}, Rectangle, end, 3, u"0"),
      ChangeValue("corner overcut: A", {2}, Rectangle, start, 1, u"2"),
      ChangeValue("corner overcut: B", {2}, Rectangle, start, 2, u"2.5"),
      ChangeValue("corner overcut: C", {2}, Rectangle, start, 3, u"0.5"),
      ChangeValue("corner overcut at the end: A", {2}, Rectangle, end, 1, u"2"),
      ChangeValue("corner undercut: B", {6, 0.3, 0.75, 0.1}, Ell, {5, 5.5}, 2, u"0.6"),
      ChangeValue("corner undercut: C", {6, 0.3, 0.75, 0.1}, Ell, {5.5, 5}, 3, u"0"),
      ChangeValue("square overcut: A", {3}, Rectangle, start, 1, u"2"),
      ChangeValue("square overcut: B", {3}, Rectangle, start, 2, u"4"),
      // At a convex corner the undercut's first leg would run back along the neighbour: the
      // notch goes in the L's concave corner (5, 5).
      ChangeValue("square undercut: A", {7}, Ell, {5, 5.5}, 1, u"2"),
      ChangeValue("square undercut: B", {7}, Ell, {5, 5.5}, 2, u"4"),
      AnglePreview("angle preview", Square, {1, 0}),
      AnglePreview("angle preview, fillet at V", filletAtE, {1, 0}),
      AngleRedraw("angle preview again, new angle", Square, {1, 0}, u"10"),
      AngleStep("angle finish", Square, {1, 0}, pointBelow),
      AngleStep("angle finish, fillet at V", filletAtE, {1, 0}, pointBelow),
      AngleStep("angle finish, chamfer at V", chamferAtE, {1, 0}, pointBelow),
      AngleStep("angle finish, corner at M", roundAtS, {2, 0}, pointBelow),
      Delete("delete arc relief", {1}, Rectangle, start),
      Delete("delete arc relief, rounded corners", {5}, rounded, end),
      Delete("delete corner relief", {2}, Rectangle, start),
      Delete("delete square notch", {3}, Rectangle, start),
      Delete("delete angle undercut", {9}, Square, {1, 0}, pointBelow),
      Delete("delete angle undercut, fillet at V", {9}, filletAtE, {1, 0}, pointBelow),
  };
}

// --- One run ----------------------------------------------------------------------------------

enum class Outcome {
  Unchanged,  // told, or the event taken for another; the drawing as before
  Success,    // the failed result ignored, the drawing as after a run without the failure
  Partial,    // told; the drawing changed as far as the edits got, and sound
  WentOn,     // the failed result ignored; the drawing differs from the success state, whole and sound
  Fault,
};

struct RunResult {
  std::vector<sim::CallRecord> calls;
  std::vector<std::string> said;
  std::string problems;    // after the operation, and after the end of the run
  nlohmann::json drawing;  // after the run has ended
  reliability::OutlineCount outlines;
  int annotationsLeft = 0;    // after the run has ended: temporary ones must all be gone
  bool stillRunning = false;  // the step goes on after the failure: the user may try again
  Outcome outcome = Outcome::Fault;
  std::string why;
};

struct Reference {
  nlohmann::json before;   // the drawing when the run ends without the operation
  nlohmann::json success;  // ... and after the operation without failures
  reliability::OutlineCount outlines;  // after the operation without failures
};

void EndTheRun() {
  if (sim::IsRunning()) sim::EndButton();
}

// The arranged state, then `operation` with the nth call of `failOp` failing (none: no failure).
RunResult RunOnce(const Operation& operation, const std::string& failOp, int nth, const Reference* reference) {
  RunResult run;
  reliability::Fresh();
  operation.arrange();
  if (::testing::Test::HasFatalFailure()) return run;
  sim::ClearCallLog();
  if (!failOp.empty()) sim::FailCall(failOp, nth);
  const size_t from = sim::Transcript().size();
  operation.act();
  run.calls = sim::CallLog();
  run.said = reliability::SaidSince(from);
  run.problems = reliability::Problems();
  run.stillRunning = sim::IsRunning();
  if (operation.temporary) run.drawing = reliability::VisibleDrawing();
  EndTheRun();
  if (run.problems.empty()) run.problems = reliability::Problems();
  if (!operation.temporary) run.drawing = reliability::VisibleDrawing();
  run.outlines = reliability::CountOutlines();
  run.annotationsLeft = relief::LiveAnnotationCount();
  if (!reference) return run;

  if (!run.problems.empty()) {
    run.why = "unsound drawing:\n" + run.problems;
    return run;
  }
  if (run.annotationsLeft != 0) {
    run.why = "a temporary annotation outlived the run";
    return run;
  }
  if (run.drawing == reference->before) {
    run.outcome = Outcome::Unchanged;
  } else if (run.drawing == reference->success) {
    run.outcome = Outcome::Success;
  } else if (!run.said.empty()) {
    run.outcome = Outcome::Partial;
  } else {
    // Nothing said: the outlines must be as whole as after a run without the failure.
    const reliability::OutlineCount now = run.outlines;
    if (now.closed == reference->outlines.closed && now.open == reference->outlines.open) {
      run.outcome = Outcome::WentOn;
    } else {
      run.why = "silently left " + std::to_string(now.open) + " open outline(s)";
    }
  }
  return run;
}

// The failed operation, then the same once more without failures, as a user who read the
// message would try again: the plug-in's records of the drawing must still be true to it, so
// that the second try is sound whether it succeeds or is refused. Empty when it is.
std::string TryAgain(const Operation& operation, const std::string& failOp, int nth) {
  reliability::Fresh();
  operation.arrange();
  sim::FailCall(failOp, nth);
  operation.act();
  const size_t from = sim::Transcript().size();
  operation.act();
  std::string problems = reliability::Problems();
  const std::vector<int32_t> codes = reliability::CodesSince(from);
  const bool said = !reliability::SaidSince(from).empty();
  EndTheRun();
  if (problems.empty()) problems = reliability::Problems();
  if (!problems.empty()) return "trying again leaves an unsound drawing:\n" + problems;
  // A refusal of the second try must be told; one that ends the run silently would leave the
  // user wondering.
  if (!said && !codes.empty() && codes.back() == 0 && reliability::CountOutlines().open > 0) {
    return "trying again silently leaves an open outline";
  }
  return "";
}

struct Row {
  std::string name;
  std::map<Outcome, int> counts;
  int points = 0;
  int retried = 0;
};

std::string Table(const std::vector<Row>& rows, int total) {
  std::ostringstream out;
  char line[200];
  std::snprintf(line, sizeof line, "%-40s %6s %9s %7s %7s %6s %6s %7s\n", "operation", "points", "unchanged",
                "success", "partial", "wenton", "faults", "retried");
  out << line;
  for (const Row& r : rows) {
    auto n = [&](Outcome o) {
      auto it = r.counts.find(o);
      return it == r.counts.end() ? 0 : it->second;
    };
    std::snprintf(line, sizeof line, "%-40s %6d %9d %7d %7d %6d %6d %7d\n", r.name.c_str(), r.points,
                  n(Outcome::Unchanged), n(Outcome::Success), n(Outcome::Partial), n(Outcome::WentOn), n(Outcome::Fault),
                  r.retried);
    out << line;
  }
  out << "failure points covered: " << total << " in " << rows.size() << " operations\n";
  return out.str();
}

TEST(FailureSweep, EveryHostFailureLeavesTheDrawingAsBeforeOrSound) {
  std::vector<Row> rows;
  std::vector<std::string> faults;
  int total = 0;
  for (const Operation& operation : Operations()) {
    SCOPED_TRACE(operation.name);
    // The operation without failures: it must succeed soundly, and it gives the calls to fail.
    Reference reference;
    reliability::Fresh();
    operation.arrange();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    if (!operation.temporary) EndTheRun();
    reference.before = reliability::VisibleDrawing();

    const RunResult clean = RunOnce(operation, "", 0, nullptr);
    ASSERT_TRUE(clean.said.empty()) << "the operation itself failed: " << clean.said.front();
    ASSERT_EQ(clean.problems, "");
    reference.success = clean.drawing;
    reference.outlines = clean.outlines;
    EXPECT_NE(reference.success, reference.before) << "the operation changed nothing";

    Row row{operation.name, {}, 0};
    std::map<std::string, int> seen;
    for (const sim::CallRecord& call : clean.calls) {
      const int nth = ++seen[call.operation];
      const RunResult run = RunOnce(operation, call.operation, nth, &reference);
      ++row.points;
      ++row.counts[run.outcome];
      const std::string point = operation.name + ", " + call.operation + " #" + std::to_string(nth) + " (" +
                                call.arguments + "): ";
      if (run.outcome == Outcome::Fault) faults.push_back(point + run.why);
      if (run.outcome != Outcome::Fault && run.stillRunning) {
        ++row.retried;
        const std::string again = TryAgain(operation, call.operation, nth);
        if (!again.empty()) faults.push_back(point + again);
      }
    }
    total += row.points;
    rows.push_back(row);
  }
  const std::string table = Table(rows, total);
  std::cout << table;
  std::ofstream("failure_sweep.txt") << table;  // tools/reliability-figures.sh prints it
  ::testing::Test::RecordProperty("failure_points", total);
  ::testing::Test::RecordProperty("operations", static_cast<int>(rows.size()));
  std::string all;
  for (const std::string& f : faults) all += f + "\n";
  EXPECT_TRUE(faults.empty()) << faults.size() << " failure point(s) leave a fault:\n" << all;
}

}  // namespace
