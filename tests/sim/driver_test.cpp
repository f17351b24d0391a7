// The host's command loop driven by the test plug-in: registration, result codes, masks,
// filters and the compare function, pick resolution, the end of a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "host/orv_lib.h"
#include "sim/sim.h"
#include "test_plugin.h"
#include "record_kit.h"

namespace {

using test_plugin::Answer;
using test_plugin::Seen;
using test_plugin::Step;

// Drives the simulated host's command loop with a scripted plug-in and checks what each event
// leaves behind. A test usually builds a drawing, scripts the plug-in through plugin(), starts a
// run by handing LoadAndStart a first Step, then fires picks, points, key-ins and end buttons.
// Results are read from the plug-in's record (events seen, elements asked about, call counters),
// from sim::host() and from the transcript. Host and plug-in state is global and cumulative, so
// tests either reset it between table cases or compare counts taken before and after an event.
constexpr ObjectFilter kLineFilter{{2, 1, 0, 0, 0}};
// Admits figure lines as well as dimensions and leaders: a click at (5, 0.3) on the square
// resolves to its bottom line under this filter too.
constexpr ObjectFilter kAnnotationFilter{{14, 1, 17, 8, 0}};
// Event masks, one bit each, combined with |. The end button needs no bit. A step with only the
// compare bit still takes picks, resolved by its compare function instead of a filter.
constexpr int32_t kPickMask = 0x1000;
constexpr int32_t kCompareMask = 0x800;
constexpr int32_t kPointMask = 0x20000;
constexpr int32_t kKeyinMask = 0x1000000;

// The other Step members keep their defaults, so a test that needs compare, setExecute or
// passHostPoint sets them on the returned step.
Step MaskStep(int32_t mask, std::optional<ObjectFilter> filter = std::nullopt) {
  Step s;
  s.mask = mask;
  s.filter = filter;
  return s;
}

// The whole record is zeroed first, so the host reads no leftover stack bytes in the fields that
// are not set here.
DimPoint Free(double x, double y) {
  DimPoint p;
  std::memset(&p, 0, sizeof p);
  p.x = x;
  p.y = y;
  return p;
}

// A length dimension between two free points; its strokes lie offset to the left of p1 -> p2.
ElementId AddLengthDim(Point2 p1, Point2 p2, double offset) {
  LengthDimRecord r;
  std::memset(&r, 0, sizeof r);
  r.p1 = Free(p1.x, p1.y);
  r.p2 = Free(p2.x, p2.y);
  r.offset = offset;
  r.flag80 = 1;
  // Each dimension gets a new segment of its own. The 0 makes that segment a lasting one; a
  // segment created with 1 is removed when the run ends.
  return OrvDimCreateLineLength(OrvSgmCreateSegment(kSegmentDimension, 0), &r);
}

// Both text points are the same, so the leader is picked along the straight stroke from tip to
// text. From (20,-5) to (30,-5) its middle is (25,-5).
ElementId AddLeader(Point2 tip, Point2 text) {
  LeaderRecord r;
  std::memset(&r, 0, sizeof r);
  r.tip = Free(tip.x, tip.y);
  r.textPoint = Free(text.x, text.y);
  r.textPoint2 = r.textPoint;
  r.text = ORV_T("NONE");
  return OrvCmtCreateLeader(OrvSgmCreateSegment(kSegmentComment, 0), &r);
}

using kit::Line;

// Counts host entries only, so the same words in a plug-in message do not count. The number covers
// the whole transcript since the last reset; a test that runs several cases without resetting the
// host compares it with a count taken earlier.
size_t HostNotesWith(const std::string& part) {
  size_t n = 0;
  for (const auto& e : sim::Transcript()) n += e.kind == sim::TranscriptKind::Host && e.text.find(part) != std::string::npos;
  return n;
}

class DriverTest : public ::testing::Test {
 protected:
  // The fixture object is new for each test, but the host and the plug-in state outlive it and
  // have to be emptied by hand.
  void SetUp() override {
    sim::Reset();
    test_plugin::Reset();
  }

  // Returns a reference to the global state, so assigning through it scripts the next callback.
  static test_plugin::State& plugin() { return test_plugin::state(); }

