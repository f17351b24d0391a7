// The plug-in's known outline faults, each as the session a user would run: after every line the
// drawing must be sound by the full check (simple outlines included) and no outline may be left
// open.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/orv_lib.h"
#include "text/text.h"
#include "reliability/reliability_support.h"
#include "settings/settings_store.h"
#include "sim/json_io.h"
#include "tools/runner/runner.h"

namespace {

const char* const kRectangle = R"({"outlines": [{"closed": true, "start": [0, 0],
  "path": [{"line": [10, 0]}, {"line": [10, 6]}, {"line": [0, 6]}, {"line": [0, 0]}]}]})";
const char* const kLShape = R"({"outlines": [{"closed": true, "start": [0, 0], "path": [{"line": [10, 0]},
  {"line": [10, 4]}, {"line": [4, 4]}, {"line": [4, 8]}, {"line": [0, 8]}, {"line": [0, 0]}]}]})";
// A corner of atan(0.1) = 5.7 degrees at the origin.
const char* const kSliver = R"({"outlines": [{"closed": true, "start": [0, 0],
  "path": [{"line": [20, 0]}, {"line": [20, 2]}, {"line": [0, 0]}]}]})";
// The rectangle 1 mm x 0.8 mm drawn in metres.
const char* const kSmallPart = R"({"outlines": [{"closed": true, "start": [0, 0],
  "path": [{"line": [0.001, 0]}, {"line": [0.001, 0.0008]}, {"line": [0, 0.0008]}, {"line": [0, 0]}]}]})";

struct Replayed {
  std::string fault;              // the first unsound or silently opened state, with its line
  std::vector<std::string> said;  // every error line and message the plug-in gave
};

// The session on the drawing with the real plug-in, judged after every line.
Replayed Replay(const char* drawing, const std::vector<std::string>& lines) {
  Replayed r;
  reliability::Fresh();
  std::string error;
  if (!sim::LoadDrawingText(drawing, "drawing", &error)) return {"the drawing does not load: " + error, {}};
  if (sim::LoadPlugin(Startup) != 0) return {"the plug-in did not load", {}};
  for (size_t i = 0; i < lines.size(); ++i) {
    std::optional<runner::ScriptStep> step;
    if (!runner::ParseScriptLine(lines[i], static_cast<int>(i + 1), &step, &error) || !step) {
      return {"bad line " + lines[i] + ": " + error, r.said};
    }
    const size_t from = sim::Transcript().size();
    const int openBefore = reliability::CountOutlines().open;
    reliability::RunLine(*step);
    for (const std::string& s : reliability::SaidSince(from)) r.said.push_back(s);
    std::string problems;
    for (const std::string& p : sim::CheckSoundness()) problems += "  " + p + "\n";
    if (!problems.empty()) {
      r.fault = "unsound after \"" + lines[i] + "\":\n" + problems;
      return r;
    }
    if (reliability::CountOutlines().open > openBefore) {
      r.fault = "\"" + lines[i] + "\" left an outline open";
      return r;
    }
  }
  return r;
}

std::string Said(const Replayed& r) {
  std::string all;
  for (const std::string& s : r.said) all += "  " + s + "\n";
  return all;
}

// Every listing record of the drawing's figure outlines.
std::vector<FigureRecord> ListedRecords() {
  std::vector<FigureRecord> records;
  for (const sim::Segment& s : sim::host().drawing.segments) {
    if (!s.alive || s.type != kSegmentFigure) continue;
    const auto listing = sim::Listing(s);
    if (!listing) continue;
    for (const sim::ListingEntry& e : *listing) records.push_back(e.record);
  }
  return records;
}

// The lowest y of the outlines' listing points.
double LowestY() {
  double lowest = 1e300;
  for (const FigureRecord& r : ListedRecords()) {
    const Point2 a = r.kind == kKindLine ? r.line.start : r.arc.start;
    lowest = std::min(lowest, a.y);
  }
  return lowest;
}

// The settings store each session wrote goes with the test.
class OutlineFaults : public ::testing::Test {
 protected:
  void TearDown() override { reliability::RemoveSettingsFile(); }
};

struct Fault {
  const char* name;
  const char* drawing;
  std::vector<std::string> lines;
};

