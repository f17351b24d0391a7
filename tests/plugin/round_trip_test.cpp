// Round trips through the whole plug-in: a relief built by the command at a corner of an
// example outline and deleted again by the delete step must give back the outline it was built
// on, element for element; a relief the corner refuses must leave the drawing as it was.
#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "annotate/shape_deletion.h"
#include "outline_compare.h"
#include "plugin_fixture.h"
#include "relief_support.h"
#include "sim/json_io.h"

namespace {

using outline::Closed;
using outline::Line;
using outline::Outline;
using outline::SameOutline;
using outline::Take;

// --- Driving the command ------------------------------------------------------------------

// A plug-in whose command starts in the delete step, as the dialog's delete button leads there.
uint8_t ORVAPI DeleteInit(void) { return 0; }
int32_t ORVAPI DeleteEnd(void) { return 0; }
int32_t ORVAPI DeleteStartup(void*, void*, void*, void* arg4) {
  return OrvCtlRegisterOrvLib2(DeletePickReady, DeleteInit, DeleteEnd, arg4) > 0 ? 0 : -1;
}

// Loads examples/NAME and returns its one outline.
SegmentId LoadExample(const std::string& name) {
  std::string error;
  EXPECT_TRUE(sim::LoadDrawingFile(std::string(KERFLINE_SOURCE_DIR) + "/examples/" + name, &error)) << error;
  for (const sim::Segment& s : sim::host().drawing.segments) {
    if (s.alive && s.type == kSegmentFigure) return s.id;
  }
  return -1;
}

std::string DrawingText() { return sim::DumpDrawing(false).dump(); }

std::string AllErrors() {
  std::string all;
  for (const std::string& e : relief::Errors()) all += e + "\n";
  return all;
}

bool HasAttributes(SegmentId segment) {
  const sim::Segment* s = sim::FindSegment(segment);
  return s && !s->attributes.empty();
}

// A point on the outline for the delete pick: the middle of its first line.
Point2 PointOn(SegmentId segment) {
  for (const FigureRecord& r : Take(segment).records) {
    if (r.kind == kKindLine) return {(r.line.start.x + r.line.end.x) / 2, (r.line.start.y + r.line.end.y) / 2};
  }
  return {};
}

// The first step with the stored settings: one pick. True when the relief was built (the run
// went on to the change step); the run is then ended, which removes the temporary dimensions.
bool BuildWithOnePick(Point2 pick) {
  EXPECT_EQ(sim::LoadPlugin(Startup), 0);
  EXPECT_TRUE(sim::StartCommand());
  sim::Pick(pick);
  const bool built = sim::IsRunning();
  if (built) sim::EndButton();
  return built;
}

// The delete step: one pick on the outline. The step stays for the next pick after a deletion
// and ends the run after a failure.
void DeleteRelief(SegmentId segment) {
  ASSERT_EQ(sim::LoadPlugin(DeleteStartup), 0);
  ASSERT_TRUE(sim::StartCommand());
  sim::Pick(PointOn(segment));
  EXPECT_TRUE(sim::IsRunning()) << "the deletion failed:\n" << AllErrors();
  sim::EndButton();
  EXPECT_FALSE(HasAttributes(segment)) << "the outline is still marked";
}

std::u16string Utf16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// --- The corners --------------------------------------------------------------------------

// A line of an example outline picked 1.5 from one of its ends: that end is the corner. The
// pick lies on the line and 1.5 away from the neighbour, beyond the pick aperture.
struct Site {
  const char* name;
  const char* drawing;
  Point2 start;  // the picked line, in the outline's running direction
  Point2 end;
  Point2 pick;
  bool concave;
};

// rectangle.json: (0,0) (10,0) (10,6) (0,6), counter-clockwise, four convex corners.
// l-shape.json: (0,0) (10,0) (10,4) (4,4) (4,8) (0,8), counter-clockwise, concave at (4,4).
// Every corner is taken from both of its lines, once at the start and once at the end.
const Site kSites[] = {
    {"RectBottomAtStart", "rectangle.json", {0, 0}, {10, 0}, {1.5, 0}, false},
    {"RectBottomAtEnd", "rectangle.json", {0, 0}, {10, 0}, {8.5, 0}, false},
    {"RectRightAtStart", "rectangle.json", {10, 0}, {10, 6}, {10, 1.5}, false},
    {"RectRightAtEnd", "rectangle.json", {10, 0}, {10, 6}, {10, 4.5}, false},
    {"RectTopAtStart", "rectangle.json", {10, 6}, {0, 6}, {8.5, 6}, false},
    {"RectTopAtEnd", "rectangle.json", {10, 6}, {0, 6}, {1.5, 6}, false},
    {"RectLeftAtStart", "rectangle.json", {0, 6}, {0, 0}, {0, 4.5}, false},
    {"RectLeftAtEnd", "rectangle.json", {0, 6}, {0, 0}, {0, 1.5}, false},
    {"LBottomAtStart", "l-shape.json", {0, 0}, {10, 0}, {1.5, 0}, false},
    {"LBottomAtEnd", "l-shape.json", {0, 0}, {10, 0}, {8.5, 0}, false},
    {"LRightAtStart", "l-shape.json", {10, 0}, {10, 4}, {10, 1.5}, false},
    {"LRightAtEnd", "l-shape.json", {10, 0}, {10, 4}, {10, 2.5}, false},
    {"LStepAtStart", "l-shape.json", {10, 4}, {4, 4}, {8.5, 4}, false},
    {"LStepAtEnd", "l-shape.json", {10, 4}, {4, 4}, {5.5, 4}, true},
    {"LInnerAtStart", "l-shape.json", {4, 4}, {4, 8}, {4, 5.5}, true},
    {"LInnerAtEnd", "l-shape.json", {4, 4}, {4, 8}, {4, 6.5}, false},
    {"LTopAtStart", "l-shape.json", {4, 8}, {0, 8}, {2.5, 8}, false},
    {"LTopAtEnd", "l-shape.json", {4, 8}, {0, 8}, {1.5, 8}, false},
    {"LLeftAtStart", "l-shape.json", {0, 8}, {0, 0}, {0, 6.5}, false},
    {"LLeftAtEnd", "l-shape.json", {0, 8}, {0, 0}, {0, 1.5}, false},
};

// The reliefs are built with A = 0.5 and B = 1.5, which fit every line of both outlines.
constexpr double kProtrude = 0.5;
constexpr double kWidth = 1.5;

// Reliefs that a corner refuses, with the message. The corner relief's circle of radius B
// touches the neighbour line and the parallel at A on the relief's side, in the corner the two
// lines open towards the picked line's far part. When the relief's side faces away from the
// outline's corner it cannot come back to the picked line:
// - undercut (6) in the convex corner (0,0) of the bottom line: the parallel is y = 0.5, the
//   circle's center (1.5, 2), its lowest point y = 0.5 stays above the line y = 0;
// - overcut (2) in the concave corner (4,4) of the line (4,4)-(4,8): the parallel is x = 4.5,
//   the center (6, 5.5), its leftmost point x = 4.5 stays right of x = 4.
// The square notch whose first leg would run back along the neighbour line (the undercut (7) at
// a convex corner, the overcut (3) at a concave one) would give the outline a zero-width spike.
struct Refusal {
  int pattern;
  bool concave;
  const char* message;
};
const Refusal kRefusals[] = {
    {2, true, "교점을 산출할 수 없습니다."},
    {6, false, "교점을 산출할 수 없습니다."},
    {7, false, "릴리프가 윤곽선과 교차합니다."},
    {3, true, "릴리프가 윤곽선과 교차합니다."},
};

std::optional<std::string> RefusalAt(int pattern, bool concave) {
  for (const Refusal& r : kRefusals) {
    if (r.pattern == pattern && r.concave == concave) return std::string(r.message);
  }
  return std::nullopt;
}

// Elements a relief adds to the outline: the arc (and its end corner when C > 0), or the
// square's three lines.
size_t AddedElements(int pattern, double c) {
  if (pattern == 3 || pattern == 7) return 3;
  return c > 0 ? 2 : 1;
}

struct Case {
  Site site;
  int pattern;
  double c;
};

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (const Site& site : kSites) {
    for (int pattern : {1, 2, 3, 5, 6, 7}) {
      for (double c : {0.0, 0.25}) cases.push_back({site, pattern, c});
    }
  }
  return cases;
}

