// Prompt line, error line, message boxes and blinking, as the transcript records them.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "host/orv_lib.h"
#include "sim/sim.h"
#include "test_plugin.h"

namespace {

using sim::TranscriptKind;

// The tests drive the host's message, dialog and blink calls and read the result back from
// sim::Transcript() and from the simulated driver. Transcript, ids and the plug-in's callbacks are
// shared global state, so SetUp resets simulator and plug-in before each test. The message calls
// are checked alone first, then from inside a running plug-in step, where the order of the
// recorded lines matters.
class MessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::Reset();
    test_plugin::Reset();
  }
};

TEST_F(MessagesTest, EachLineGoesToTheTranscriptAsUtf8) {
  const struct {
    const char* what;
    int32_t (*put)(const OrvChar*);
    TranscriptKind kind;
    int32_t result;
  } cases[] = {
      {"message", OrvMsgPutMessage, TranscriptKind::Message, 0},
      {"error line", OrvMsgPutErrorMessage, TranscriptKind::Error, 0},
      {"message box, acknowledged at once", OrvDlgMessageBox, TranscriptKind::Box, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs an empty transcript, because it expects exactly one entry and reads entry 0.
    sim::Reset();
    EXPECT_EQ(c.put(ORV_T("잘못된 지시입니다.")), c.result);
    ASSERT_EQ(sim::Transcript().size(), 1u);
    EXPECT_EQ(sim::Transcript()[0].kind, c.kind);
    EXPECT_EQ(sim::Transcript()[0].text, "잘못된 지시입니다.");

    // A null text is answered with -1 and adds no entry, so the count stays at 1.
    EXPECT_EQ(c.put(nullptr), -1);
    EXPECT_EQ(sim::Transcript().size(), 1u);
  }
}

TEST_F(MessagesTest, AMessageFromAReadyFunctionIsAPrompt) {
  test_plugin::Step first;
  first.mask = 0x1000000;
  first.prompt = u"변경수치 입력 :";
  test_plugin::state().onEvent = [](const test_plugin::Seen&) {
    OrvMsgPutMessage(ORV_T("notice"));
    return test_plugin::Answer{0, std::nullopt};
  };
  // onEvent and onEnd put different texts, so the list below shows which of them ran before the
  // Event entry and which after it.
  test_plugin::state().onEnd = [] { OrvMsgPutMessage(ORV_T("ending")); };
  ASSERT_TRUE(test_plugin::LoadAndStart(first));
  sim::KeyIn(u"1");

  std::vector<std::pair<TranscriptKind, std::string>> lines;
  for (const auto& e : sim::Transcript()) {
    // Host entries are left out so that the comparison covers just the prompt, the messages and
    // the event.
    if (e.kind != TranscriptKind::Host) lines.emplace_back(e.kind, e.text);
  }
  // The handler's "notice" stands before the Event entry, so the event is recorded once its
  // handler has spoken; "ending" follows it.
  const std::vector<std::pair<TranscriptKind, std::string>> expected = {
      {TranscriptKind::Prompt, "변경수치 입력 :"},
      {TranscriptKind::Message, "notice"},
      {TranscriptKind::Event, ""},
      {TranscriptKind::Message, "ending"},
  };
  EXPECT_EQ(lines, expected);
}

TEST_F(MessagesTest, BlinkingNeedsALiveElementOfThisInstance) {
  const SegmentId square = sim::AddPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  ASSERT_GT(square, 0);
  const ElementId line = OrvSgmGetHeadElementId(square);
  const sim::Driver& d = sim::host().driver;

  // The element itself is live; the instance number 2 alone makes this reference wrong.
  const ElementRef wrongInstance{2, line};
  EXPECT_EQ(OrvIdSetBlinkElementId(&wrongInstance), -1);
  const ElementRef unknown{1, 999};
  EXPECT_EQ(OrvIdSetBlinkElementId(&unknown), -1);
  const ElementRef segmentId{1, square};  // a segment id is no element id
  EXPECT_EQ(OrvIdSetBlinkElementId(&segmentId), -1);
  EXPECT_EQ(OrvIdSetBlinkElementId(nullptr), -1);
  EXPECT_FALSE(d.blinking);

  const ElementRef good{1, line};
  EXPECT_EQ(OrvIdSetBlinkElementId(&good), 0);
  EXPECT_TRUE(d.blinking);
  EXPECT_EQ(d.blink.elementId, line);
  EXPECT_EQ(d.blink.instanceId, 1);
  EXPECT_EQ(OrvIdClearBlink(), 0);
  EXPECT_FALSE(d.blinking);

  // The value step makes the picked dimension blink.
  LengthDimRecord r{};
  r.p2.x = 3;
  r.offset = 1;
  const ElementId dim = OrvDimCreateLineLength(OrvSgmCreateSegment(kSegmentDimension, 0), &r);
  ASSERT_GT(dim, 0);
  const ElementRef dimension{1, dim};
  EXPECT_EQ(OrvIdSetBlinkElementId(&dimension), 0);
  // The dimension's id differs from the line's, so a match proves that this call set it and that
  // it is not left over from the first blink.
  EXPECT_EQ(d.blink.elementId, dim);
}

}  // namespace
