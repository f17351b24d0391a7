// Pictures of the drawing: what the SVG must hold, checked on its structure.
#include "sim/svg.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/orv_lib.h"
#include "sim/json_io.h"
#include "sim/sim.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The tags of one name, each from "<name " to its end.
std::vector<std::string> Tags(const std::string& svg, const std::string& start) {
  std::vector<std::string> tags;
  // The search resumes one character after each hit, so every occurrence is found. The start text
  // may stop inside an attribute value, which lets one prefix match classes with further words
  // after it.
  for (size_t at = svg.find(start); at != std::string::npos; at = svg.find(start, at + 1)) {
    tags.push_back(svg.substr(at, svg.find('>', at) - at + 1));
  }
  return tags;
}

// The key includes the leading space and the opening quote, so asking for "d" does not match
// inside "data-element" or "id". An absent attribute and an empty one both give an empty string.
std::string Attribute(const std::string& tag, const std::string& name) {
  const std::string key = " " + name + "=\"";
  const size_t at = tag.find(key);
  if (at == std::string::npos) return {};
  const size_t from = at + key.size();
  return tag.substr(from, tag.find('"', from) - from);
}

// Returns the opening tag of the first match, or an empty string. The class prefix has no closing
// quote because element paths may carry more words, such as corner, temporary or relief.
std::string ElementPath(const std::string& svg, ElementId id) {
  for (const std::string& tag : Tags(svg, "<path class=\"element")) {
    if (Attribute(tag, "data-element") == std::to_string(id)) return tag;
  }
  return {};
}

// The tests use fixed element ids, which hold as long as Reset restarts the numbering and the
// outlines load in this order. Adding an outline or a path entry before others shifts the ids
// after it.
class SvgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::Reset();
    // A 10 x 6 rectangle with a rounded corner at (10,0) (elements: segment 1, line 2,
    // corner 3, lines 4 to 6), and a temporary open line (segment 7, element 8).
    std::string error;
    // A fatal failure in SetUp keeps the test body from running, so no test works on a half-loaded
    // drawing.
    ASSERT_TRUE(sim::LoadDrawing(nlohmann::json::parse(R"({"outlines": [
      {"closed": true, "start": [0, 0], "path": [{"line": [10, 0]}, {"round": 1}, {"line": [10, 6]},
                                                 {"line": [0, 6]}, {"line": [0, 0]}]},
      {"closed": false, "temporary": true, "start": [0, -3], "path": [{"line": [10, -3]}]}]})"),
                                 &error))
        << error;
  }
};

TEST_F(SvgTest, ShowsOnePathPerListingRecordWithTrueArcs) {
  const std::string svg = sim::DrawingSvg();
  // Searching backwards from position 0 can match at the very start alone, which makes this a
  // "starts with" test.
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_THAT(svg, HasSubstr("</svg>"));
  // Four lines and the corner make five paths for the rectangle; the temporary line adds one.
  EXPECT_EQ(Tags(svg, "<path class=\"element").size(), 5u + 1u);
  const std::string corner = ElementPath(svg, 3);
  EXPECT_THAT(Attribute(corner, "class"), HasSubstr("corner"));
  // The fillet runs counter-clockwise from (9,0) to (10,1) through a quarter turn; with y
  // flipped on screen that is SVG's negative sweep: small arc, sweep flag 0.
  EXPECT_THAT(Attribute(corner, "d"), HasSubstr(" A 72.00 72.00 0 0 0 "));
  EXPECT_THAT(Attribute(ElementPath(svg, 2), "d"), Not(HasSubstr(" A ")));
}

TEST_F(SvgTest, DashesTemporarySegmentsOnly) {
  const std::string svg = sim::DrawingSvg();
  EXPECT_THAT(ElementPath(svg, 8), HasSubstr("stroke-dasharray"));
  EXPECT_THAT(Attribute(ElementPath(svg, 8), "class"), HasSubstr("temporary"));
  EXPECT_THAT(ElementPath(svg, 2), Not(HasSubstr("stroke-dasharray")));
}