// Sessions that must stay sound: a clean notch or a refusal that changes nothing, never a spike,
// a crossing or an open outline.
const Fault kFaults[] = {
    // The first leg runs back up the left side from (0,0): a zero-width spike.
    {"square undercut at a convex corner", kRectangle,
     {"setting mMainItemNo 7", "setting mMainProtrude 2", "setting mMainWidth 3", "start", "pick 1 0.1", "end"}},
    // At the L's concave corner (4,4) the overcut's first leg runs back along the step line.
    {"square overcut at a concave corner", kLShape,
     {"setting mMainItemNo 3", "setting mMainProtrude 1", "setting mMainWidth 2", "start", "pick 4 5.5", "end"}},
    // A = 1e11 at a corner where the notch itself is allowed: it cuts through the whole part.
    {"square undercut far deeper than the part", kLShape,
     {"setting mMainItemNo 7", "setting mMainProtrude 1e11", "setting mMainWidth 2", "start", "pick 5.5 4", "end"}},
    // Retyped A = 1e11 on a sound notch at the concave corner.
    {"square undercut retyped far too deep", kLShape,
     {"setting mMainItemNo 7", "setting mMainProtrude 1", "setting mMainWidth 2", "start", "pick 5.5 4",
      "pick-annotation 1", "key 100000000000", "end"}},
    // The arc of A = 1, B = 3 at the 5.7 degree corner reaches over the side y = x/10.
    {"arc undercut at an acute corner", kSliver,
     {"setting mMainItemNo 5", "setting mMainProtrude 1", "setting mMainWidth 3", "setting mMainCornerR 0",
      "start", "pick 1 0", "end"}},
    // Found by the script fuzzer: the arc overcut at the L's concave corner (4,4), picked on
    // (4,4) -> (4,8), A then retyped to 1 and C to 0.1.
    {"arc overcut at a concave corner, retyped", kLShape,
     {"setting mMainProtrude 0.3", "setting mMainWidth 0.75", "setting mMainCornerR 0", "start", "pick 4 4.6",
      "pick-annotation 1", "key 0.4b", "key 1", "pick-annotation 3", "key 0.1", "end"}},
    // A square overcut at (10,0), then the angle undercut picked on the right side near (10,0):
    // "요소를 작성할 수 없습니다." after the outline was opened.
    {"angle undercut beside a square overcut", kRectangle,
     {"setting mMainItemNo 3", "setting mMainProtrude 1", "setting mMainWidth 2", "start", "pick 9 0.1", "end",
      "setting mMainItemNo 9", "start", "pick 10 0.5", "point 12 1"}},
};

TEST_F(OutlineFaults, ReliefsKeepTheOutlineSimpleAndClosed) {
  for (const Fault& f : kFaults) {
    SCOPED_TRACE(f.name);
    const Replayed r = Replay(f.drawing, f.lines);
    EXPECT_EQ(r.fault, "") << "said:\n" << Said(r);
  }
}

// An arc undercut on the floor of a square notch that would reach out of it. The overcut A = 2,
// B = 6 at (0,0) of the rectangle runs (0,0) -> (0,-2) -> (6,-2) -> (6,0). The arc undercut
// picked on the floor (0,-2) -> (6,-2) near V = (0,-2), A = 3, B = 2: the circle of radius 2
// through V touching y = 1 has its center at (sqrt 3, -1) and meets x = 0 at y = -2 and y = 0:
// the arc would run out past the notch's first leg and back to the vertex (0,0). Refused, with
// the drawing as the notch left it.
TEST_F(OutlineFaults, AnArcUndercutBesideASquareNotchIsRefused) {
  const Replayed r = Replay(kRectangle, {"setting mMainItemNo 3", "setting mMainProtrude 2", "setting mMainWidth 6",
                                         "start", "pick 0.5 0.1", "end", "setting mMainItemNo 5",
                                         "setting mMainProtrude 3", "setting mMainWidth 2", "setting mMainCornerR 0",
                                         "start", "pick 0.5 -2", "end"});
  EXPECT_EQ(r.fault, "");
  EXPECT_EQ(r.said, std::vector<std::string>{"릴리프가 윤곽선과 교차합니다."});
  EXPECT_NEAR(LowestY(), -2.0, 1e-9);
}

