// The attributes that mark a relief on its outline, the deletion pick's filter and the
// element list read back.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "annotate/shape_marking.h"
#include "host/orv_lib.h"
#include "text/text.h"
#include "tests/plugin/plugin_fixture.h"

namespace {

// Both limits are used as element ids. The lowest value is how 2^31 looks in a signed 32-bit id,
// so a negative id can be real and only -1 means none.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

class ShapeMarkingTest : public PluginTest {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    segment_ = sim::AddPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    ASSERT_NE(segment_, -1);
  }

  // Fills the memory that MarkShape reads. Only the element ids vary between tests; -1 marks a
  // part that the shape does not have.
  void Remember(ElementId shape, ElementId shape2, ElementId shape3, ElementId corner) {
    Relief().shapeMemory.shapeRef = {1, shape};
    Relief().shapeMemory.shape2Ref = {1, shape2};
    Relief().shapeMemory.shape3Ref = {1, shape3};
    Relief().shapeMemory.cornerId = corner;
  }

  // The attribute's text, or "(absent)".
  std::u16string Text(SegmentId segment, int32_t attribute) {
    AttributeValue v{};
    // A missing attribute becomes a readable word, so one comparison covers both its absence and
    // its text.
    if (OrvSgmGetAttribute(segment, attribute, &v) == -1) return u"(absent)";
    EXPECT_EQ(v.valueType, kAttrText) << attribute;
    return std::u16string(reinterpret_cast<const char16_t*>(v.text));
  }

  // Writes straight through the host and past MarkShape, so a test can plant tags and lists that
  // the plug-in would not write itself.
  void SetText(SegmentId segment, int32_t attribute, const OrvChar* text) {
    AttributeValue v{};
    v.valueType = kAttrText;
    v.text = text;
    ASSERT_EQ(OrvSgmSetAttribute(segment, attribute, &v), 0);
  }

  // Any element of the outline would do as a candidate, because the filter goes from the element
  // to its segment and reads the tag there.
  ElementId Head() const { return OrvSgmGetHeadElementId(segment_); }

  SegmentId segment_ = -1;
};

// The expectation of true holds for every text passed in, even one without ids: an empty list is a
// result, not a failure.
std::vector<ElementId> Parse(const OrvChar* text) {
  AttributeValue v{};
  v.valueType = kAttrText;
  v.text = text;
  std::vector<ElementId> list = {42, 43};  // emptied first
  EXPECT_TRUE(ParseElementList(v, &list));
  return list;
}

struct MarkCase {
  const char* name;
  ElementId ids[4];  // shapeRef, shape2Ref, shape3Ref, cornerId
  std::u16string expected;
};

// All cases mark the same segment one after the other, so each must replace the list of the case
// before. The corner follows directly after the last id present, with no empty place for a missing
// one: {1207, -1, -1, 1215} gives "1207,1215".
TEST_F(ShapeMarkingTest, ElementListLeavesOutNoneAndKeepsTheOrder) {
  const MarkCase cases[] = {
      {"one element", {1207, -1, -1, -1}, u"1207"},
      {"element and end corner", {1207, -1, -1, 1215}, u"1207,1215"},
      {"square legs and corner", {1207, 1211, 1212, 1215}, u"1207,1211,1212,1215"},
      {"square without corner", {1207, 1211, 1212, -1}, u"1207,1211,1212"},
      {"2^31 in its signed form", {kMin, -1, -1, -1}, u"-2147483648"},
      {"largest id", {kMax, -1, -1, 7}, u"2147483647,7"},
  };
  for (const auto& c : cases) {
    Remember(c.ids[0], c.ids[1], c.ids[2], c.ids[3]);
    MarkShape(segment_, Relief().shapeMemory);
    EXPECT_EQ(Text(segment_, attrShapeTag), u"SymbolShoulder") << c.name;
    EXPECT_EQ(Text(segment_, attrShapeElements), c.expected) << c.name;
  }
  ExpectSound();
}

// With no id to list, MarkShape does not touch the list attribute at all: it neither creates an
// empty one nor clears an old one.
TEST_F(ShapeMarkingTest, NothingToListWritesTheTagOnly) {
  Remember(-1, -1, -1, -1);
  MarkShape(segment_, Relief().shapeMemory);
  EXPECT_EQ(Text(segment_, attrShapeTag), u"SymbolShoulder");
  EXPECT_EQ(Text(segment_, attrShapeElements), u"(absent)");

  // An older list stays; a later shape with ids replaces it.
  SetText(segment_, attrShapeElements, ORV_T("99,100"));
  MarkShape(segment_, Relief().shapeMemory);
  EXPECT_EQ(Text(segment_, attrShapeElements), u"99,100");
  Remember(1207, -1, -1, -1);
  MarkShape(segment_, Relief().shapeMemory);
  EXPECT_EQ(Text(segment_, attrShapeElements), u"1207");
}