  // The square (0,0)-(10,0)-(10,10)-(0,10): lines bottom, right, top, left in chain order.
  void AddSquare() {
    square_ = sim::AddPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    // A negative id would turn into a huge index in the cast below. ASSERT leaves only this
    // helper, not the test that called it.
    ASSERT_GT(square_, 0);
    const auto& chain = sim::host().drawing.segments[static_cast<size_t>(square_)].chain;
    ASSERT_EQ(chain.size(), 4u);
    bottom_ = chain[0];
    right_ = chain[1];
    // chain[2], the top line, is not kept.
    left_ = chain[3];
  }

  // Ids stay -1 until AddSquare has run, the same value an event read gives for "no element" or
  // "no segment".
  SegmentId square_ = -1;
  ElementId bottom_ = -1, right_ = -1, left_ = -1;
};

TEST_F(DriverTest, LoadPluginCallsStartupOnceWithAnArgumentThatComesBackOnRegistration) {
  EXPECT_EQ(sim::LoadPlugin(test_plugin::Startup), 0);
  EXPECT_GT(plugin().registerResult, 0);
  EXPECT_NE(plugin().startupArg, nullptr);
  // The pointer given to Startup has to come back unchanged through the registration call.
  EXPECT_EQ(sim::host().driver.startupArg, plugin().startupArg);
  EXPECT_TRUE(sim::host().driver.registered);
  EXPECT_EQ(plugin().initCalls, 0);  // loading does not start the command
  EXPECT_FALSE(sim::IsRunning());
}

int32_t ORVAPI NoReady(void*, Point2*) { return 0; }
uint8_t ORVAPI NoInit() { return 0; }
int32_t ORVAPI NoEnd() { return 0; }
int32_t ORVAPI NoExecute(int32_t, void*, void*) { return 3; }

// One callback is left out at a time, so each is shown to be required by itself. A refused
// registration must also leave nothing that could be started.
TEST_F(DriverTest, RegistrationRefusesAMissingCallback) {
  EXPECT_EQ(OrvCtlRegisterOrvLib2(nullptr, NoInit, NoEnd, nullptr), -1);
  EXPECT_EQ(OrvCtlRegisterOrvLib2(NoReady, nullptr, NoEnd, nullptr), -1);
  EXPECT_EQ(OrvCtlRegisterOrvLib2(NoReady, NoInit, nullptr, nullptr), -1);
  EXPECT_FALSE(sim::host().driver.registered);
  EXPECT_FALSE(sim::StartCommand());
}

TEST_F(DriverTest, StartNeedsARegisteredIdleCommandAndTheInitsConsent) {
  EXPECT_FALSE(sim::StartCommand());  // nothing registered

  // A non-zero answer from the init function refuses the start. The host then calls neither the
  // ready function nor the end function, since no run has begun.
  plugin().initResult = 1;
  EXPECT_FALSE(test_plugin::LoadAndStart(MaskStep(kKeyinMask)));
  EXPECT_EQ(plugin().initCalls, 1);
  EXPECT_EQ(plugin().readyCalls, 0);
  EXPECT_EQ(plugin().endCalls, 0);
  EXPECT_FALSE(sim::IsRunning());

  plugin().initResult = 0;
  // The plug-in is not loaded again: the registration survives a refused start.
  EXPECT_TRUE(sim::StartCommand());
  EXPECT_EQ(plugin().readyCalls, 1);
  EXPECT_TRUE(sim::IsRunning());
  EXPECT_FALSE(sim::StartCommand());  // already running
  // One call for the refused start and one for the accepted one. The attempt during the run is
  // turned away before init is asked.
  EXPECT_EQ(plugin().initCalls, 2);
}

TEST_F(DriverTest, AStepWithoutAnExecuteFunctionEndsTheRun) {
  Step faulty = MaskStep(kKeyinMask);
  // The ready function now returns without naming an execute function, so the host has nobody to
  // hand events to. Init had already consented, so the run counts as begun and the end function is
  // called.
  faulty.setExecute = false;
  EXPECT_FALSE(test_plugin::LoadAndStart(faulty));
  EXPECT_FALSE(sim::IsRunning());
  EXPECT_EQ(plugin().endCalls, 1);
  EXPECT_EQ(HostNotesWith("host error: the ready function set no execute function"), 1u);
}

// 3 keeps the current step, 2 moves to the step just set, 0 ends the run. Any other code in the
// table, and 2 without a next step, ends the run with a host error.
TEST_F(DriverTest, ResultCodesOfTheExecuteFunction) {
  const struct {
    int32_t code;
    bool setsNext;
    bool running;
    // Ready calls after one event: the first step counts 1, and only a change of step adds
    // another.
    int readyCalls;
    const char* hostError;
  } cases[] = {
      {3, false, true, 1, nullptr},
      {2, true, true, 2, nullptr},
      {0, false, false, 1, nullptr},
      {0, true, false, 1, nullptr},  // ends even with a ready function set
      {2, false, false, 1, "returned 2 without setting a ready function"},
      {1, false, false, 1, "returned 1"},
      {-1, false, false, 1, "returned -1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << (c.setsNext ? " with" : " without") << " next");
    // SetUp runs once per test, not once per table row, so each row clears both states itself.
    sim::Reset();
    test_plugin::Reset();
    plugin().onEvent = [&](const Seen&) {
      Answer a;
      a.code = c.code;
      if (c.setsNext) a.next = MaskStep(kKeyinMask);
      return a;
    };
    ASSERT_TRUE(test_plugin::LoadAndStart(MaskStep(kKeyinMask)));
    sim::EndButton();
    EXPECT_EQ(sim::IsRunning(), c.running);
    EXPECT_EQ(plugin().readyCalls, c.readyCalls);
    EXPECT_EQ(plugin().endCalls, c.running ? 0 : 1);
    if (c.hostError) {
      EXPECT_EQ(HostNotesWith(c.hostError), 1u);
    }
    ASSERT_FALSE(sim::Transcript().empty());
    // The event goes to the transcript with its code, before whatever follows it.
    const auto& entries = sim::Transcript();
    // Host notes can come before the event in the transcript, so the first entry of kind Event is
    // searched for instead of taking the front.
    const auto event = std::find_if(entries.begin(), entries.end(),
                                    [](const sim::TranscriptEntry& e) { return e.kind == sim::TranscriptKind::Event; });
    ASSERT_NE(event, entries.end());
    EXPECT_EQ(event->code, c.code);
    EXPECT_EQ(event->event.type, kEventEndButton);

    // Once the run has ended, events reach nobody and the end function is not called again.
    sim::EndButton();
    sim::KeyIn(u"1");
    // A run that goes on sees both end buttons and the key-in, which is 3; the next step uses the
    // key-in mask too. A run that ended saw only the first end button.
    EXPECT_EQ(plugin().seen.size(), c.running ? 3u : 1u);
    EXPECT_EQ(plugin().endCalls, c.running ? 0 : 1);
    if (!c.running) {
      // One note for the late end button and one for the late key-in.
      EXPECT_EQ(HostNotesWith("no command is running"), 2u);
    }
  }
}

TEST_F(DriverTest, EndFunctionIsCalledOncePerRun) {
  plugin().onEvent = [](const Seen&) { return Answer{0, std::nullopt}; };
  ASSERT_TRUE(test_plugin::LoadAndStart(MaskStep(kKeyinMask)));
  sim::KeyIn(u"x");
  EXPECT_EQ(plugin().endCalls, 1);
  ASSERT_TRUE(sim::StartCommand());
  sim::EndButton();
  // No run is left by now, so this press reaches nobody: the end count is 2 for two runs, and the
  // plug-in has seen two events, the key-in and the first end button.
  sim::EndButton();
  EXPECT_EQ(plugin().endCalls, 2);
  EXPECT_EQ(plugin().readyCalls, 2);
  EXPECT_EQ(plugin().seen.size(), 2u);
}

TEST_F(DriverTest, CancelRunEndsTheRunAsTheEndOfAnyRunAndIsANoOpWhenIdle) {
  AddSquare();
  SegmentId temporary = -1;
  plugin().onEvent = [&](const Seen&) {
    temporary = OrvSgmCreateSegment(kSegmentFigure, 1);
    const FigureRecord line = Line({20, 0}, {30, 0});
    OrvFigCreateFigure(temporary, &line);
    return Answer{};
  };
  ASSERT_TRUE(test_plugin::LoadAndStart(MaskStep(kPickMask, kLineFilter)));
  sim::Pick({5, 0.2});
  ASSERT_NE(sim::FindSegment(temporary), nullptr);
  sim::CancelRun();
  EXPECT_FALSE(sim::IsRunning());
  EXPECT_EQ(plugin().endCalls, 1);
  EXPECT_EQ(sim::FindSegment(temporary), nullptr);  // the run's temporaries go with it
  sim::CancelRun();
  EXPECT_EQ(plugin().endCalls, 1);
  // A new run starts as after any end.
  ASSERT_TRUE(sim::StartCommand());
  EXPECT_EQ(plugin().readyCalls, 2);
  const auto problems = sim::CheckSoundness();
  EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems.front());
}

TEST_F(DriverTest, EachStepStartsFromAClearedSetup) {
  AddSquare();
  // The first step sets both a filter and a compare function, the second only a mask, so anything
  // carried over would show in the driver fields below.
  Step first = MaskStep(kPickMask | kCompareMask, kAnnotationFilter);
  first.compare = true;
  plugin().onEvent = [](const Seen&) { return Answer{2, MaskStep(kKeyinMask)}; };
  ASSERT_TRUE(test_plugin::LoadAndStart(first));
  EXPECT_TRUE(sim::host().driver.hasFilter);
  EXPECT_NE(sim::host().driver.compare, nullptr);

  sim::EndButton();
  const sim::Driver& d = sim::host().driver;
  EXPECT_EQ(d.mask, kKeyinMask);
  EXPECT_FALSE(d.hasFilter);
  EXPECT_EQ(d.compare, nullptr);
  EXPECT_FALSE(d.inReady);
  sim::Pick({5, 0.2});  // the new step takes no picks
  // The one event is the end button. The click is 0.2 from the bottom line and would have hit it
  // under a mask that takes picks.
  EXPECT_EQ(plugin().seen.size(), 1u);
  EXPECT_EQ(HostNotesWith("not delivered: the step does not take picks"), 1u);
}

TEST_F(DriverTest, TheMaskDecidesWhichEventsAreDelivered) {
  // Delivered event type, 0 when the event is not delivered. A pick while the step takes bare
  // points but no picks arrives as a bare point; the end button always arrives.
  const struct {
    int32_t mask;
    int32_t pick, point, keyin;
  } cases[] = {
      {kPickMask, kEventPick, 0, 0},
      {kPointMask, kEventPoint, kEventPoint, 0},
      {kKeyinMask, 0, 0, kEventKeyin},
      {kKeyinMask | kPointMask, kEventPoint, kEventPoint, kEventKeyin},
      {kPickMask | kPointMask | kKeyinMask, kEventPick, kEventPoint, kEventKeyin},
      {0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mask 0x" << std::hex << c.mask);
    sim::Reset();
    test_plugin::Reset();
    AddSquare();
    // The line filter is given for every mask and the click lies 0.2 from a line, so a pick that
    // is not delivered is due to the mask and not to a miss.
    ASSERT_TRUE(test_plugin::LoadAndStart(MaskStep(c.mask, kLineFilter)));
    // Compares counts before and after, because the four events of a case share one record. An
    // event that is held back must leave exactly one note. The size is asserted before back() is
    // read. The default answer keeps the step waiting, so all four events meet the same mask.
    auto fire = [&](auto event, int32_t expected) {
      const size_t before = plugin().seen.size();
      const size_t notes = HostNotesWith("not delivered");
      event();
      if (expected == 0) {
        EXPECT_EQ(plugin().seen.size(), before);
        EXPECT_EQ(HostNotesWith("not delivered"), notes + 1);
      } else {
        ASSERT_EQ(plugin().seen.size(), before + 1);
        EXPECT_EQ(plugin().seen.back().type, expected);
      }
    };
    fire([] { sim::Pick({5, 0.2}); }, c.pick);
    if (c.pick == kEventPoint) {
      // Turned into a bare point, the pick loses its element even though the cursor was on a line.
      EXPECT_EQ(plugin().seen.back().element, -1);
    }
    fire([] { sim::BarePoint({3, 4}); }, c.point);
    fire([] { sim::KeyIn(u"1"); }, c.keyin);
    fire([] { sim::EndButton(); }, kEventEndButton);
  }
}

TEST_F(DriverTest, EventReadsGiveWhatEachEventCarries) {
  AddSquare();
  // A value other than -1, so that a real instance id can be told from "none".
  sim::host().drawing.instanceId = 7;
  ASSERT_TRUE(test_plugin::LoadAndStart(MaskStep(kPickMask | kPointMask | kKeyinMask, kLineFilter)));
  sim::Pick({5, 0.2});
  sim::BarePoint({3, 4});
  sim::KeyIn(u"12.5");
  sim::EndButton();
  ASSERT_EQ(plugin().seen.size(), 4u);

  const Seen& pick = plugin().seen[0];
  EXPECT_EQ(pick.pointResult, 0);
  EXPECT_EQ(pick.point.x, 5.0);  // the cursor as given, not snapped to the line
  EXPECT_EQ(pick.point.y, 0.2);
  EXPECT_EQ(pick.element, bottom_);
  EXPECT_EQ(pick.segment, square_);
  EXPECT_EQ(pick.instance, 7);
  EXPECT_FALSE(pick.hasKeyin);

  // A bare point has a position but touches nothing, so all three id reads give -1.
  const Seen& point = plugin().seen[1];
  EXPECT_EQ(point.pointResult, 0);
  EXPECT_EQ(point.point.x, 3.0);
  EXPECT_EQ(point.point.y, 4.0);
  EXPECT_EQ(point.element, -1);
  EXPECT_EQ(point.segment, -1);
  EXPECT_EQ(point.instance, -1);

  // A key-in has no position: the point read itself fails, where a bare point fails only the id
  // reads.
  const Seen& keyin = plugin().seen[2];
  EXPECT_EQ(keyin.pointResult, -1);
  EXPECT_EQ(keyin.element, -1);
  ASSERT_TRUE(keyin.hasKeyin);
  EXPECT_EQ(keyin.keyin, u"12.5");

  const Seen& end = plugin().seen[3];
  EXPECT_EQ(end.pointResult, -1);
  EXPECT_EQ(end.element, -1);
  EXPECT_EQ(end.instance, -1);
  EXPECT_FALSE(end.hasKeyin);
}

TEST_F(DriverTest, EventReadsRefuseAStaleHandleAndAWrongType) {
  AddSquare();
  Point2 p{};
  int32_t wrongType = 0, wrongHandle = 0;
  // The wrong reads are made inside the callback, while the event is still current, so that only
  // the type or only the handle is at fault. The key-in further down runs this callback again, so
  // both results are checked before it.
  plugin().onEvent = [&](const Seen& seen) {
    wrongType = OrvEvtGetPoint(kEventPoint, seen.handle, &p);  // it is a pick
    int other = 0;
    wrongHandle = OrvEvtGetElementId(seen.type, &other);
    return Answer{};
  };
  ASSERT_TRUE(test_plugin::LoadAndStart(MaskStep(kPickMask | kKeyinMask, kLineFilter)));
  sim::Pick({5, 0.2});
  ASSERT_EQ(plugin().seen.size(), 1u);
  EXPECT_EQ(plugin().seen[0].pointResult, 0);
  EXPECT_EQ(wrongType, -1);
  EXPECT_EQ(wrongHandle, -1);

  // The type is right this time, but the handle's event is over. The same handle gave a point
  // while the callback ran.
  void* stale = plugin().seen[0].handle;
  EXPECT_EQ(OrvEvtGetPoint(kEventPick, stale, &p), -1);
  EXPECT_EQ(OrvEvtGetElementId(kEventPick, stale), -1);
  EXPECT_EQ(OrvEvtGetSegmentId(kEventPick, stale), -1);
  EXPECT_EQ(OrvEvtGetInstanceId(kEventPick, stale), -1);
  sim::KeyIn(u"3");
  EXPECT_EQ(OrvEvtGetKeyinString(kEventKeyin, plugin().seen.back().handle), nullptr);
}

TEST_F(DriverTest, PicksResolveToTheNearestElementTheFilterAdmits) {
  AddSquare();
  // Dimension from (20,0) to (30,0), offset 5: dimension line (20,5)-(30,5), extension lines
  // up from (20,0) and (30,0). Leader from (20,-5) to (30,-5).
  const ElementId dim = AddLengthDim({20, 0}, {30, 0}, 5);
  const ElementId leader = AddLeader({20, -5}, {30, -5});
  // An id of -1 would read as "hits nothing" in the table, so both creations are checked first.
  ASSERT_GT(dim, 0);
  ASSERT_GT(leader, 0);
  const ObjectFilter otherFilter{{1, 0, 0, 0, 0}};
  // Only drawn strokes can be hit, and only within the aperture of 1. (25, 0.5) is near the line
  // between the measured points, which is not drawn, and 4.5 from the dimension line, so it hits
  // nothing. (0.4, 0.4) is 0.4 from two lines, and the lower id wins.
  const struct {
    const char* what;
    ObjectFilter filter;
    Point2 cursor;
    ElementId expected;  // -1: hits nothing
  } cases[] = {
      {"line filter, on the bottom line", kLineFilter, {5, 0.3}, bottom_},
      {"line filter, nearer the left line", kLineFilter, {0.3, 0.5}, left_},
      {"line filter, tie at the corner: lower id", kLineFilter, {0.4, 0.4}, std::min(bottom_, left_)},
      {"line filter, on the dimension line", kLineFilter, {25, 5.2}, -1},
      {"annotation filter, on the dimension line", kAnnotationFilter, {25, 5.2}, dim},
      {"annotation filter, on an extension line", kAnnotationFilter, {20.2, 2.5}, dim},
      {"annotation filter, between the measured points", kAnnotationFilter, {25, 0.5}, -1},
      {"annotation filter, on the leader", kAnnotationFilter, {25, -5.1}, leader},
      {"annotation filter, on the bottom line", kAnnotationFilter, {5, 0.3}, bottom_},
      {"other filter, on the bottom line", otherFilter, {5, 0.3}, bottom_},
      {"other filter, on the dimension line", otherFilter, {25, 5.2}, -1},
      {"outside the aperture", kAnnotationFilter, {5, 1.2}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the plug-in is reset. Resetting the host would remove the drawing whose ids the table
    // holds.
    test_plugin::Reset();
    // The end button has to answer 0 here, or the run would still be going when the next case
    // tries to start.
    plugin().onEvent = [](const Seen& seen) { return Answer{seen.type == kEventEndButton ? 0 : 3, std::nullopt}; };
    ASSERT_TRUE(test_plugin::LoadAndStart(MaskStep(kPickMask, c.filter)));
    // The transcript keeps growing over the cases, so the note is counted relative to this.
    const size_t notes = HostNotesWith("hit nothing");
    sim::Pick(c.cursor);
    if (c.expected == -1) {
      EXPECT_TRUE(plugin().seen.empty());
      EXPECT_EQ(HostNotesWith("hit nothing"), notes + 1);
    } else {
      ASSERT_EQ(plugin().seen.size(), 1u);
      EXPECT_EQ(plugin().seen[0].element, c.expected);
      EXPECT_EQ(plugin().seen[0].segment, OrvElmGetSegment(c.expected));
    }
    sim::EndButton();  // the next case starts a fresh run on the same drawing
  }
}

TEST_F(DriverTest, TheApertureBoundsAPick) {
  AddSquare();
  ASSERT_TRUE(test_plugin::LoadAndStart(MaskStep(kPickMask, kLineFilter)));
  sim::Pick({5, 1.5});  // 1.5 from the bottom line, default aperture 1
  EXPECT_TRUE(plugin().seen.empty());
  // The same click now hits without a new step: 1.5 is beyond 1 but within 2.
  sim::SetAperture(2.0);
  sim::Pick({5, 1.5});
  ASSERT_EQ(plugin().seen.size(), 1u);
  EXPECT_EQ(plugin().seen[0].element, bottom_);
  sim::SetAperture(-1.0);  // refused, the aperture stays
  EXPECT_EQ(sim::host().driver.aperture, 2.0);
}

TEST_F(DriverTest, TheCompareFunctionIsAskedNearestFirstAboutFigureElementsOnly) {
  AddSquare();
  // The leader runs up x = 9.8, so it is 0.2 from the cursor at (9.6, 0.3), closer than both
  // square sides.
  ASSERT_GT(AddLeader({9.8, 0.1}, {9.8, 3}), 0);  // nearest to the cursor, but not a figure element
  Step step = MaskStep(kCompareMask);
  step.compare = true;
  // Refuses the bottom line, which is nearer, so the host has to go on to the next candidate.
  plugin().accept = [&](ElementId id) { return id == right_; };
  ASSERT_TRUE(test_plugin::LoadAndStart(step));
  sim::Pick({9.6, 0.3});  // bottom line 0.3 away, right line 0.4
  ASSERT_EQ(plugin().seen.size(), 1u);
  EXPECT_EQ(plugin().seen[0].element, right_);
  // The leader is missing although it is nearest, and the left and top lines are beyond the
  // aperture. The search stops at the first element accepted.
  EXPECT_EQ(plugin().asked, (std::vector<ElementId>{bottom_, right_}));

  plugin().accept = nullptr;  // accepts nothing
  sim::Pick({9.6, 0.3});
  // When each candidate is refused the pick counts as a miss, so the plug-in still has only the
  // first event.
  EXPECT_EQ(plugin().seen.size(), 1u);
  EXPECT_EQ(HostNotesWith("hit nothing"), 1u);
}

TEST_F(DriverTest, APickOnNothingIsABarePointWhenTheStepTakesThem) {
  AddSquare();
  ASSERT_TRUE(test_plugin::LoadAndStart(MaskStep(kPickMask | kPointMask, kLineFilter)));
  // The centre is 5 from all four sides, far outside the aperture. The cursor position still
  // arrives, as a point without an element.
  sim::Pick({5, 5});
  ASSERT_EQ(plugin().seen.size(), 1u);
  EXPECT_EQ(plugin().seen[0].type, kEventPoint);
  EXPECT_EQ(plugin().seen[0].point.x, 5.0);
  EXPECT_EQ(plugin().seen[0].element, -1);
}

TEST_F(DriverTest, PickAnnotationPicksTheNthAnnotationAtItsFirstStroke) {
  AddSquare();
  // Its dimension line runs along the bottom line from (4,0) to (6,0): a click at its middle is
  // as near to the bottom line (the lower id) as to the dimension.
  const ElementId dim = AddLengthDim({4, -1}, {6, -1}, 1);
  const ElementId leader = AddLeader({20, -5}, {30, -5});
  ASSERT_GT(dim, 0);
  ASSERT_GT(leader, 0);
  ASSERT_TRUE(test_plugin::LoadAndStart(MaskStep(kPickMask, kAnnotationFilter)));

  // Annotations are numbered from 1 in the order they were created: the dimension is 1, the leader
  // 2. The click lands on the middle of the leader's stroke.
  sim::PickAnnotation(2);
  ASSERT_EQ(plugin().seen.size(), 1u);
  EXPECT_EQ(plugin().seen[0].element, leader);
  EXPECT_EQ(plugin().seen[0].point.x, 25.0);
  EXPECT_EQ(plugin().seen[0].point.y, -5.0);

  sim::PickAnnotation(1);
  ASSERT_EQ(plugin().seen.size(), 2u);
  // The click at (5, 0) is at distance 0 from both the dimension line and the bottom line. A plain
  // pick would give the lower id, the bottom line, but the annotation asked for has to win.
  EXPECT_EQ(plugin().seen[1].element, dim);
  EXPECT_EQ(plugin().seen[1].segment, OrvElmGetSegment(dim));
  EXPECT_NEAR(plugin().seen[1].point.x, 5.0, 1e-12);
  EXPECT_NEAR(plugin().seen[1].point.y, 0.0, 1e-12);

  // A number past the last annotation leaves a note and sends no event.
  sim::PickAnnotation(3);
  EXPECT_EQ(plugin().seen.size(), 2u);
  EXPECT_EQ(HostNotesWith("no annotation number 3"), 1u);
}

TEST_F(DriverTest, PickAnnotationIsAPlainClickWhenTheStepDoesNotTakeAnnotations) {
  AddSquare();
  ASSERT_GT(AddLengthDim({4, -1}, {6, -1}, 1), 0);  // its middle lies on the bottom line
  ASSERT_GT(AddLeader({20, -5}, {30, -5}), 0);
  ASSERT_TRUE(test_plugin::LoadAndStart(MaskStep(kPickMask, kLineFilter)));
  sim::PickAnnotation(1);
  ASSERT_EQ(plugin().seen.size(), 1u);
  // The filter does not admit the dimension, so the click at (5, 0) resolves like any other and
  // finds the bottom line.
  EXPECT_EQ(plugin().seen[0].element, bottom_);
  // The leader's middle (25,-5) has no line within the aperture.
  sim::PickAnnotation(2);
  EXPECT_EQ(plugin().seen.size(), 1u);
  EXPECT_EQ(HostNotesWith("hit nothing"), 1u);
}

TEST_F(DriverTest, TemporarySegmentsArePickableAndGoWhenTheRunEnds) {
  AddSquare();
  SegmentId temporary = -1, kept = -1;
  ElementId preview = -1;
  bool previewAliveAtEnd = false;
  plugin().onEvent = [&](const Seen& seen) {
    if (seen.type == kEventEndButton) return Answer{0, std::nullopt};
    // Builds the segments on the first pick only; the second pick must find them, not create more.
    if (temporary == -1) {
      temporary = OrvSgmCreateSegment(kSegmentFigure, 1);
      const FigureRecord line = Line({20, 0}, {30, 0});
      preview = OrvFigCreateFigure(temporary, &line);
      // A lasting segment made in the same event, to show that the end of the run removes only
      // temporary ones.
      kept = OrvSgmCreateSegment(kSegmentFigure, 0);
      const FigureRecord other = Line({20, 20}, {30, 20});
      OrvFigCreateFigure(kept, &other);
      const ElementRef blink{1, seen.element};
      OrvIdSetBlinkElementId(&blink);
    }
    return Answer{};
  };
  // Looks for the preview from within the end function, which shows that the host removes
  // temporary segments after that call and not before.
  plugin().onEnd = [&] { previewAliveAtEnd = sim::FindElement(preview) != nullptr; };
  ASSERT_TRUE(test_plugin::LoadAndStart(MaskStep(kPickMask, kLineFilter)));
  sim::Pick({5, 0.2});
  ASSERT_GT(preview, 0);
  EXPECT_TRUE(sim::host().driver.blinking);
  sim::Pick({25, 0.1});
  ASSERT_EQ(plugin().seen.size(), 2u);
  EXPECT_EQ(plugin().seen[1].element, preview);
  EXPECT_EQ(plugin().seen[1].segment, temporary);

  sim::EndButton();
  EXPECT_TRUE(previewAliveAtEnd);  // the end function still sees it
  EXPECT_EQ(sim::FindSegment(temporary), nullptr);
  EXPECT_EQ(sim::FindElement(preview), nullptr);
  EXPECT_NE(sim::FindSegment(kept), nullptr);
  EXPECT_FALSE(sim::host().driver.blinking);
  const auto problems = sim::CheckSoundness();
  // front() on an empty vector is undefined, so the message is chosen only when there is a problem
  // to print.
  EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems.front());
}

TEST_F(DriverTest, TheHostPointIsTheLastCursorPosition) {
  Step first = MaskStep(kPointMask);
  plugin().onEvent = [](const Seen&) {
    Step next = MaskStep(kPointMask);
    next.passHostPoint = true;
    return Answer{2, next};
  };
  ASSERT_TRUE(test_plugin::LoadAndStart(first));
  sim::BarePoint({3, 4.5});
  // One entry for each ready call: the first from the start, the second from the step set after
  // the point.
  ASSERT_EQ(plugin().readyPoints.size(), 2u);
  EXPECT_EQ(plugin().readyPoints[1].x, 3.0);
  EXPECT_EQ(plugin().readyPoints[1].y, 4.5);
  EXPECT_EQ(sim::host().driver.executeFormat, "%f %f");
  // The plug-in passes the point it was given on to its execute function, so these values show the
  // cursor position going all the way round.
  EXPECT_EQ(sim::host().driver.executeValues, (std::vector<double>{3.0, 4.5}));
  EXPECT_EQ(HostNotesWith("execute function set with \"%f %f\": 3, 4.5"), 1u);
}

TEST_F(DriverTest, StepFunctionFormatsAreReadAndShown) {
  // Each argument is read by its own conversion, the int by %d and the double by %.2f, and both
  // are kept as doubles.
  EXPECT_EQ(OrvCtlSetExecuteFunc(NoExecute, "%d %.2f", 3, 2.5), 0);
  EXPECT_EQ(sim::host().driver.executeValues, (std::vector<double>{3.0, 2.5}));
  EXPECT_EQ(OrvCtlSetReadyFunc(NoReady, "%lf", 1.25), 0);
  // The function is only stored as pending; setting it does not call it.
  EXPECT_EQ(sim::host().driver.pendingReady, NoReady);
  EXPECT_EQ(HostNotesWith("ready function set with \"%lf\": 1.25"), 1u);
  const size_t entries = sim::Transcript().size();
  EXPECT_EQ(OrvCtlSetReadyFunc(NoReady, ""), 0);  // no values, nothing to show
  EXPECT_EQ(sim::Transcript().size(), entries);

  EXPECT_EQ(OrvCtlSetReadyFunc(NoReady, "%s", "text"), -1);  // not a number
  // An empty format is accepted and means no values, but a null one is refused.
  EXPECT_EQ(OrvCtlSetReadyFunc(NoReady, nullptr), -1);
  EXPECT_EQ(OrvCtlSetReadyFunc(nullptr, ""), -1);
  EXPECT_EQ(OrvCtlSetExecuteFunc(nullptr, ""), -1);
  EXPECT_EQ(OrvCtlSetExecuteFunc(NoExecute, "%x", 1), -1);
}

}  // namespace
