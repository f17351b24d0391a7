// Fault injection and the call log.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host/orv_lib.h"
#include "sim/sim.h"
#include "test_plugin.h"

namespace {

// Checks that sim::FailCall makes one chosen host call fail and that sim::CallLog records calls
// with their arguments, both by calling host functions directly and through a scripted plug-in
// run. A fault is set for one operation and a count, which starts when the fault is set and
// ignores other operations. Faults, log and transcript are global, so SetUp clears them before
// each test.
class FaultInjectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::Reset();
    test_plugin::Reset();
  }

  // Reduces the log to plain pairs that compare directly with an expected list; the failure flag
  // is dropped.
  static std::vector<std::pair<std::string, std::string>> Log() {
    std::vector<std::pair<std::string, std::string>> calls;
    for (const auto& c : sim::CallLog()) calls.emplace_back(c.operation, c.arguments);
    return calls;
  }
};

TEST_F(FaultInjectionTest, ExactlyTheNthCallFromNowFailsAndIsLogged) {
  EXPECT_EQ(OrvMsgPutMessage(ORV_T("before")), 0);  // counted before the injection: not the first
  // From here "a" is the first call and "b" the second, which fails. The error message in between
  // is another operation and does not count, and "c" shows that the fault is used up.
  sim::FailCall("OrvMsgPutMessage", 2);
  EXPECT_EQ(OrvMsgPutMessage(ORV_T("a")), 0);
  EXPECT_EQ(OrvMsgPutErrorMessage(ORV_T("other operation")), 0);
  EXPECT_EQ(OrvMsgPutMessage(ORV_T("b")), -1);
  EXPECT_EQ(OrvMsgPutMessage(ORV_T("c")), 0);

  std::vector<std::string> failed;
  for (const auto& c : sim::CallLog()) {
    if (c.failedByInjection) failed.push_back(c.arguments);
  }
  EXPECT_EQ(failed, std::vector<std::string>{"\"b\""});
  ASSERT_EQ(sim::CallLog().size(), 5u);
  // The failed call had no effect: only the others reached the transcript.
  std::vector<std::string> shown;
  for (const auto& e : sim::Transcript()) shown.push_back(e.text);
  EXPECT_EQ(shown, (std::vector<std::string>{"before", "a", "other operation", "c"}));
}

TEST_F(FaultInjectionTest, AnInjectedFailureCreatesNothing) {
  const SegmentId seg = OrvSgmCreateSegment(kSegmentDimension, 0);
  LengthDimRecord r{};
  r.p2.x = 2;
  r.offset = 1;
  sim::FailCall("OrvDimCreateLineLength", 1);
  // A failed creation must not use up an id. The same record succeeds right after, so the refusal
  // came from the fault and not from the data.
  const int32_t nextId = sim::host().drawing.nextId;
  EXPECT_EQ(OrvDimCreateLineLength(seg, &r), -1);
  EXPECT_EQ(sim::host().drawing.nextId, nextId);
  EXPECT_GT(OrvDimCreateLineLength(seg, &r), 0);
}

TEST_F(FaultInjectionTest, CallsTheSimMakesItselfAreNeitherLoggedNorCounted) {
  sim::FailCall("OrvMsgPutMessage", 1);
  {
    // Quiet only until the closing brace. The fault set above is still waiting afterwards and
    // strikes the "loud" call.
    sim::QuietCalls quiet;
    EXPECT_EQ(OrvMsgPutMessage(ORV_T("quiet")), 0);
  }
  EXPECT_TRUE(sim::CallLog().empty());
  EXPECT_EQ(OrvMsgPutMessage(ORV_T("loud")), -1);
  sim::ClearCallLog();
  EXPECT_TRUE(sim::CallLog().empty());
  sim::FailCall("OrvMsgPutMessage", 1);  // counting goes on across a cleared log
  EXPECT_EQ(OrvMsgPutMessage(ORV_T("again")), -1);
}

TEST_F(FaultInjectionTest, TheLogKeepsTheOrderOfCallsWithTheirArguments) {
  test_plugin::Step first;
  first.mask = 0x1000;
  first.filter = ObjectFilter{{2, 1, 0, 0, 0}};
  first.prompt = u"select";
  ASSERT_TRUE(test_plugin::LoadAndStart(first));
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"OrvCtlRegisterOrvLib2", "startup argument given"},
      {"OrvEvtSetEventMask", "0x1000"},
      {"OrvEvtSetObject", "{2, 1, 0, 0, 0}"},
      {"OrvMsgPutMessage", "\"select\""},
      {"OrvCtlSetExecuteFunc", "\"\""},
  };
  EXPECT_EQ(Log(), expected);
}

TEST_F(FaultInjectionTest, AFailedStepSetupEndsTheRunWithAHostError) {
  // The execute function answers 2, but installing its next step failed.
  test_plugin::state().onEvent = [](const test_plugin::Seen&) {
    test_plugin::Step next;
    next.mask = 0x1000000;
    return test_plugin::Answer{2, next};
  };
  test_plugin::Step first;
  first.mask = 0x1000000;
  ASSERT_TRUE(test_plugin::LoadAndStart(first));
  // Set after the start, so the first call counted is the one that installs the next step. The
  // execute function still answers 2, which the host then treats as 2 without a next step.
  sim::FailCall("OrvCtlSetReadyFunc", 1);
  sim::KeyIn(u"1");
  EXPECT_FALSE(sim::IsRunning());
  EXPECT_EQ(test_plugin::state().endCalls, 1);
  EXPECT_EQ(sim::Transcript().back().kind, sim::TranscriptKind::Host);
  EXPECT_NE(sim::Transcript().back().text.find("without setting a ready function"), std::string::npos);
}

}  // namespace