TEST_F(ShapeMarkingTest, ListRoundTripsThroughTheParser) {
  const std::vector<std::vector<ElementId>> lists = {{1207}, {kMin, 1211, kMax, 1215}, {1, 2}};
  for (const auto& ids : lists) {
    // Shorter lists are filled up with -1, which MarkShape leaves out, so {1, 2} must come back as
    // two ids and not four.
    Remember(ids[0], ids.size() > 1 ? ids[1] : -1, ids.size() > 2 ? ids[2] : -1, ids.size() > 3 ? ids[3] : -1);
    MarkShape(segment_, Relief().shapeMemory);
    AttributeValue v{};
    ASSERT_EQ(OrvSgmGetAttribute(segment_, attrShapeElements, &v), 0);
    std::vector<ElementId> back;
    EXPECT_TRUE(ParseElementList(v, &back));
    EXPECT_EQ(back, ids);
  }
}

TEST_F(ShapeMarkingTest, AngleUndercutRecordInItsOrder) {
  ThePluginState().undercutAngle = 12.5;
  // Drops the calls made while setting up, so that the log holds this marking only.
  sim::ClearCallLog();
  MarkAngleUndercut(segment_, 1300, ThePluginState().undercutAngle, {1.5, -2.25}, {30.125, 4.0});

  std::vector<std::string> written;
  for (const auto& call : sim::CallLog()) {
    if (call.operation != "OrvSgmSetAttribute") continue;
    const auto at = call.arguments.find("attribute=");
    ASSERT_NE(at, std::string::npos) << call.arguments;
    // "attribute=" has 10 characters, so at + 10 is the first digit of the id, and each expected
    // id has five digits.
    written.push_back(call.arguments.substr(at + 10, 5));
  }
  // Seven writes: the tag, the element and the five reals. Comparing the whole vector also catches
  // a value written twice.
  EXPECT_EQ(written, (std::vector<std::string>{"40270", "40277", "40278", "40279", "40280", "40281", "40282"}));

  EXPECT_EQ(Text(segment_, attrShapeTag), u"SymbolShoulder");
  AttributeValue v{};
  ASSERT_EQ(OrvSgmGetAttribute(segment_, attrUndercutElement, &v), 0);
  EXPECT_EQ(v.valueType, kAttrInteger);
  EXPECT_EQ(v.integer, 1300);
  struct Real {
    int32_t attribute;
    double value;
  };
  const Real reals[] = {{attrUndercutAngle, 12.5},
                        {attrUndercutStartX, 1.5},
                        {attrUndercutStartY, -2.25},
                        {attrUndercutEndX, 30.125},
                        {attrUndercutEndY, 4.0}};
  // The reals are compared exactly. Values such as -2.25 and 30.125 have an exact binary form, so
  // a difference means that a value was changed or swapped.
  for (const auto& r : reals) {
    ASSERT_EQ(OrvSgmGetAttribute(segment_, r.attribute, &v), 0) << r.attribute;
    EXPECT_EQ(v.valueType, kAttrReal) << r.attribute;
    EXPECT_EQ(v.real, r.value) << r.attribute;
  }
  // An undercut record must not bring a list with it, because the delete step takes a list before
  // the undercut record.
  EXPECT_EQ(Text(segment_, attrShapeElements), u"(absent)");
}

TEST_F(ShapeMarkingTest, FilterAcceptsTheTagInAnyLetterCase) {
  struct Case {
    const OrvChar* tag;  // nullptr: none written
    int32_t expected;
  };
  const Case cases[] = {
      {ORV_T("SymbolShoulder"), 1}, {ORV_T("symbolshoulder"), 1}, {ORV_T("SYMBOLSHOULDER"), 1},
      {ORV_T("SymbolShoulder "), 0}, {ORV_T(" SymbolShoulder"), 0}, {ORV_T("SymbolShoulde"), 0},
      {ORV_T(""), 0},                {nullptr, 0},
  };
  for (const auto& c : cases) {
    // Clears the tag of the case before; the case without a tag would otherwise find the old one.
    OrvSgmDeleteAllAttribute(segment_);
    if (c.tag) SetText(segment_, attrShapeTag, c.tag);
    EXPECT_EQ(IsMarkedShapeElement(Head()), c.expected) << (c.tag ? platform::ToUtf8(c.tag) : "(none)");
  }
  // Only the tag counts, not what else the segment holds.
  OrvSgmDeleteAllAttribute(segment_);
  MarkAngleUndercut(segment_, 5, ThePluginState().undercutAngle, {0, 0}, {1, 1});
  EXPECT_EQ(IsMarkedShapeElement(Head()), 1);

  // A compare function as the host takes it.
  const OrvCompareFunc compare = &IsMarkedShapeElement;
  EXPECT_EQ(compare(Head()), 1);
}

