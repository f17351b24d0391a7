// Drawings as JSON: the hand-written form, the dump and its round trip, the examples, and the
// refusal of bad files with a message that names the place.
#include "sim/json_io.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/orv_lib.h"
#include "scratch_folder.h"
#include "sim/sim.h"
#include "record_kit.h"

namespace {

using nlohmann::json;
using ::testing::HasSubstr;

// These tests drive the simulator's JSON loader and dumper through one fixture. Text is parsed and
// handed to the loader, then the result is checked in the segments and elements, in the listing
// with its trimmed geometry, or in a new dump. The simulator holds one global drawing, so a reset
// comes before every test and again wherever a test loads more than one file, and expected ids
// count on that fresh start. Refused input is judged by its message and by the drawing staying
// unchanged.
class JsonIoTest : public ::testing::Test {
 protected:
  // Numbering restarts with the reset, so the first outline loaded is segment 1 and its path steps
  // take the ids from 2 on. The fixed ids in the tests depend on this.
  void SetUp() override { sim::Reset(); }

  // The text must be well-formed JSON, because json::parse throws before the loader is reached. A
  // caller that passes no error pointer still gives the loader a valid string to write to.
  static bool Load(const std::string& text, std::string* error = nullptr) {
    std::string ignored;
    return sim::LoadDrawing(json::parse(text), error ? error : &ignored);
  }

  // Uses EXPECT with an early return, since the ASSERT macros work only in functions returning
  // void. A missing segment or a listing that could not be made fails the test and yields an empty
  // vector, so callers that index the result check its size first.
  static std::vector<sim::ListingEntry> ListingOf(SegmentId id) {
    const sim::Segment* s = sim::FindSegment(id);
    EXPECT_NE(s, nullptr);
    if (!s) return {};
    auto listing = sim::Listing(*s);
    EXPECT_TRUE(listing.has_value());
    return listing ? *listing : std::vector<sim::ListingEntry>{};
  }

  // Shows just the first problem on failure. The conditional keeps front() from being called on an
  // empty list, as the message operand is written out in the code next to the check.
  static void ExpectSound() {
    const auto problems = sim::CheckSoundness();
    EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems.front());
  }
};

using kit::ExpectPoint;

// Every kind of path step: lines, an arc, a rounded corner, a chamfer and a corner at the seam.
//   (0,0) -> (10,0), round 1 at (10,0) -> (10,10) -> arc about (5,5), counter-clockwise,
//   to (0,10), chamfer 0.5 at (0,10) -> (0,0), round 1 at the seam (0,0).
const char* const kHandWritten = R"({
  "outlines": [{"closed": true, "start": [0, 0], "path": [
    {"line": [10, 0]}, {"round": 1}, {"line": [10, 10]},
    {"arc": {"to": [0, 10], "center": [5, 5], "direction": 2}}, {"chamfer": 0.5}, {"line": [0, 0]},
    {"round": 1}]}]})";