void PrintTo(const Case& k, std::ostream* os) { *os << k.site.name << " pattern " << k.pattern << " C " << k.c; }

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return std::string(info.param.site.name) + "_Pattern" + std::to_string(info.param.pattern) +
         (info.param.c > 0 ? "_WithCornerC" : "_SharpC");
}

class CornerRoundTripTest : public PluginTest, public ::testing::WithParamInterface<Case> {};

TEST_P(CornerRoundTripTest, DeletingTheReliefGivesBackTheOutline) {
  const Case& k = GetParam();
  relief::UseSettings(k.pattern, kProtrude, kWidth, k.c);
  const SegmentId segment = LoadExample(k.site.drawing);
  const Outline original = Take(segment);
  const std::string drawing = DrawingText();

  const bool built = BuildWithOnePick(k.site.pick);
  const std::optional<std::string> refusal = RefusalAt(k.pattern, k.site.concave);
  if (refusal) {
    EXPECT_FALSE(built) << "expected the refusal " << *refusal;
    EXPECT_EQ(relief::Errors(), std::vector<std::string>{*refusal});
    EXPECT_EQ(DrawingText(), drawing) << "a refused relief changed the drawing";
    return;
  }
  ASSERT_TRUE(built) << AllErrors();
  const Outline withRelief = Take(segment);
  EXPECT_TRUE(withRelief.closed);
  EXPECT_EQ(withRelief.records.size(), original.records.size() + AddedElements(k.pattern, k.c))
      << outline::Describe(withRelief);
  EXPECT_TRUE(HasAttributes(segment));
  ExpectSound();

  DeleteRelief(segment);
  EXPECT_TRUE(SameOutline(original, Take(segment)));
  EXPECT_EQ(AllErrors(), "");
  ExpectSound();
}