// The in/out probe sits 0.001 beside the line: on a 1 mm part drawn in metres it lands beyond the
// part and the overcut goes into the material. The overcut on the bottom must go below y = 0.
TEST_F(OutlineFaults, TheOvercutGoesOutsideOnASmallPart) {
  const Replayed r = Replay(kSmallPart, {"setting mMainItemNo 3", "setting mMainProtrude 0.0002",
                                         "setting mMainWidth 0.0003", "start", "pick 0.0001 0", "end"});
  EXPECT_EQ(r.fault, "") << Said(r);
  EXPECT_LT(LowestY(), -0.0001) << "the notch went into the part";
}

// An undercut angle of 90 degrees or more tilts the line the wrong way or changes nothing: refused
// as 0 is, and the run stays in the angle step.
TEST_F(OutlineFaults, AnUndercutAngleOf90OrMoreIsRefused) {
  for (const char* angle : {"90", "179", "180", "360", "-90", "1e3"}) {
    SCOPED_TRACE(angle);
    const Replayed r =
        Replay(kRectangle, {"setting mMainItemNo 9", "start", "pick 5 0", std::string("key ") + angle, "end"});
    EXPECT_EQ(r.fault, "");
    EXPECT_EQ(r.said, std::vector<std::string>{"잘못된 입력입니다."});
  }
}

// An end corner C too large for the corner: said on the prompt line, and not stored.
TEST_F(OutlineFaults, AnEndCornerThatDoesNotFitIsSaidAndNotStored) {
  const Replayed r = Replay(kRectangle, {"setting mMainItemNo 1", "setting mMainProtrude 1", "setting mMainWidth 3",
                                         "setting mMainCornerR 0.1", "setting mMainIsSettingCopy 1", "start",
                                         "pick 1 0.1", "pick-annotation 3", "key 50", "end"});
  EXPECT_EQ(r.fault, "");
  EXPECT_EQ(r.said, std::vector<std::string>{"코너를 작성할 수 없습니다."});
  // The end corner of C = 0.1 the relief had is back.
  int corners = 0;
  for (const FigureRecord& listed : ListedRecords()) {
    if (listed.kind == kKindRoundCorner && std::fabs(listed.arc.radius - 0.1) < 1e-9) ++corners;
  }
  EXPECT_EQ(corners, 1);
  OrvString stored;
  ASSERT_EQ(ReadSettingValue(SettingsKeyPath(settingsSubkey), ORV_T("mMainCornerR"), &stored), 0);
  EXPECT_NE(platform::TextToDouble(stored.c_str()), 50.0) << "a C that was not applied was stored";
}

// The random session KERFLINE_SEED=7026261: when the host refuses OrvElmGetPrevElementId during
// the angle undercut's finish, the line's neighbour is taken to be the outline's tail; that
// element is stretched backwards and the join fails ("도형을 결합할 수 없습니다."), leaving the
// chain broken. Here on the rectangle the wrong neighbour leaves the outline open.
TEST_F(OutlineFaults, ARefusedNeighbourLookupLeavesTheAngleUndercutUnbuilt) {
  struct Refusal {
    Point2 pick;
    const char* operation;
  };
  // The top (10,6)-(0,6) is third in the chain: its previous element is the right side, not the
  // left side at the tail; the right side's next is the top, not the bottom at the head.
  for (const Refusal& c : {Refusal{{9, 6}, "OrvElmGetPrevElementId"}, Refusal{{10, 5}, "OrvElmGetNextElementId"}}) {
    SCOPED_TRACE(c.operation);
    reliability::Fresh();
    std::string error;
    ASSERT_TRUE(sim::LoadDrawingText(kRectangle, "drawing", &error)) << error;
    ASSERT_EQ(sim::LoadPlugin(Startup), 0);
    SaveSetting(OrvString(settingsSubkey), ORV_T("mMainItemNo"), ORV_T("9"));
    sim::StartCommand();
    sim::Pick(c.pick);
    sim::FailCall(c.operation, 1);
    sim::BarePoint({8, 3});
    std::string problems;
    for (const std::string& p : sim::CheckSoundness()) problems += p + "\n";
    EXPECT_EQ(problems, "");
    EXPECT_EQ(reliability::CountOutlines().open, 0);
  }
}

}  // namespace
