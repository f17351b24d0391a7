/*
 * Plays a scripted plug-in against the host, with every callback sharing the one State that
 * state() returns. Startup registers FirstReady, Init and End; a ready call turns the pending step
 * into host settings and, if the step asks for it, installs Execute. Execute records the event,
 * asks onEvent for an answer and may queue another step for Ready. Reset replaces the whole State,
 * so a test calls it before setting its hooks.
 */
#include "test_plugin.h"

#include "host/orv_lib.h"
#include "sim/sim.h"

namespace test_plugin {
namespace {

int32_t ORVAPI Execute(int32_t type, void* event, void*);

int32_t ORVAPI Compare(ElementId candidate) {
  state().asked.push_back(candidate);
  return state().accept && state().accept(candidate) ? 1 : 0;
}

int32_t ORVAPI Ready(void*, Point2* hostPoint) {
  State& s = state();
  ++s.readyCalls;
  s.readyPoints.push_back(hostPoint ? *hostPoint : Point2{});
  const Step step = s.pending;
  OrvEvtSetEventMask(step.mask);
  if (step.filter) OrvEvtSetObject(&*step.filter);
  if (step.compare) OrvEvtSetCompareFunction(Compare);
  if (!step.prompt.empty()) OrvMsgPutMessage(reinterpret_cast<const OrvChar*>(step.prompt.c_str()));
  if (step.setExecute) {
    if (step.passHostPoint && hostPoint) {
      OrvCtlSetExecuteFunc(Execute, "%f %f", hostPoint->x, hostPoint->y);
    } else {
      OrvCtlSetExecuteFunc(Execute, "");
    }
  }
  return 0;
}

// Every run begins with the test's first step.
int32_t ORVAPI FirstReady(void* reserved, Point2* hostPoint) {
  // A previous run may have left a later step pending, so it is overwritten before Ready reads it.
  state().pending = state().first;
  return Ready(reserved, hostPoint);
}

int32_t ORVAPI Execute(int32_t type, void* event, void*) {
  State& s = state();
  Seen seen;
  seen.type = type;
  seen.handle = event;
  seen.pointResult = OrvEvtGetPoint(type, event, &seen.point);
  seen.element = OrvEvtGetElementId(type, event);
  seen.segment = OrvEvtGetSegmentId(type, event);
  seen.instance = OrvEvtGetInstanceId(type, event);
  if (const OrvChar* text = OrvEvtGetKeyinString(type, event)) {
    seen.hasKeyin = true;
    seen.keyin = reinterpret_cast<const char16_t*>(text);
  }
  // Recorded before onEvent runs, so the hook already finds this event last in State::seen.
  s.seen.push_back(seen);
  const Answer answer = s.onEvent ? s.onEvent(seen) : Answer{};
  if (answer.next) {
    s.pending = *answer.next;
    // Ready rather than FirstReady, which would put the first step back over the one just queued.
    OrvCtlSetReadyFunc(Ready, "");
  }
  return answer.code;
}

uint8_t ORVAPI Init() {
  ++state().initCalls;
  return state().initResult;
}

int32_t ORVAPI End() {
  ++state().endCalls;
  if (state().onEnd) state().onEnd();
  return 0;
}

}  // namespace

State& state() {
  static State instance;
  return instance;
}

void Reset() { state() = State{}; }

int32_t ORVAPI Startup(void*, void*, void*, void* arg4) {
  State& s = state();
  s.startupArg = arg4;
  s.registerResult = OrvCtlRegisterOrvLib2(FirstReady, Init, End, arg4);
  return s.registerResult > 0 ? 0 : -1;
}

bool LoadAndStart(const Step& first) {
  state().first = first;
  if (sim::LoadPlugin(Startup) != 0) return false;
  return sim::StartCommand();
}

}  // namespace test_plugin