INSTANTIATE_TEST_SUITE_P(ExampleCorners, CornerRoundTripTest, ::testing::ValuesIn(AllCases()), CaseName);

// A relief wider than its line is refused before anything changes. The corner relief and the
// square are limited by B itself; the arc's chord 2*sqrt(A*(2B - A)) and the corner relief's far
// cut are checked as well, since they can reach past the line's end while B alone fits.
struct TooWide {
  const char* name;
  int pattern;
  double a;
  double b;
  Point2 pick;
  const char* message;
};

// All on the L's line (4,4)-(4,8), of length 4.
const TooWide kTooWide[] = {
    {"ArcOvercutB", 1, 0.5, 5, {4, 6.5}, "오버컷 폭이 너무 큽니다."},
    {"ArcUndercutB", 5, 0.5, 5, {4, 6.5}, "언더컷 폭이 너무 큽니다."},
    {"CornerOvercutB", 2, 0.5, 5, {4, 6.5}, "오버컷 폭이 너무 큽니다."},
    {"CornerUndercutB", 6, 0.5, 5, {4, 5.5}, "오버컷 폭이 너무 큽니다."},
    {"SquareOvercutB", 3, 0.5, 5, {4, 6.5}, "오버컷폭이 너무 큽니다."},
    {"SquareUndercutB", 7, 0.5, 4, {4, 6.5}, "오버컷폭이 너무 큽니다."},
    // A = 1, B = 3: the chord is 2*sqrt(5) = 4.47.
    {"ArcOvercutChord", 1, 1, 3, {4, 6.5}, "오버컷 폭이 너무 큽니다."},
    {"ArcUndercutChord", 5, 1, 3, {4, 5.5}, "언더컷 폭이 너무 큽니다."},
    // Undercut in the concave corner (4,4), A = 1, B = 3: the parallel x = 3 and the step's line
    // y = 4 give the center (6, 7); it cuts x = 4 at y = 7 + sqrt(5) = 9.24, beyond (4,8).
    {"CornerUndercutFarCut", 6, 1, 3, {4, 5.5}, "오버컷 폭이 너무 큽니다."},
};