// Compares two views of one outline: the elements' own records, which run to the sharp vertices,
// and the listing, where the neighbours of a corner are cut back to make room for it.
TEST_F(JsonIoTest, HandWrittenOutlineBuildsCornersBetweenRecordsThatMeetAtTheVertex) {
  std::string error;
  ASSERT_TRUE(Load(kHandWritten, &error)) << error;
  ExpectSound();
  const sim::Segment* s = sim::FindSegment(1);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->closed);
  // Segment 1 is followed by one id for each of the seven path steps, in path order. The seam
  // corner is therefore last, as 8, although it also trims the first line, 2. The ASSERT also
  // protects the indexing in the loop below.
  ASSERT_EQ(s->chain, (std::vector<ElementId>{2, 3, 4, 5, 6, 7, 8}));
  const int32_t kinds[] = {kKindLine, kKindRoundCorner, kKindLine, kKindArc, kKindChamfer, kKindLine, kKindRoundCorner};
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(sim::FindElement(s->chain[i])->kind, kinds[i]) << i;
  // Own records reach the sharp vertices.
  ExpectPoint(sim::FindElement(2)->own.line.start, {0, 0});
  ExpectPoint(sim::FindElement(2)->own.line.end, {10, 0});
  // The arc runs from (10,10) about (5,5), so its radius is the length of (5,5), the square root
  // of 50. The file gives no radius; it has to be derived.
  EXPECT_NEAR(sim::FindElement(5)->own.arc.radius, std::sqrt(50.0), 1e-12);

  const auto listing = ListingOf(1);
  // ASSERT stops the test here on a wrong size, so the fixed indexes up to 6 stay in range.
  ASSERT_EQ(listing.size(), 7u);
  // The bottom line is trimmed by the seam corner (center (1,1)) and the corner at (10,0)
  // (center (9,1)) to their tangent points.
  ExpectPoint(listing[0].record.line.start, {1, 0});
  ExpectPoint(listing[0].record.line.end, {9, 0});
  // In a right-angled corner a radius of 1 puts the tangent points 1 away from the vertex: (9,0)
  // on the bottom line and (10,1) on the right one, with the center at (9,1).
  ExpectPoint(listing[1].record.arc.center, {9, 1});
  ExpectPoint(listing[1].record.arc.end, {10, 1});
  // The left line starts 0.5 below the chamfered vertex (0,10) and ends at the seam corner.
  ExpectPoint(listing[5].record.line.start, {0, 9.5});
  ExpectPoint(listing[5].record.line.end, {0, 1});
  ExpectPoint(listing[6].record.arc.center, {1, 1});
}

