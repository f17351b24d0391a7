// A small plug-in for driving the simulated host in tests: one ready function that sets up
// whatever step the test describes, one execute function that records what it read of each
// event and answers as the test says, and a compare function that asks the test.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/orv_types.h"

namespace test_plugin {

// What a ready function sets up.
struct Step {
  int32_t mask = 0x1000;
  std::optional<ObjectFilter> filter;
  bool compare = false;        // installs the compare function, which asks State::accept
  std::u16string prompt;       // shown with OrvMsgPutMessage when not empty
  bool setExecute = true;      // false: a faulty step that installs no execute function
  bool passHostPoint = false;  // the execute function is set with "%f %f" and the host point
};

// What the execute function read of one event through the host's event reads.
struct Seen {
  int32_t type = 0;
  void* handle = nullptr;
  int32_t pointResult = -1;
  Point2 point{};
  ElementId element = -1;
  SegmentId segment = -1;
  int32_t instance = -1;
  bool hasKeyin = false;
  std::u16string keyin;
};

// The execute function's answer; with next, it installs a ready function setting up that step
// before returning.
struct Answer {
  int32_t code = 3;
  std::optional<Step> next;
};

struct State {
  // Set by the test.
  uint8_t initResult = 0;
  Step first;
  std::function<Answer(const Seen&)> onEvent;  // unset: stay in the step (3)
  std::function<void()> onEnd;
  std::function<bool(ElementId)> accept;  // unset: accepts nothing

  // Observed.
  void* startupArg = nullptr;
  int32_t registerResult = 0;
  int initCalls = 0;
  int readyCalls = 0;
  int endCalls = 0;
  std::vector<Point2> readyPoints;
  std::vector<Seen> seen;
  std::vector<ElementId> asked;  // what the compare function was asked about, in order

  Step pending;  // the step the next ready function sets up
};

State& state();
void Reset();

// The plug-in's entry, as the host calls it (sim::LoadPlugin).
int32_t ORVAPI Startup(void* arg1, void* arg2, void* arg3, void* arg4);

// Sets the first step, loads the plug-in and starts the command: the usual opening of a test.
bool LoadAndStart(const Step& first);

}  // namespace test_plugin