void PrintTo(const TooWide& k, std::ostream* os) { *os << k.name; }

class TooWideReliefTest : public PluginTest, public ::testing::WithParamInterface<TooWide> {};

TEST_P(TooWideReliefTest, IsRefusedAndTheDrawingIsUnchanged) {
  const TooWide& k = GetParam();
  relief::UseSettings(k.pattern, k.a, k.b, 0.25);
  LoadExample("l-shape.json");
  const std::string drawing = DrawingText();
  EXPECT_FALSE(BuildWithOnePick(k.pick));
  EXPECT_EQ(relief::Errors(), std::vector<std::string>{k.message});
  EXPECT_EQ(DrawingText(), drawing);
}

INSTANTIATE_TEST_SUITE_P(LShortLine, TooWideReliefTest, ::testing::ValuesIn(kTooWide),
                         [](const ::testing::TestParamInfo<TooWide>& param) { return std::string(param.param.name); });

// --- A value changed before the deletion --------------------------------------------------

// The rebuild gives the relief new elements; the marking must name those, so that the delete
// step still takes the whole relief out.
struct Retyped {
  const char* name;
  int pattern;
  double c;
  int parameter;  // 1 A, 2 B, 3 C
  const char* value;
  Point2 pick;  // on rectangle.json, or on l-shape.json for the concave corner
  bool lShape;
};

const Retyped kRetyped[] = {
    {"ArcOvercutNewB", 1, 0.25, 2, "1", {1.5, 0}, false},
    {"ArcUndercutNewA", 5, 0, 1, "0.8", {8.5, 0}, false},
    {"ArcOvercutCornerAdded", 1, 0, 3, "0.2", {10, 4.5}, false},
    {"CornerOvercutNewA", 2, 0.25, 1, "1", {1.5, 0}, false},
    {"CornerOvercutCornerRemoved", 2, 0.25, 3, "0", {0, 4.5}, false},
    {"CornerUndercutConcaveNewB", 6, 0.25, 2, "1", {5.5, 4}, true},
    {"SquareOvercutNewB", 3, 0, 2, "2.5", {8.5, 6}, false},
    {"SquareUndercutNewA", 7, 0, 1, "1", {4, 5.5}, true},
};

void PrintTo(const Retyped& k, std::ostream* os) { *os << k.name; }

class RetypedRoundTripTest : public PluginTest, public ::testing::WithParamInterface<Retyped> {};

TEST_P(RetypedRoundTripTest, DeletingTheRebuiltReliefGivesBackTheOutline) {
  const Retyped& k = GetParam();
  relief::UseSettings(k.pattern, kProtrude, kWidth, k.c);
  const SegmentId segment = LoadExample(k.lShape ? "l-shape.json" : "rectangle.json");
  const Outline original = Take(segment);

  ASSERT_EQ(sim::LoadPlugin(Startup), 0);
  ASSERT_TRUE(sim::StartCommand());
  sim::Pick(k.pick);
  ASSERT_TRUE(sim::IsRunning()) << AllErrors();
  relief::RetypeParameter(k.parameter, Utf16(k.value));
  ASSERT_TRUE(sim::IsRunning()) << AllErrors();
  ExpectSound();
  sim::EndButton();

  DeleteRelief(segment);
  EXPECT_TRUE(SameOutline(original, Take(segment)));
  EXPECT_EQ(AllErrors(), "");
  ExpectSound();
}

INSTANTIATE_TEST_SUITE_P(ExampleCorners, RetypedRoundTripTest, ::testing::ValuesIn(kRetyped),
                         [](const ::testing::TestParamInfo<Retyped>& param) { return std::string(param.param.name); });

// --- The angle undercut -------------------------------------------------------------------

const double kTan15 = std::tan(15 * std::atan(1.0) / 45);

struct AngleCase {
  Site site;
  int towards;  // +1: the direction point left of the picked line (into the outline), -1: right
};

std::vector<AngleCase> AllAngleCases() {
  std::vector<AngleCase> cases;
  for (const Site& site : kSites) {
    for (int towards : {1, -1}) cases.push_back({site, towards});
  }
  return cases;
}

