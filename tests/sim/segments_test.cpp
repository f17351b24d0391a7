// Segments: one id sequence with the elements, layers, the temporary flag, attributes, deletion.
#include "tests/sim/chain_fixture.h"

namespace {

using namespace chain_test;

// The tests follow a segment from creation to deletion through the host calls, and look into the
// model with sim::FindSegment where they check the temporary flag. Segments and elements draw
// their ids from one counter, so the expected numbers depend on the exact order of the creating
// calls and on the fixture starting from an empty drawing.
class SegmentsTest : public ChainTest {};

TEST_F(SegmentsTest, IdsComeFromOneSequenceAndAreNeverReused) {
  const Square sq = AddSquare();
  // The segment takes its id before its four sides do, which gives 1 and then 2 to 5; the next
  // segment therefore gets 6.
  EXPECT_EQ(sq.segment, 1);
  EXPECT_EQ(ChainOf(sq.segment), (std::vector<ElementId>{2, 3, 4, 5}));
  EXPECT_EQ(OrvSgmCreateSegment(kSegmentDimension, 0), 6);
  ASSERT_EQ(OrvElmDeleteElement(5), 0);
  // Id 5 is free again after the deletion, yet the counter goes on from 6 to 7.
  EXPECT_EQ(OrvSgmCreateSegment(kSegmentComment, 0), 7);
  const FigureRecord r = Line({0, 0}, {0, 1});
  // The inner call runs first and takes 8 for its segment, so the figure element gets 9.
  EXPECT_EQ(OrvFigCreateFigure(OrvSgmCreateSegment(kSegmentFigure, 0), &r), 9);
}

TEST_F(SegmentsTest, NewSegmentIsEmptyOnLayerZeroAndKeepsItsTemporaryFlag) {
  const SegmentId preview = OrvSgmCreateSegment(kSegmentFigure, 1);
  const SegmentId plain = OrvSgmCreateSegment(kSegmentComment, 0);
  EXPECT_EQ(OrvSgmGetType(preview), kSegmentFigure);
  EXPECT_EQ(OrvSgmGetType(plain), kSegmentComment);
  EXPECT_EQ(OrvSgmGetLayer(preview), 0);
  EXPECT_EQ(OrvSgmGetElementCount(preview), 0);
  // An empty chain has no head or tail, and both calls say so with -1.
  EXPECT_EQ(OrvSgmGetHeadElementId(preview), -1);
  EXPECT_EQ(OrvSgmGetTailElementId(preview), -1);
  EXPECT_FALSE(OrvFigIsClosed(preview));
  EXPECT_TRUE(sim::FindSegment(preview)->temporary);
  EXPECT_FALSE(sim::FindSegment(plain)->temporary);
  EXPECT_EQ(OrvSgmChangeLayer(preview, -4), 0);
  // Layer numbers may be negative; -4 is read back unchanged.
  EXPECT_EQ(OrvSgmGetLayer(preview), -4);
  ExpectSound();
}

TEST_F(SegmentsTest, AttributesHoldTheirOwnCopies) {
  const SegmentId seg = OrvSgmCreateSegment(kSegmentFigure, 0);
  std::u16string buffer = u"3,17,18";
  AttributeValue text{kAttrText, 0, {}};
  text.text = reinterpret_cast<const OrvChar*>(buffer.c_str());
  ASSERT_EQ(OrvSgmSetAttribute(seg, 40271, &text), 0);
  buffer[0] = u'9';  // the host copied it

  AttributeValue integer{kAttrInteger, 0, {}};
  integer.integer = -12;
  AttributeValue real{kAttrReal, 0, {}};
  real.real = 0.25;
  ASSERT_EQ(OrvSgmSetAttribute(seg, 40277, &integer), 0);
  ASSERT_EQ(OrvSgmSetAttribute(seg, 40279, &real), 0);

  AttributeValue read{};
  ASSERT_EQ(OrvSgmGetAttribute(seg, 40271, &read), 0);
  EXPECT_EQ(read.valueType, kAttrText);
  // This pointer leads into the host's storage. It is held while read is reused and another
  // attribute is added, and the text behind it must still be there afterwards.
  const OrvChar* handedOut = read.text;
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(handedOut)), u"3,17,18");
  ASSERT_EQ(OrvSgmGetAttribute(seg, 40277, &read), 0);
  EXPECT_EQ(read.valueType, kAttrInteger);
  EXPECT_EQ(read.integer, -12);
  ASSERT_EQ(OrvSgmGetAttribute(seg, 40279, &read), 0);
  EXPECT_EQ(read.valueType, kAttrReal);
  EXPECT_EQ(read.real, 0.25);
  // Writing other attributes leaves the handed-out text valid.
  real.real = 1.5;
  ASSERT_EQ(OrvSgmSetAttribute(seg, 40280, &real), 0);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(handedOut)), u"3,17,18");
  // A text written from the host's own copy of the same attribute.
  ASSERT_EQ(OrvSgmGetAttribute(seg, 40271, &read), 0);
  // read.text points at the very value this call replaces, so the host has to copy the text before
  // it lets go of the old one.
  ASSERT_EQ(OrvSgmSetAttribute(seg, 40271, &read), 0);
  ASSERT_EQ(OrvSgmGetAttribute(seg, 40271, &read), 0);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(read.text)), u"3,17,18");

  ASSERT_EQ(OrvSgmDeleteAllAttribute(seg), 0);
  EXPECT_EQ(OrvSgmGetAttribute(seg, 40271, &read), -1);
  EXPECT_EQ(OrvSgmGetAttribute(seg, 40279, &read), -1);
}

TEST_F(SegmentsTest, DeletingASegmentRemovesItsElements) {
  const Square sq = AddSquare();
  // The chamfer's id is not kept, so if the chamfer outlived its segment, the closing soundness
  // check would have to notice it.
  ASSERT_GT(OrvFigAddCorner(sq.bottom, sq.right, 1, 2), 0);
  ASSERT_EQ(OrvSgmDeleteSegment(sq.segment), 0);
  EXPECT_EQ(OrvSgmGetType(sq.segment), -1);
  for (ElementId id : {sq.bottom, sq.right, sq.top, sq.left}) EXPECT_EQ(OrvElmGetType(id), -1);
  ExpectSound();
}

}  // namespace
