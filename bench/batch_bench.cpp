// What the batch engine costs per inside corner on n-gon pockets (n = 16 ... 4000), every corner
// relieved: the per-corner cost must stay flat in n, since each relief is built on a small
// work outline and checked through the spatial index, never on the whole outline.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "batch/engine.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTool = 6.0;

// A plate with one regular n-gon pocket whose sides are 5 D long.
std::vector<batch::Path> Pocket(int n) {
  const double radius = 5 * kTool / (2 * std::sin(kPi / n));
  auto polygon = [](const std::vector<batch::Vec>& points) {
    batch::Path path;
    path.closed = true;
    for (size_t i = 0; i < points.size(); ++i) {
      batch::Piece piece;
      piece.start = points[i];
      piece.end = points[(i + 1) % points.size()];
      path.pieces.push_back(piece);
    }
    return path;
  };
  std::vector<batch::Vec> pocket;
  for (int i = 0; i < n; ++i) pocket.push_back({radius * std::cos(2 * kPi * i / n), radius * std::sin(2 * kPi * i / n)});
  const double r = radius + 4 * kTool;
  return {polygon({{-r, -r}, {r, -r}, {r, r}, {-r, r}}), polygon(pocket)};
}

void BatchPerCorner(benchmark::State& state, batch::Pattern pattern) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<batch::Path> paths = Pocket(n);
  batch::Options options;
  options.toolDiameter = kTool;
  options.pattern = pattern;
  options.maxAngle = 180;
  double seconds = 0;
  int relieved = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const batch::Report report = batch::Relieve(paths, options);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    relieved = 0;
    for (const auto& corner : report.corners) relieved += corner.relieved;
    benchmark::DoNotOptimize(report);
  }
  state.counters["corners"] = n;
  state.counters["relieved"] = relieved;
  state.counters["us_per_corner"] = seconds * 1e6 / (static_cast<double>(state.iterations()) * n);
  if (relieved != n) state.SkipWithError(("only " + std::to_string(relieved) + " corners relieved").c_str());
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int n : {16, 64, 256, 1000, 4000}) b->Arg(n);
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(BatchPerCorner, arc, batch::Pattern::Arc)->Apply(Sizes);
BENCHMARK_CAPTURE(BatchPerCorner, corner, batch::Pattern::Corner)->Apply(Sizes);
BENCHMARK_CAPTURE(BatchPerCorner, square, batch::Pattern::Square)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