// Builds a drawing from JSON plus direct API calls, checks the dump field by field, then sends it
// through text into a reset simulator and expects an equal dump. The field checks are needed
// because a round trip alone would also pass if dump and load shared the same wrong name.
TEST_F(JsonIoTest, DumpLoadsBackToTheSameDrawing) {
  std::string error;
  ASSERT_TRUE(Load(R"({"instance": 7, "options": {"listOpaqueTwice": true}, "outlines": [
    {"closed": true, "start": [0, 0], "attributes": {"40270": "SymbolShoulder", "40277": 3, "40278": 15.0},
     "path": [{"line": [10, 0]}, {"round": 1}, {"line": [10, 6]}, {"opaque": {"kind": 4, "to": [0, 6]}},
              {"line": [0, 0]}, {"chamfer": [0.5, 0.25]}]},
    {"layer": 4, "temporary": true, "closed": false, "start": [20, 0],
     "path": [{"arc": {"to": [30, 0], "center": [25, 0], "direction": 1}}, {"line": [30, 5]}]}]})",
                   &error))
      << error;
  // Annotations as the plug-in makes them, and a line type.
  const SegmentId dims = OrvSgmCreateSegment(kSegmentDimension, 0);
  // The braces zero every field that is not set below. In the two points the third value, 2, names
  // the bottom line of the first outline and comes back in the dump as "attached".
  LengthDimRecord length{};
  length.p1 = {0, 0, 2, 7, 0, 0};
  length.p2 = {10, 0, 2, 7, 0, 0};
  length.offset = -10.0;
  length.flag80 = 1;
  ASSERT_GT(OrvDimCreateLineLength(dims, &length), 0);
  RadiusDimRecord radius{};
  radius.flag4 = 1;
  // Element 3 is the round step of radius 1, the second step of the first outline. That is where
  // the dimension's expected value of 1.0 comes from.
  radius.elementId = 3;
  radius.instanceId = 7;
  radius.textPosition = {20, 20, 0, 0, 0, 0};
  ASSERT_GT(OrvDimCreateRadius(OrvSgmCreateSegment(kSegmentDimension, 0), &radius), 0);
  LeaderRecord leader{};
  leader.kind = kKindLeader;
  leader.tip = {10, 6, 0, 0, 0, 0};
  leader.textPoint = {14, 16, 0, 0, 0, 0};
  leader.textPoint2 = {15, 16, 0, 0, 0, 0};
  leader.text = ORV_T("NONE");
  leader.one112 = 1;
  leader.textAngle = 0.0;
  ASSERT_GT(OrvCmtCreateLeader(OrvSgmCreateSegment(kSegmentComment, 0), &leader), 0);
  LineType2Record lineType{};
  // Two bytes far enough apart to show order and width in the dump: byte 0 becomes "05", bytes 1
  // to 3 "000000" and byte 4, 254, "fe". The 54 zeros after them fill up 32 bytes in hex.
  lineType.bytes[0] = 5;
  lineType.bytes[4] = 254;
  ASSERT_EQ(OrvFigSetLineType2(2, &lineType), 0);
  ExpectSound();

  // With false the dump leaves out the transcript, so it holds just the drawing and can be
  // compared after a reload.
  const json first = sim::DumpDrawing(false);
  // The named fields other tools read.
  const json& outline = first["segments"][0];
  // The number type is checked here because json's == compares an integer and a real by value, so
  // 3 and 3.0 would count as equal in the comparison of whole dumps.
  EXPECT_TRUE(outline["attributes"]["40277"].is_number_integer());
  EXPECT_TRUE(outline["attributes"]["40278"].is_number_float());
  EXPECT_EQ(outline["attributes"]["40270"], "SymbolShoulder");
  EXPECT_EQ(outline["elements"][0]["lineType2"], "05000000fe" + std::string(54, '0'));
  EXPECT_EQ(outline["listing"].size(), outline["elements"].size() + 1);  // the kind-4 element twice
  // Index 5 is the chamfer at the seam, the sixth step of the path. Its two different setbacks
  // would show up a swap of the sides.
  EXPECT_EQ(outline["elements"][5]["setbacks"], json::array({0.5, 0.25}));
  // Segments appear in order of creation: the two outlines are 0 and 1, then come the length
  // dimension, the radius dimension and the leader as 2, 3 and 4.
  const json& lengthDim = first["segments"][2]["elements"][0];
  EXPECT_EQ(lengthDim["kind"], 12);
  EXPECT_EQ(lengthDim["p2"], json::array({10.0, 0.0}));
  EXPECT_EQ(lengthDim["offset"], -10.0);
  // The value was never set in the record; it is measured from (0,0) to (10,0).
  EXPECT_EQ(lengthDim["value"], 10.0);
  EXPECT_EQ(lengthDim["attached"], json({{"p1", 2}, {"p2", 2}}));
  const json& radiusDim = first["segments"][3]["elements"][0];
  EXPECT_EQ(radiusDim["element"], 3);
  EXPECT_EQ(radiusDim["text"], json::array({20.0, 20.0}));
  EXPECT_EQ(radiusDim["value"], 1.0);
  const json& leaderJson = first["segments"][4]["elements"][0];
  EXPECT_EQ(leaderJson["text"], "NONE");
  EXPECT_EQ(leaderJson["textPoint2"], json::array({15.0, 16.0}));
  EXPECT_EQ(leaderJson["angle"], 0.0);
  // Reals keep a fraction in the text, integers do not.
  const std::string text = sim::JsonText(first);
  EXPECT_THAT(text, HasSubstr("\"40278\": 15.0"));
  // The comma after the 3 matters: without it, "3.0" would match as well.
  EXPECT_THAT(text, HasSubstr("\"40277\": 3,"));

  // Through the text and back: the same drawing, ids and all, and new ids continue after them.
  sim::Reset();
  // Parses the text rather than reusing the json object, so the way numbers are written is part of
  // the round trip.
  ASSERT_TRUE(sim::LoadDrawing(json::parse(text), &error)) << error;
  ExpectSound();
  EXPECT_EQ(sim::DumpDrawing(false), first);
  // The leader is the last element created and so has the highest id. A counter that restarted
  // after loading would hand out an id already in use.
  EXPECT_EQ(OrvSgmCreateSegment(kSegmentFigure, 0), first["segments"][4]["elements"][0]["id"].get<int32_t>() + 1);
}

