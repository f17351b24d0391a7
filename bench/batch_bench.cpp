// What the batch engine costs per inside corner, every corner relieved by one batch::Relieve
// call, on three drawings at 1,000, 5,000 and 20,000 corners (batch_scenarios.h): a plate of
// square pockets, a finger-jointed box's panels and 1000-gon pockets. The per-corner cost must
// stay flat: each relief is built on a small work outline and checked against the few pieces
// near it, never against the whole drawing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "batch/engine.h"
#include "bench/batch_scenarios.h"

namespace {

enum class Drawing { Pockets, Fingers, Ngon };

void BatchPerCorner(benchmark::State& state, Drawing drawing, batch::Pattern pattern) {
  const int n = static_cast<int>(state.range(0));
  const double tool = drawing == Drawing::Ngon ? 6.0 : 3.0;
  const std::vector<batch::Path> paths = drawing == Drawing::Pockets   ? batch_scenarios::PocketPlate(n)
                                         : drawing == Drawing::Fingers ? batch_scenarios::FingerPanels(n)
                                                                       : batch_scenarios::NgonPockets(n, tool);
  batch::Options options;
  options.toolDiameter = tool;
  options.pattern = pattern;
  options.maxAngle = 180;
  double seconds = 0;
  size_t corners = 0, relieved = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const batch::Report report = batch::Relieve(paths, options);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    corners = report.corners.size();
    relieved = 0;
    for (const auto& corner : report.corners) relieved += corner.relieved;
    benchmark::DoNotOptimize(report);
  }
  state.counters["corners"] = static_cast<double>(corners);
  state.counters["relieved"] = static_cast<double>(relieved);
  state.counters["us_per_corner"] = seconds * 1e6 / (static_cast<double>(state.iterations()) * static_cast<double>(corners));
  if (relieved != corners) state.SkipWithError(("only " + std::to_string(relieved) + " corners relieved").c_str());
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int n : {1000, 5000, 20000}) b->Arg(n);
  b->Unit(benchmark::kMillisecond);
}

#define KERFLINE_BATCH(drawing, name)                                                                   \
  BENCHMARK_CAPTURE(BatchPerCorner, name/arc, Drawing::drawing, batch::Pattern::Arc)->Apply(Sizes);       \
  BENCHMARK_CAPTURE(BatchPerCorner, name/corner, Drawing::drawing, batch::Pattern::Corner)->Apply(Sizes); \
  BENCHMARK_CAPTURE(BatchPerCorner, name/square, Drawing::drawing, batch::Pattern::Square)->Apply(Sizes)

KERFLINE_BATCH(Pockets, pockets);
KERFLINE_BATCH(Fingers, fingers);
KERFLINE_BATCH(Ngon, ngon);

}  // namespace

BENCHMARK_MAIN();