void PrintTo(const AngleCase& k, std::ostream* os) { *os << k.site.name << (k.towards > 0 ? " inward" : " outward"); }

class AngleRoundTripTest : public PluginTest, public ::testing::WithParamInterface<AngleCase> {};

// The line turns by the default 15 degrees about its far end V. Every corner of these outlines
// is square, so the moving end runs along the neighbour, square to the line: it lands at
// X = M + s * L * tan 15 * n, with M the corner at the pick, L the line's length, n the line's
// left normal and s the side of the direction point. The delete step puts the line back from S
// to E and the neighbour's end back at M.
TEST_P(AngleRoundTripTest, RestoringTheTiltedLineGivesBackTheOutline) {
  const AngleCase& k = GetParam();
  const Site& site = k.site;
  relief::UseSettings(9, kProtrude, kWidth, 0);
  const SegmentId segment = LoadExample(site.drawing);
  const Outline original = Take(segment);

  const double length = std::hypot(site.end.x - site.start.x, site.end.y - site.start.y);
  const Point2 n{-(site.end.y - site.start.y) / length, (site.end.x - site.start.x) / length};
  const Point2 middle{(site.start.x + site.end.x) / 2, (site.start.y + site.end.y) / 2};
  const bool atStart = std::hypot(site.pick.x - site.start.x, site.pick.y - site.start.y) <
                       std::hypot(site.pick.x - site.end.x, site.pick.y - site.end.y);
  const Point2 M = atStart ? site.start : site.end;
  const double shift = k.towards * length * kTan15;
  const Point2 X{M.x + shift * n.x, M.y + shift * n.y};
  const FigureRecord tilted = atStart ? Line(X, site.end) : Line(site.start, X);

  ASSERT_EQ(sim::LoadPlugin(Startup), 0);
  ASSERT_TRUE(sim::StartCommand());
  sim::Pick(site.pick);
  ASSERT_TRUE(sim::IsRunning()) << AllErrors();
  sim::BarePoint({middle.x + k.towards * n.x, middle.y + k.towards * n.y});
  EXPECT_FALSE(sim::IsRunning());
  ASSERT_EQ(AllErrors(), "");
  const Outline withUndercut = Take(segment);
  EXPECT_TRUE(withUndercut.closed);
  EXPECT_EQ(withUndercut.records.size(), original.records.size());
  bool found = false;
  for (const FigureRecord& r : withUndercut.records) found |= outline::SameRecord(tilted, r);
  EXPECT_TRUE(found) << "no " << outline::Describe(tilted) << " in " << outline::Describe(withUndercut);
  ExpectSound();

  DeleteRelief(segment);
  EXPECT_TRUE(SameOutline(original, Take(segment)));
  EXPECT_EQ(AllErrors(), "");
  ExpectSound();
}

INSTANTIATE_TEST_SUITE_P(ExampleCorners, AngleRoundTripTest, ::testing::ValuesIn(AllAngleCases()),
                         [](const ::testing::TestParamInfo<AngleCase>& param) {
                           const AngleCase& k = param.param;
                           return std::string(k.site.name) + (k.towards > 0 ? "_Inward" : "_Outward");
                         });

// --- The rounded rectangle ----------------------------------------------------------------

