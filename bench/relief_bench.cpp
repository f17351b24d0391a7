// What one relief operation costs on the simulated host, for outlines of 4 to 1000 elements,
// next to the floor: one read of the outline's listing. Each timed operation starts from a
// drawing built while the timer is paused, so only the plug-in's work and the host calls it
// makes are measured. After the run a summary gives every time as a multiple of the listing
// read of the same size.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <functional>
#include <iostream>
#include <string>
#include <tuple>
#include <vector>

#include "bench/ratio_table.h"
#include "bench/relief_scenarios.h"

namespace {

const std::vector<int> kSizes = {4, 16, 64, 256, 1000};
const char* const kFloor = "listing read";

// Timed calls are made under QuietCalls: the simulated host then keeps no call log, which a
// real host does not keep either. --with-call-log times them logged, as the tests run.
bool logCalls = false;

// The host calls of one operation, from the log of a run made after the timing.
void CountCalls(benchmark::State& state) {
  double listings = 0;
  for (const auto& call : sim::CallLog()) listings += call.operation == "OrvFigGetFigure2";
  state.counters["listing reads"] = listings;
  state.counters["host calls"] = static_cast<double>(sim::CallLog().size());
}

bool Run(const std::function<bool()>& operation) {
  if (logCalls) return operation();
  sim::QuietCalls quiet;
  return operation();
}

std::string LastMessage() {
  std::string last = "no message";
  for (const auto& entry : sim::Transcript()) {
    if (entry.kind == sim::TranscriptKind::Error || entry.kind == sim::TranscriptKind::Prompt) last = entry.text;
  }
  return last;
}

// Times `operation` on a drawing that `setup` makes for the outline size; both say whether
// they succeeded, and a failure stops the benchmark with the plug-in's last message.
void Timed(benchmark::State& state, scenario::Shape shape, const std::function<bool(const scenario::Outline&)>& setup,
           const std::function<bool()>& operation) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    const scenario::Outline outline = scenario::FreshOutline(n, shape);
    bool ready = false;
    {
      sim::QuietCalls quiet;
      ready = setup(outline);
    }
    state.ResumeTiming();
    if (!ready || !Run(operation)) {
      state.SkipWithError((std::string(ready ? "the operation failed: " : "the setup failed: ") + LastMessage()).c_str());
      return;
    }
  }
  // After the loop the timer has stopped.
  const scenario::Outline outline = scenario::FreshOutline(n, shape);
  {
    sim::QuietCalls quiet;
    setup(outline);
  }
  operation();
  CountCalls(state);
}

void ListingRead(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const scenario::Outline outline = scenario::FreshOutline(n);
  std::vector<FigureRecord> buffer(static_cast<size_t>(n));
  const auto read = [&] { return scenario::ReadListing(outline.segment, buffer) == n; };
  for (auto _ : state) {
    if (!Run(read)) {
      state.SkipWithError("the listing read failed");
      return;
    }
    benchmark::ClobberMemory();
    // A logged run empties the log now and then, outside the timing.
    if (logCalls && sim::CallLog().size() >= 4096) {
      state.PauseTiming();
      sim::ClearCallLog();
      state.ResumeTiming();
    }
  }
  sim::ClearCallLog();
  read();
  CountCalls(state);
}

void Register(const std::string& name, const std::function<void(benchmark::State&)>& body) {
  auto* b = benchmark::RegisterBenchmark(name.c_str(), body);
  for (int n : kSizes) b->Arg(n);
  b->Unit(benchmark::kMicrosecond);
}