// Blink and transcript are state of the session, not of the drawing: the dump shows them, and a
// file that contains them still loads, but they are not restored.
TEST_F(JsonIoTest, DumpCarriesBlinkAndTranscriptWhichLoadingIgnores) {
  ASSERT_TRUE(Load(kHandWritten));
  const ElementRef blink{1, 2};
  ASSERT_EQ(OrvIdSetBlinkElementId(&blink), 0);
  OrvMsgPutErrorMessage(ORV_T("치수작성에러01."));
  const json dump = sim::DumpDrawing(true);
  EXPECT_EQ(dump["blink"], 2);
  // Must be an ASSERT, since back() on an empty array is undefined.
  ASSERT_FALSE(dump["transcript"].empty());
  EXPECT_EQ(dump["transcript"].back(), json({{"error", "치수작성에러01."}}));
  sim::Reset();
  std::string error;
  ASSERT_TRUE(sim::LoadDrawing(dump, &error)) << error;
  json again = sim::DumpDrawing(false);
  // The expected dump is the first one without its transcript key and with blink null. The blink
  // key itself stays in a dump even when nothing blinks.
  json expected = dump;
  expected.erase("transcript");
  expected["blink"] = nullptr;
  EXPECT_EQ(again, expected);
}

// Signed area of the listing's chords: positive for a counter-clockwise outline.
double ChordArea(const std::vector<sim::ListingEntry>& listing) {
  // Sums the cross products of each chord's ends, which is twice the area if the chords form a
  // closed loop. For a 10 x 6 rectangle from the origin the sides give 0, 60, 60 and 0, so 120 and
  // an area of 60.
  double twice = 0.0;
  for (const auto& entry : listing) {
    // A chamfer is a straight cut and keeps its ends in the line record. Any other kind is read
    // through the arc record, so a new straight kind has to be added here.
    const bool line = entry.record.kind == kKindLine || entry.record.kind == kKindChamfer;
    const Point2 a = line ? entry.record.line.start : entry.record.arc.start;
    const Point2 b = line ? entry.record.line.end : entry.record.arc.end;
    twice += a.x * b.y - b.x * a.y;
  }
  return twice / 2.0;
}

TEST_F(JsonIoTest, EveryExampleLoadsClosedCounterClockwiseAndSound) {
  struct Example {
    const char* file;
    size_t elements;
    double chordArea;  // worked out from the outline's vertices
  };
  // The areas are those of the chords, not of the true shape. The L gives 40 + 16 = 56 and the
  // rounded rectangle 60 - 2 = 58, while a bulging side counts as its straight chord.
  const Example examples[] = {
      {"rectangle.json", 4, 60.0},
      {"l-shape.json", 6, 10 * 4 + 4 * 4},
      // Each corner of radius 1 cuts the triangle between its two tangent points (area 1/2).
      {"rounded-rectangle.json", 8, 60.0 - 4 * 0.5},
      // The chords run round the 10 x 6 rectangle.
      {"arc-side.json", 4, 60.0},
  };
  for (const Example& example : examples) {
    SCOPED_TRACE(example.file);
    // Without a reset for each file, segment 1 would not reliably be the outline just loaded.
    sim::Reset();
    std::string error;
    ASSERT_TRUE(sim::LoadDrawingFile(std::string(KERFLINE_SOURCE_DIR) + "/examples/" + example.file, &error)) << error;
    ExpectSound();
    const sim::Segment* s = sim::FindSegment(1);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->closed);
    EXPECT_EQ(s->chain.size(), example.elements);
    // The sign matters as much as the size: a clockwise outline would give the same area negated
    // and fail.
    EXPECT_NEAR(ChordArea(ListingOf(1)), example.chordArea, 1e-9);
  }
  // And whatever drawing joins the folder later.
  for (const auto& entry : std::filesystem::directory_iterator(std::string(KERFLINE_SOURCE_DIR) + "/examples")) {
    if (entry.path().extension() != ".json") continue;
    SCOPED_TRACE(entry.path().string());
    sim::Reset();
    std::string error;
    // EXPECT rather than ASSERT, so one bad file does not hide the others. Only loading and
    // soundness are checked, as nothing is known here about the shape of a file added later.
    EXPECT_TRUE(sim::LoadDrawingFile(entry.path().string(), &error)) << error;
    ExpectSound();
  }
}