// rounded-rectangle.json as listed: the rectangle (0,0) (10,0) (10,6) (0,6) with a rounded
// corner of radius 1 at every vertex, its center 1 inside along both sides. The corner at
// `plainAt` is listed as an ordinary arc of the same shape, the one at `sharpAt` is missing.
std::vector<FigureRecord> RoundedRectangle(std::optional<Point2> plainAt, std::optional<Point2> sharpAt) {
  const Point2 vertices[] = {{0, 0}, {10, 0}, {10, 6}, {0, 6}};
  const auto same = [](const std::optional<Point2>& p, Point2 v) { return p && outline::Near(*p, v); };
  const auto unit = [&](int i) {
    const Point2 a = vertices[i % 4];
    const Point2 b = vertices[(i + 1) % 4];
    const double l = std::hypot(b.x - a.x, b.y - a.y);
    return Point2{(b.x - a.x) / l, (b.y - a.y) / l};
  };
  std::vector<FigureRecord> records;
  for (int i = 0; i < 4; ++i) {
    const Point2 a = vertices[i];
    const Point2 b = vertices[(i + 1) % 4];
    const Point2 d = unit(i);
    const double trimStart = same(sharpAt, a) ? 0 : 1;
    const double trimEnd = same(sharpAt, b) ? 0 : 1;
    records.push_back(Line({a.x + trimStart * d.x, a.y + trimStart * d.y}, {b.x - trimEnd * d.x, b.y - trimEnd * d.y}));
    if (same(sharpAt, b)) continue;
    const Point2 e = unit(i + 1);
    FigureRecord corner = outline::RoundCorner({b.x - d.x + e.x, b.y - d.y + e.y}, 1, {b.x - d.x, b.y - d.y},
                                               {b.x + e.x, b.y + e.y}, false);
    if (same(plainAt, b)) corner.kind = kKindArc;
    records.push_back(corner);
  }
  return records;
}

// Takes away the rounded corner at a vertex, leaving the sharp corner between its two lines.
void SharpenCorner(SegmentId segment, Point2 vertex) {
  sim::QuietCalls quiet;
  const sim::Segment* s = sim::FindSegment(segment);
  ASSERT_NE(s, nullptr);
  const auto listing = sim::Listing(*s);
  ASSERT_TRUE(listing.has_value());
  for (const sim::ListingEntry& entry : *listing) {
    const FigureRecord& r = entry.record;
    if (r.kind == kKindRoundCorner && outline::Near({r.arc.start.x + r.arc.end.x - r.arc.center.x,
                                                     r.arc.start.y + r.arc.end.y - r.arc.center.y},
                                                    vertex)) {
      ASSERT_NE(OrvFigRemoveCorner(entry.element), -1);
      return;
    }
  }
  FAIL() << "no rounded corner at the vertex";
}

// A pick on a line of the rounded rectangle nearer to `vertex`. With `sharpened` that vertex's
// corner has been taken away first, so that the relief stands at a sharp corner whose far
// corners (at the line's other end and beyond the neighbour) are rounded corner elements.
struct RoundedSite {
  const char* name;
  Point2 pick;
  Point2 vertex;
  bool sharpened;
  Point2 beyondNeighbour;  // the vertex of the rounded corner beyond the neighbour line
};

const RoundedSite kRoundedSites[] = {
    {"BottomAtStart", {2.5, 0}, {0, 0}, false, {0, 6}},
    {"BottomAtEnd", {7.5, 0}, {10, 0}, false, {10, 6}},
    {"RightAtStart", {10, 2.5}, {10, 0}, false, {0, 0}},
    {"RightAtEnd", {10, 3.5}, {10, 6}, false, {0, 6}},
    {"SharpBottomAtStart", {2.5, 0}, {0, 0}, true, {0, 6}},
    {"SharpLeftAtEnd", {0, 2}, {0, 0}, true, {10, 0}},
    {"SharpBottomAtEnd", {7.5, 0}, {10, 0}, true, {10, 6}},
    {"SharpRightAtStart", {10, 1.5}, {10, 0}, true, {0, 0}},
};

struct RoundedCase {
  RoundedSite site;
  int pattern;
};

std::vector<RoundedCase> AllRoundedCases() {
  std::vector<RoundedCase> cases;
  for (const RoundedSite& site : kRoundedSites) {
    for (int pattern : {1, 2, 3, 5, 6, 7, 9}) cases.push_back({site, pattern});
  }
  return cases;
}

// What the rounded rectangle looks like once the relief is deleted again, or the refusal.
// - The rounded corner at the relief's own vertex is turned into an ordinary arc by the builder
//   so that the picked line can be cut there; the deletion re-joins that arc and leaves it one.
//   The angle undercut deletes that corner (its moving end runs along the neighbour line) and
//   the restore does not bring it back.
// - The corner relief needs a line as the neighbour at the corner, so a rounded corner there is
//   refused; at a sharp corner it turns the rounded corner beyond the neighbour line into an
//   ordinary arc before cutting the neighbour back, and it stays one.
// - The corner undercut at these convex corners is refused as on the plain rectangle.
struct RoundedOutcome {
  std::optional<std::string> refusal;
  std::vector<FigureRecord> afterDeletion;
};