void RegisterAll() {
  using scenario::Outline;
  using scenario::Shape;
  Register(kFloor, ListingRead);
  for (const scenario::Pattern& p : scenario::Patterns()) {
    Register("create " + std::string(p.name), [p](benchmark::State& state) {
      Outline made{};
      Timed(state, p.shape, [&made](const Outline& o) { return made = o, true; },
            [&p, &made] { return scenario::Create(p, made); });
    });
  }
  // Value changes of the overcuts (an undercut's rebuild runs the same code on the other side).
  for (const scenario::Pattern& p : scenario::Patterns()) {
    if (p.number > 3) continue;
    const std::string family = std::string(p.name).substr(0, std::string(p.name).find(' '));
    for (const auto& [parameter, letter, value] : {std::tuple{1, "A", 1.5}, std::tuple{2, "B", 2.5}}) {
      Register("change " + std::string(letter) + " " + family, [p, parameter, value](benchmark::State& state) {
        Timed(state, p.shape, [&p](const Outline& o) { return scenario::Create(p, o); },
              [&p, parameter, value] { return scenario::ChangeValue(p, parameter, value); });
      });
    }
  }
  Register("angle undercut preview", [](benchmark::State& state) {
    Outline made{};
    Timed(state, Shape::Convex, [&made](const Outline& o) { return made = o, true; },
          [&made] { return scenario::PreviewAngle(made); });
  });
  Register("angle undercut finish", [](benchmark::State& state) {
    Timed(state, Shape::Convex, [](const Outline& o) { return scenario::PreviewAngle(o); }, scenario::FinishAngle);
  });
  for (const scenario::Pattern& p : scenario::Patterns()) {
    Register("delete " + std::string(p.name), [p](benchmark::State& state) {
      ElementId marked = -1;
      Point2 at{};
      Timed(state, p.shape,
            [&p, &marked, &at](const Outline& o) {
              at = o.pick;
              return scenario::BuiltInEndedRun(p, o) && (marked = scenario::MarkedElement(o.segment)) != -1;
            },
            [&marked, &at] { return scenario::DeleteAt(marked, at); });
    });
  }
  Register("delete angle undercut", [](benchmark::State& state) {
    ElementId marked = -1;
    Point2 at{};
    Timed(state, Shape::Convex,
          [&marked, &at](const Outline& o) {
            at = o.pick;
            return scenario::AngleBuiltInEndedRun(o) && (marked = scenario::MarkedElement(o.segment)) != -1;
          },
          [&marked, &at] { return scenario::DeleteAt(marked, at); });
  });
}

// The console output as usual, and every result kept for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  SummaryReporter(RatioTable* table, bool color) : ConsoleReporter(color ? OO_ColorTabular : OO_Tabular), table_(table) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) {
        table_->AddFailure(run.benchmark_name(), run.error_message);
        continue;
      }
      if (run.iterations == 0) continue;
      // With repetitions only the median goes into the summary.
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      if (run.run_type == Run::RT_Iteration && run.repetitions > 1) continue;
      Measurement m;
      m.seconds = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      if (const auto it = run.counters.find("listing reads"); it != run.counters.end()) m.listingReads = it->second;
      if (const auto it = run.counters.find("host calls"); it != run.counters.end()) m.hostCalls = it->second;
      table_->Add(run.run_name.function_name, std::stoi(run.run_name.args), m);
    }
  }

 private:
  RatioTable* table_;
};

}  // namespace

int main(int argc, char** argv) {
  // Our own flag out, and a shorter minimum time than the library's 0.5 s unless one is given:
  // the untimed setup of every iteration costs more than the operation.
  std::vector<char*> args;
  bool minTimeGiven = false;
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--with-call-log") {
      logCalls = true;
      continue;
    }
    minTimeGiven |= arg.rfind("--benchmark_min_time", 0) == 0;
    args.push_back(argv[i]);
  }
  std::string minTime = "--benchmark_min_time=0.05";
  if (!minTimeGiven) args.push_back(minTime.data());
  int count = static_cast<int>(args.size());
  RegisterAll();
  benchmark::Initialize(&count, args.data());
  argc = count;
  argv = args.data();
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioTable table(kFloor);
  SummaryReporter reporter(&table, ::isatty(STDOUT_FILENO) != 0);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  table.Print(std::cout);
  return 0;
}