TEST_F(ShapeMarkingTest, FilterRefusesWhatIsNotAMarkedFigure) {
  EXPECT_EQ(IsMarkedShapeElement(-1), 0);
  // Neither -1 nor an id that no element has may pass, and both give a plain 0.
  EXPECT_EQ(IsMarkedShapeElement(99999), 0);

  // A number under the tag's id (another application's) is not read as a text.
  AttributeValue number{};
  number.valueType = kAttrInteger;
  number.integer = 7;
  ASSERT_EQ(OrvSgmSetAttribute(segment_, attrShapeTag, &number), 0);
  EXPECT_EQ(IsMarkedShapeElement(Head()), 0);

  // A dimension segment that carries the tag.
  const SegmentId dims = OrvSgmCreateSegment(kSegmentDimension, 0);
  ASSERT_NE(dims, -1);
  LengthDimRecord dim{};
  // Both ends of the dimension refer to an element of the outline, but the dimension itself lies
  // in its own segment.
  dim.p1 = {0, 0, Head(), 1, 0, 0};
  dim.p2 = {10, 0, Head(), 1, 0, 0};
  dim.offset = 10;
  const ElementId dimension = OrvDimCreateLineLength(dims, &dim);
  ASSERT_NE(dimension, -1);
  SetText(dims, attrShapeTag, ORV_T("SymbolShoulder"));
  // The tag's text is right here, so it is the segment's type that makes the filter refuse.
  EXPECT_EQ(IsMarkedShapeElement(dimension), 0);

  // Any failing host read refuses the candidate.
  SetText(segment_, attrShapeTag, ORV_T("SymbolShoulder"));
  const char* reads[] = {"OrvElmGetSegment", "OrvSgmGetType", "OrvSgmGetAttribute"};
  for (const char* read : reads) {
    // Fails the next call of that read only. The final check accepts the same element again, which
    // shows that the refusals came from the failures and left nothing behind.
    sim::FailCall(read, 1);
    EXPECT_EQ(IsMarkedShapeElement(Head()), 0) << read;
  }
  EXPECT_EQ(IsMarkedShapeElement(Head()), 1);
  ExpectSound();
}

struct ParseCase {
  const char* name;
  const OrvChar* text;
  std::vector<ElementId> expected;
};

// Empty pieces are skipped, but a piece without leading digits counts as 0: "12abc,x,7 8" gives
// 12, 0 and 7. The range cases are chosen for what wrapping would do: 4294967295 would turn into
// -1, the mark for none, and 4294968503 into 1207, the id of another element.
TEST(ParseElementList, PiecesAndTheirConversion) {
  const ParseCase cases[] = {
      {"one id", ORV_T("1207"), {1207}},
      {"two ids", ORV_T("1207,1215"), {1207, 1215}},
      {"four ids", ORV_T("1207,1211,1212,1215"), {1207, 1211, 1212, 1215}},
      {"leading, double and trailing commas", ORV_T(",1207,,1211,"), {1207, 1211}},
      {"empty", ORV_T(""), {}},
      {"commas only", ORV_T(",,,"), {}},
      {"2^31 as negative", ORV_T("-2147483648"), {kMin}},
      {"largest id", ORV_T("2147483647"), {kMax}},
      {"leading blanks and sign", ORV_T("  12,+5, -3"), {12, 5, -3}},
      {"leading digits only", ORV_T("12abc,x,7 8"), {12, 0, 7}},
      {"non-ASCII ends the number", ORV_T("5가,가5"), {5, 0}},
      // Out of the 32-bit range: saturates, never wraps to another id or to -1.
      {"2^32 - 1", ORV_T("4294967295"), {kMax}},
      {"2^32 + 1207", ORV_T("4294968503"), {kMax}},
      {"far below", ORV_T("-99999999999999999999"), {kMin}},
  };
  for (const auto& c : cases) EXPECT_EQ(Parse(c.text), c.expected) << c.name;
}

TEST(ParseElementList, NoTextOrNoTextValueGivesAnEmptyList) {
  AttributeValue v{};
  v.valueType = kAttrText;
  v.text = nullptr;
  std::vector<ElementId> list = {1};
  EXPECT_TRUE(ParseElementList(v, &list));
  EXPECT_TRUE(list.empty());
  v.valueType = kAttrInteger;
  v.slot = 0;
  // The value's type decides: the number 1207 is not read as a list with one id.
  v.integer = 1207;
  // Filled again because the call above emptied it; otherwise the last check would prove nothing.
  list = {1};
  EXPECT_TRUE(ParseElementList(v, &list));
  EXPECT_TRUE(list.empty());
}

TEST(ParseElementList, ALongListIsReadWhole) {
  OrvString text;
  std::vector<ElementId> ids;
  // 600 ids of six digits and 599 commas make 4199 characters, so a reader with a short fixed
  // buffer would lose ids or cut one in two.
  for (int i = 0; i < 600; ++i) {
    ids.push_back(100000 + i);
    if (i) text += ORV_T(",");
    text += platform::FormatText("%d", 100000 + i);
  }
  EXPECT_EQ(Parse(text.c_str()), ids);
}

}  // namespace
