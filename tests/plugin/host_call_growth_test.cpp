// The host calls of one relief operation do not depend on the outline's size: on an outline of
// 16 lines and on a long one the plug-in makes the same calls in the same order, so that a
// relief costs a fixed number of listing reads however long the outline is. The outlines and
// operations are the ones the benchmarks time.
#include <functional>
#include <string>
#include <vector>

#include "bench/relief_scenarios.h"
#include "plugin/plugin_fixture.h"

namespace {

using scenario::Outline;
using scenario::Shape;

// A thousand lines: the outline divided for a relief then holds more than 1000 records, which
// the listing reads must take in whole.
constexpr int kLongOutline = 1000;

struct Operation {
  std::string name;
  Shape shape;
  std::function<bool(const Outline&)> setup;  // run quietly, not counted
  std::function<bool(const Outline&)> run;    // the calls counted
};

std::vector<Operation> Operations() {
  std::vector<Operation> all;
  for (const scenario::Pattern& p : scenario::Patterns()) {
    all.push_back({"create " + std::string(p.name), p.shape, [](const Outline&) { return true; },
                   [p](const Outline& o) { return scenario::Create(p, o); }});
    all.push_back({"delete " + std::string(p.name), p.shape,
                   [p](const Outline& o) { return scenario::BuiltInEndedRun(p, o); },
                   [](const Outline& o) { return scenario::DeleteAt(scenario::MarkedElement(o.segment), o.pick); }});
    if (p.number <= 3) {
      for (int parameter : {1, 2}) {
        all.push_back({"change " + std::to_string(parameter) + " " + p.name, p.shape,
                       [p](const Outline& o) { return scenario::Create(p, o); },
                       [p, parameter](const Outline&) {
                         return scenario::ChangeValue(p, parameter, parameter == 1 ? 1.5 : 2.5);
                       }});
      }
    }
  }
  all.push_back({"angle undercut preview", Shape::Convex, [](const Outline&) { return true; },
                 [](const Outline& o) { return scenario::PreviewAngle(o); }});
  all.push_back({"angle undercut finish", Shape::Convex, [](const Outline& o) { return scenario::PreviewAngle(o); },
                 [](const Outline&) { return scenario::FinishAngle(); }});
  all.push_back({"delete angle undercut", Shape::Convex,
                 [](const Outline& o) { return scenario::AngleBuiltInEndedRun(o); },
                 [](const Outline& o) { return scenario::DeleteAt(scenario::MarkedElement(o.segment), o.pick); }});
  return all;
}

class HostCallGrowthTest : public PluginTest {
 protected:
  // The names of the host calls the operation makes on an outline of n lines, in order.
  static std::vector<std::string> CallsOn(const Operation& op, int n) {
    const Outline outline = scenario::FreshOutline(n, op.shape);
    bool ready = false;
    {
      sim::QuietCalls quiet;
      ready = op.setup(outline);
    }
    EXPECT_TRUE(ready) << op.name << " on " << n << " lines: the setup failed";
    sim::ClearCallLog();
    EXPECT_TRUE(op.run(outline)) << op.name << " on " << n << " lines failed";
    ExpectSound();
    std::vector<std::string> names;
    for (const auto& call : sim::CallLog()) names.push_back(call.operation);
    return names;
  }
};

TEST_F(HostCallGrowthTest, EveryOperationMakesTheSameCallsOnALongOutline) {
  for (const Operation& op : Operations()) {
    SCOPED_TRACE(op.name);
    const std::vector<std::string> small = CallsOn(op, 16);
    const std::vector<std::string> large = CallsOn(op, kLongOutline);
    EXPECT_FALSE(small.empty());
    EXPECT_EQ(small, large);
  }
}

}  // namespace