TEST_F(SvgTest, ShowsDimensionValuesLeaderTextsAndTheirNumbers) {
  LengthDimRecord length{};
  // The points are 4 apart in x, which gives the text "4" expected below.
  length.p1 = {0, 0, 2, 1, 0, 0};
  length.p2 = {4, 0, 2, 1, 0, 0};
  length.offset = 10.0;
  length.flag80 = 1;
  ASSERT_GT(OrvDimCreateLineLength(OrvSgmCreateSegment(kSegmentDimension, 0), &length), 0);
  RadiusDimRecord radius{};
  // Element 3 is the rounded corner of radius 1, hence the expected "R1".
  radius.elementId = 3;
  radius.instanceId = 1;
  radius.textPosition = {20, 20, 0, 0, 0, 0};
  ASSERT_GT(OrvDimCreateRadius(OrvSgmCreateSegment(kSegmentDimension, 0), &radius), 0);
  LeaderRecord leader{};
  leader.kind = kKindLeader;
  leader.tip = {0, 6, 0, 0, 0, 0};
  leader.textPoint = {-5, 12, 0, 0, 0, 0};
  leader.textPoint2 = leader.textPoint;
  leader.text = ORV_T("NONE");
  leader.textAngle = 180.0;
  ASSERT_GT(OrvCmtCreateLeader(OrvSgmCreateSegment(kSegmentComment, 0), &leader), 0);

  const std::string svg = sim::DrawingSvg();
  EXPECT_EQ(Tags(svg, "<g class=\"annotation").size(), 3u);
  // Length dimension: three strokes (the dimension line and two extension lines).
  EXPECT_THAT(svg, HasSubstr(">4<tspan class=\"index\""));
  EXPECT_THAT(svg, HasSubstr(">R1<tspan class=\"index\""));
  EXPECT_THAT(svg, HasSubstr(">NONE<tspan class=\"index\""));
  EXPECT_THAT(svg, HasSubstr("> #1</tspan>"));
  EXPECT_THAT(svg, HasSubstr("> #3</tspan>"));
  const size_t first = svg.find("<g class=\"annotation kind-12");
  const size_t second = svg.find("<g class=\"annotation kind-16");
  // Both positions must be real before the cut: substr throws if it starts past the end of the
  // string.
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(second, std::string::npos);
  // Counts strokes between the two group starts, so lines of the later annotations are left out.
  // The unsigned difference needs the kind 12 group to come first.
  EXPECT_EQ(Tags(svg.substr(first, second - first), "<line ").size(), 3u);
}

TEST_F(SvgTest, MarksTheReliefTheBlinkAndThePicks) {
  const AttributeValue tag{kAttrText, 0, {ORV_T("symbolshoulder")}};
  ASSERT_EQ(OrvSgmSetAttribute(1, 40270, &tag), 0);
  const AttributeValue list{kAttrText, 0, {ORV_T("4,3")}};
  ASSERT_EQ(OrvSgmSetAttribute(1, 40271, &list), 0);
  const ElementRef blink{1, 5};
  ASSERT_EQ(OrvIdSetBlinkElementId(&blink), 0);

  sim::SvgOptions options;
  options.picks = {{1, 0}, {9.5, 6}};
  // Angle brackets in the title must come out escaped, or they would be read as a tag and break
  // the document.
  options.title = "a <title>";
  const std::string svg = sim::DrawingSvg(options);
  EXPECT_THAT(Attribute(ElementPath(svg, 4), "class"), HasSubstr("relief"));
  EXPECT_THAT(Attribute(ElementPath(svg, 3), "class"), HasSubstr("relief"));
  EXPECT_THAT(Attribute(ElementPath(svg, 2), "class"), Not(HasSubstr("relief")));
  // Every record of the marked outline has its halo; the temporary line is not marked.
  EXPECT_EQ(Tags(svg, "<path class=\"marked\"").size(), 5u);
  ASSERT_EQ(Tags(svg, "<path class=\"blink\"").size(), 1u);
  EXPECT_EQ(Tags(svg, "<g class=\"pick\"").size(), 2u);
  EXPECT_THAT(svg, HasSubstr("a &lt;title&gt;"));
}

TEST_F(SvgTest, EmptyDrawingStillMakesAPicture) {
  // Discards the outlines loaded by SetUp. With nothing to draw there are no extents to size the
  // picture from, yet an svg element must still appear.
  sim::Reset();
  const std::string svg = sim::DrawingSvg();
  EXPECT_THAT(svg, HasSubstr("<svg "));
  EXPECT_TRUE(Tags(svg, "<path class=\"element").empty());
}

}  // namespace