TEST_F(JsonIoTest, LShapeHasItsConcaveCornerAtFourFour) {
  std::string error;
  ASSERT_TRUE(sim::LoadDrawingFile(std::string(KERFLINE_SOURCE_DIR) + "/examples/l-shape.json", &error)) << error;
  // Walking counter-clockwise, a concave vertex turns right: the cross product of the edges
  // into and out of (4,4) is negative.
  const auto listing = ListingOf(1);
  int concave = 0;
  for (size_t i = 0; i < listing.size(); ++i) {
    const FigureRecord& in = listing[i].record;
    // The modulo pairs the last edge with the first, so the vertex at the seam is tested too.
    // Reading the line record is right only while the outline consists of straight edges.
    const FigureRecord& out = listing[(i + 1) % listing.size()].record;
    // Edges (-6,0) and then (0,4), for example, give -6 * 4 - 0 * 0 = -24, a right turn.
    const double cross = (in.line.end.x - in.line.start.x) * (out.line.end.y - out.line.start.y) -
                         (in.line.end.y - in.line.start.y) * (out.line.end.x - out.line.start.x);
    if (cross < 0) {
      ++concave;
      ExpectPoint(in.line.end, {4, 4});
    }
  }
  // Without this count an outline with no concave vertex would pass, because the point check in
  // the loop would never run.
  EXPECT_EQ(concave, 1);
}

// A closed square with its own records as a dump writes them: its third element and further
// segments given by the test.
std::string Square(const std::string& thirdElement, const std::string& more = "") {
  // The fixed parts use ids 1, 2, 3 and 5, which leaves 4 for the third element; it has to run
  // from (4,4) to (0,4) to close the square. Text in "more" lands inside the segments array, so it
  // must begin with a comma.
  return R"({"segments": [{"id": 1, "type": 0, "layer": 0, "closed": true, "temporary": false, "attributes": {},
    "elements": [{"id": 2, "kind": 1, "start": [0, 0], "end": [4, 0]},
                 {"id": 3, "kind": 1, "start": [4, 0], "end": [4, 4]},
                 )" +
         thirdElement + R"(,
                 {"id": 5, "kind": 1, "start": [0, 4], "end": [0, 0]}]})" +
         more + "]}";
}