RoundedOutcome Expected(const RoundedSite& site, int pattern) {
  const bool corner = pattern == 2 || pattern == 6;
  if (!site.sharpened && corner) return {"라인요소사이에서만 작성할 수 있습니다.", {}};
  if (pattern == 6) return {"교점을 산출할 수 없습니다.", {}};
  // At the sharpened convex corner the undercut's first leg would run back along the neighbour.
  if (pattern == 7 && site.sharpened) return {"릴리프가 윤곽선과 교차합니다.", {}};
  if (site.sharpened) {
    return {std::nullopt, RoundedRectangle(pattern == 2 ? std::optional<Point2>(site.beyondNeighbour) : std::nullopt,
                                           site.vertex)};
  }
  if (pattern == 9) return {std::nullopt, RoundedRectangle(std::nullopt, site.vertex)};
  return {std::nullopt, RoundedRectangle(site.vertex, std::nullopt)};
}

void PrintTo(const RoundedCase& k, std::ostream* os) { *os << k.site.name << " pattern " << k.pattern; }

class RoundedRoundTripTest : public PluginTest, public ::testing::WithParamInterface<RoundedCase> {};

TEST_P(RoundedRoundTripTest, FarCornersSurviveTheBuildAndTheDeletion) {
  const RoundedCase& k = GetParam();
  relief::UseSettings(k.pattern, kProtrude, kWidth, 0.25);
  const SegmentId segment = LoadExample("rounded-rectangle.json");
  ASSERT_TRUE(SameOutline(Closed(RoundedRectangle(std::nullopt, std::nullopt)), Take(segment)));
  if (k.site.sharpened) SharpenCorner(segment, k.site.vertex);
  const std::string drawing = DrawingText();
  const RoundedOutcome expected = Expected(k.site, k.pattern);

  ASSERT_EQ(sim::LoadPlugin(Startup), 0);
  ASSERT_TRUE(sim::StartCommand());
  sim::Pick(k.site.pick);
  if (k.pattern == 9) sim::BarePoint({5, 3});  // the tilt into the outline
  const bool built = k.pattern == 9 ? !sim::IsRunning() && relief::Errors().empty() : sim::IsRunning();
  if (expected.refusal) {
    EXPECT_FALSE(built);
    EXPECT_EQ(relief::Errors(), std::vector<std::string>{*expected.refusal});
    EXPECT_EQ(DrawingText(), drawing);
    return;
  }
  ASSERT_TRUE(built) << AllErrors();
  if (sim::IsRunning()) sim::EndButton();
  EXPECT_TRUE(relief::IsClosed(segment));
  // The far corners are still corner elements about the same centers; the angle undercut's
  // tilted line touches its pivot corner at a new point.
  const Outline withRelief = Take(segment);
  for (const FigureRecord& r : expected.afterDeletion) {
    if (r.kind != kKindRoundCorner) continue;
    bool found = false;
    for (const FigureRecord& listed : withRelief.records) {
      found |= listed.kind == kKindRoundCorner && outline::Near(listed.arc.center, r.arc.center) &&
               std::fabs(listed.arc.radius - r.arc.radius) < outline::kTolerance;
    }
    EXPECT_TRUE(found) << "the corner " << outline::Describe(r) << " is gone: " << outline::Describe(withRelief);
  }
  ExpectSound();

  DeleteRelief(segment);
  EXPECT_TRUE(SameOutline(Closed(expected.afterDeletion), Take(segment)));
  EXPECT_EQ(AllErrors(), "");
  ExpectSound();
}

INSTANTIATE_TEST_SUITE_P(RoundedRectangle, RoundedRoundTripTest, ::testing::ValuesIn(AllRoundedCases()),
                         [](const ::testing::TestParamInfo<RoundedCase>& param) {
                           return std::string(param.param.site.name) + "_Pattern" +
                                  std::to_string(param.param.pattern);
                         });

}  // namespace