// Each case loads a document over an existing drawing and checks the outcome, the start of the
// message and that a refusal changed nothing.
TEST_F(JsonIoTest, BadDrawingsAreRefusedWithTheirPlace) {
  // The correct third element. Cases that use it have their fault elsewhere, and on its own it
  // proves that the square itself is accepted.
  const std::string top = R"({"id": 4, "kind": 1, "start": [4, 4], "end": [0, 4]})";
  struct Case {
    std::string document;
    // Only the beginning of the expected error, starting with the path to the faulty place. An
    // empty message marks a document that must load.
    std::string message;
  };
  // Numbers behind some cases: the arc starts at (0,0) with center (6,1), a distance of sqrt(37) =
  // 6.08276253, but ends sqrt(17) from it. A corner of radius 5 needs 5 of a side that is 4 long,
  // and between two lines in one direction there is no turn to round. 4294967296 is 2^32, too big
  // for 32 bits. In the last case radius 1 between the bottom line and the right side at (4,0)
  // puts the center at (3,1), so the stored 2 is refused.
  const Case cases[] = {
      {R"({"outline": []})", "outline: unknown key"},
      {R"({"instance": 0})", "instance: an instance id is positive"},
      {R"({"outlines": [{"start": [0, 0], "path": [{"line": [1, 0]}]}]})", "outlines[0].closed: missing"},
      {R"({"outlines": [{"closed": false, "start": [0], "path": [{"line": [1, 0]}]}]})",
       "outlines[0].start: expected a point [x, y]"},
      {R"({"outlines": [{"closed": false, "start": [0, 0], "path": []}]})",
       "outlines[0].path: expected a list of path steps"},
      {R"({"outlines": [{"closed": false, "start": [0, 0], "path": [{"line": ["a", 0]}]}]})",
       "outlines[0].path[0].line[0]: expected a number"},
      {R"({"outlines": [{"closed": false, "start": [0, 0], "path": [{"line": [0, 0]}]}]})",
       "outlines[0].path[0].line: a line from (0, 0) to itself"},
      {R"({"outlines": [{"closed": false, "start": [0, 0], "path": [{"line": [1e-8, 0]}]}]})",
       "outlines[0].path[0].line: a line from (0, 0) to (1e-08, 0) is shorter than the tolerance 1e-06"},
      {R"({"outlines": [{"closed": false, "start": [0, 0], "path": [{"curve": [1, 0]}]}]})",
       "outlines[0].path[0].curve: unknown key"},
      {R"({"outlines": [{"closed": false, "start": [0, 0], "path": [{"line": [1, 0], "round": 1}]}]})",
       "outlines[0].path[0]: a path step is one of"},
      {R"({"outlines": [{"closed": false, "start": [0, 0], "path": [
         {"arc": {"to": [10, 0], "center": [6, 1], "direction": 2}}]}]})",
       "outlines[0].path[0].arc: the arc starts at (0, 0), which is 6.08276253 from its center (6, 1), but its end is"},
      {R"({"outlines": [{"closed": false, "start": [0, 0], "path": [
         {"arc": {"to": [10, 0], "center": [5, 0], "direction": 3}}]}]})",
       "outlines[0].path[0].arc.direction: 1 (clockwise) or 2 (counter-clockwise)"},
      {R"({"outlines": [{"closed": true, "start": [0, 0], "path": [{"round": 1}, {"line": [1, 0]}]}]})",
       "outlines[0].path[0]: a corner stands between two path steps"},
      {R"({"outlines": [{"closed": false, "start": [0, 0], "path": [
         {"line": [4, 0]}, {"round": 1}, {"chamfer": 1}, {"line": [4, 4]}]}]})",
       "outlines[0].path[2]: a corner stands between two path steps"},
      {R"({"outlines": [{"closed": false, "start": [0, 0], "path": [{"line": [4, 0]}, {"round": 1}]}]})",
       "outlines[0].path[1]: a corner stands between two path steps"},
      {R"({"outlines": [{"closed": false, "start": [0, 0], "path": [{"line": [4, 0]}, {"chamfer": -1}, {"line": [4, 4]}]}]})",
       "outlines[0].path[1].chamfer: expected a positive number, got -1"},
      {R"({"outlines": [{"closed": false, "start": [0, 0], "path": [{"line": [4, 0]}, {"round": 5}, {"line": [4, 4]}]}]})",
       "outlines[0].path[1]: the rounded corner of radius 5 does not fit"},
      {R"({"outlines": [{"closed": false, "start": [0, 0], "path": [{"line": [4, 0]}, {"round": 1}, {"line": [8, 0]}]}]})",
       "outlines[0].path[1]: the rounded corner of radius 1 does not fit"},
      {R"({"outlines": [{"closed": false, "start": [0, 0], "path": [
         {"line": [4, 0]}, {"round": 1}, {"opaque": {"kind": 4, "to": [4, 4]}}]}]})",
       "outlines[0].path[1]: a corner element needs a line or an arc on each side"},
      {R"({"outlines": [{"closed": true, "start": [0, 0], "path": [{"line": [4, 0]}, {"line": [4, 4]}]}]})",
       "outlines[0].path: a closed outline must end at its start (0, 0), it ends at (4, 4)"},
      {R"({"outlines": [{"closed": false, "start": [0, 0], "attributes": {"x1": 1}, "path": [{"line": [4, 0]}]}]})",
       "outlines[0].attributes.x1: an attribute id is a decimal 32-bit integer"},
      {R"({"outlines": [{"closed": false, "start": [0, 0], "attributes": {"1": [1]}, "path": [{"line": [4, 0]}]}]})",
       "outlines[0].attributes.1: expected a text, an integer or a real number"},
      {R"({"outlines": [{"closed": false, "start": [0, 0], "attributes": {"1": 4294967296}, "path": [{"line": [4, 0]}]}]})",
       "outlines[0].attributes.1: integer out of range"},
      // The dump form.
      {Square(top), ""},
      {Square(R"({"id": 4, "kind": 1, "start": [4, 4.5], "end": [0, 4]})"),
       "segments[0].elements[2]: its start (4, 4.5) does not meet the end (4, 4) of the element before it"},
      {Square(R"({"id": 3, "kind": 1, "start": [4, 4], "end": [0, 4]})"),
       "segments[0].elements[2].id: id 3 is already used at segments[0].elements[1].id"},
      {Square(R"({"id": 4000000, "kind": 1, "start": [4, 4], "end": [0, 4]})"),
       "segments[0].elements[2].id: an id runs from 1 to 1048576"},
      {Square(R"({"id": 4, "kind": 12, "p1": [4, 4], "p2": [0, 4], "offset": 1})"),
       "segments[0].elements[2].kind: kind 12 does not belong in a segment of type 0"},
      {Square(
           R"({"id": 4, "kind": 3, "start": [4, 4], "end": [0, 4], "center": [2, 4], "radius": 2.5, "direction": 2})"),
       "segments[0].elements[2]: the arc's start (4, 4) is not on its circle (center (2, 4), radius 2.5)"},
      {Square(top, R"(, {"id": 6, "type": 1, "layer": 0, "closed": false, "temporary": false, "attributes": {},
         "elements": [{"id": 7, "kind": 16, "element": 2, "text": [9, 9]}]})"),
       "segments[1].elements[0].element: element 2 is no arc or rounded corner of the drawing"},
      {Square(top, R"(, {"id": 6, "type": 1, "layer": 0, "closed": false, "temporary": false, "attributes": {},
         "elements": [{"id": 7, "kind": 12, "p1": [0, 0], "p2": [4, 0], "offset": 10, "attached": {"p1": 9}}]})"),
       "segments[1].elements[0].attached.p1: element 9 is no figure element of the drawing"},
      {Square(top, R"(, {"id": 6, "type": 1, "layer": 0, "closed": false, "temporary": false, "attributes": {},
         "elements": [{"id": 7, "kind": 12, "p1": [0, 0], "p2": [4, 0], "offset": 10, "value": 5}]})"),
       "segments[1].elements[0].value: 5 does not match the drawing, which gives 4.0"},
      {Square(top, R"(, {"id": 6, "type": 2, "layer": 0, "closed": false, "temporary": false, "attributes": {},
         "elements": []})"),
       "segments[1].elements: a segment holds at least one element"},
      {R"({"segments": [{"id": 1, "type": 0, "layer": 0, "closed": true, "temporary": false, "attributes": {},
         "elements": [{"id": 2, "kind": 1, "start": [0, 0], "end": [4, 0]},
                      {"id": 3, "kind": 7, "radius": 1, "center": [3, 2]},
                      {"id": 4, "kind": 1, "start": [4, 0], "end": [4, 4]},
                      {"id": 5, "kind": 1, "start": [4, 4], "end": [0, 0]}]}]})",
       "segments[0].elements[1].center[1]: 2 does not match the drawing, which gives 1.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    sim::Reset();
    // A drawing that a refused file must leave as it was.
    ASSERT_TRUE(Load(R"({"outlines": [{"closed": false, "start": [50, 50], "path": [{"line": [60, 50]}]}]})"));
    const json before = sim::DumpDrawing(false);
    std::string error;
    const bool loaded = Load(c.document, &error);
    if (c.message.empty()) {
      EXPECT_TRUE(loaded) << error;
      // A document that loads changes the drawing, so the comparison with the earlier dump does
      // not apply to it.
      continue;
    }
    EXPECT_FALSE(loaded);
    // rfind with position 0 can match only at the very start, so this is a prefix test; the rest
    // of the message may vary.
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    EXPECT_EQ(sim::DumpDrawing(false), before);
  }
}

TEST_F(JsonIoTest, FilesThatCannotBeReadNameTheFile) {
  const ScratchFolder scratch("json-io");
  const std::filesystem::path& folder = scratch.path();
  const std::string missing = (folder / "missing.json").string();
  const std::string broken = (folder / "broken.json").string();
  std::ofstream(broken) << "{\"outlines\": [\n  {\"closed\": tru}]}";
  std::string error;
  EXPECT_FALSE(sim::LoadDrawingFile(missing, &error));
  EXPECT_EQ(error, missing + ": cannot open the file");
  EXPECT_FALSE(sim::LoadDrawingFile(broken, &error));
  // Compared as a prefix because what follows is the JSON parser's own wording; the missing file's
  // message above is matched in full.
  EXPECT_EQ(error.rfind(broken + ": malformed JSON: parse error at line 2", 0), 0u) << error;
}

}  // namespace
