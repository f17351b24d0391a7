// What one relief operation costs on the simulated host, for outlines of 4 to 1000 elements,
// next to the floor: one read of the outline's listing. Each timed operation starts from a
// drawing built while the timer is paused, so only the plug-in's work and the host calls it
// makes are measured. After the run a summary gives every time as a multiple of the listing
// read of the same size.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <tuple>
#include <vector>

#include "bench/plugin_calls.h"
#include "bench/ratio_table.h"
#include "bench/relief_scenarios.h"
#include "bench/side_by_side.h"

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
void Timed(benchmark::State& state, scenario::Shape shape, bool rounded,
           const std::function<bool(const scenario::Outline&)>& setup, const std::function<bool()>& operation) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    const scenario::Outline outline = scenario::FreshOutline(n, shape, rounded);
    if (outline.segment == -1) {
      state.SkipWithError("the outline could not be built");
      return;
    }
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
  const scenario::Outline outline = scenario::FreshOutline(n, shape, rounded);
  {
    sim::QuietCalls quiet;
    setup(outline);
  }
  operation();
  CountCalls(state);
}

void ListingRead(benchmark::State& state, bool rounded) {
  const int n = static_cast<int>(state.range(0));
  const scenario::Outline outline = scenario::FreshOutline(n, scenario::Shape::Convex, rounded);
  const sim::Segment* s = sim::FindSegment(outline.segment);
  const int elements = s ? static_cast<int>(s->chain.size()) : 0;
  std::vector<FigureRecord> buffer(static_cast<size_t>(elements));
  const auto read = [&] { return elements > 0 && scenario::ReadListing(outline.segment, buffer) == elements; };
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

// Operations with an untimed setup per iteration run a fixed number of times per size: left to
// the library, a fast operation on a large outline would spend minutes in its setups.
void Register(const std::string& name, const std::function<void(benchmark::State&)>& body, bool setup = true) {
  for (int n : kSizes) {
    auto* b = benchmark::RegisterBenchmark(name.c_str(), body)->Arg(n)->Unit(benchmark::kMicrosecond);
    if (setup) b->Iterations(n <= 16 ? 2000 : n <= 64 ? 1000 : n <= 256 ? 300 : 100);
  }
}

void RegisterCases(bool rounded) {
  using scenario::Outline;
  using scenario::Shape;
  const std::string suffix = rounded ? " (rounded)" : "";
  Register(kFloor + suffix, [rounded](benchmark::State& state) { ListingRead(state, rounded); }, false);
  for (const scenario::Pattern& p : scenario::Patterns()) {
    Register("create " + std::string(p.name) + suffix, [p, rounded](benchmark::State& state) {
      Outline made{};
      Timed(state, p.shape, rounded, [&made](const Outline& o) { return made = o, true; },
            [&p, &made] { return scenario::Create(p, made); });
    });
  }
  // Value changes of the overcuts (an undercut's rebuild runs the same code on the other side).
  for (const scenario::Pattern& p : scenario::Patterns()) {
    if (p.number > 3) continue;
    const std::string family = std::string(p.name).substr(0, std::string(p.name).find(' '));
    for (const auto& [parameter, letter, value] : {std::tuple{1, "A", 1.5}, std::tuple{2, "B", 2.5}}) {
      Register("change " + std::string(letter) + " " + family + suffix, [p, parameter, value, rounded](benchmark::State& state) {
        Timed(state, p.shape, rounded, [&p](const Outline& o) { return scenario::Create(p, o); },
              [&p, parameter, value] { return scenario::ChangeValue(p, parameter, value); });
      });
    }
  }
  Register("angle undercut preview" + suffix, [rounded](benchmark::State& state) {
    Outline made{};
    Timed(state, Shape::Convex, rounded, [&made](const Outline& o) { return made = o, true; },
          [&made] { return scenario::PreviewAngle(made); });
  });
  Register("angle undercut finish" + suffix, [rounded](benchmark::State& state) {
    Timed(state, Shape::Convex, rounded, [](const Outline& o) { return scenario::PreviewAngle(o); }, scenario::FinishAngle);
  });
  for (const scenario::Pattern& p : scenario::Patterns()) {
    Register("delete " + std::string(p.name) + suffix, [p, rounded](benchmark::State& state) {
      ElementId marked = -1;
      Point2 at{};
      Timed(state, p.shape, rounded,
            [&p, &marked, &at](const Outline& o) {
              at = o.pick;
              return scenario::BuiltInEndedRun(p, o) && (marked = scenario::MarkedElement(o.segment)) != -1;
            },
            [&marked, &at] { return scenario::DeleteAt(marked, at); });
    });
  }
  Register("delete angle undercut" + suffix, [rounded](benchmark::State& state) {
    ElementId marked = -1;
    Point2 at{};
    Timed(state, Shape::Convex, rounded,
          [&marked, &at](const Outline& o) {
            at = o.pick;
            return scenario::AngleBuiltInEndedRun(o) && (marked = scenario::MarkedElement(o.segment)) != -1;
          },
          [&marked, &at] { return scenario::DeleteAt(marked, at); });
  });
}

// The batch: every corner of a regular n-gon relieved in turn in one run, the first pick in
// the first step and every further one in the change step, as a user goes round an outline.
// Each relief is timed on its own, next to a listing read of the outline just before it.
void Batch(benchmark::State& state, double cornerRadius) {
  using clock = std::chrono::steady_clock;
  const int n = static_cast<int>(state.range(0));
  const std::vector<Point2> corners = scenario::RegularPolygon(n);
  double reliefs = 0, listings = 0, p95 = 0, worst = 0;
  std::vector<FigureRecord> buffer;
  // One relief at corner k of the outline; false (with the plug-in's last message) when it fails.
  auto relieve = [&](SegmentId segment, size_t k) {
    const Point2 at = scenario::BatchPick(corners, k);
    const ElementId line = scenario::LineAt(segment, at);
    const auto step = k == 0 ? plugin_calls::Step::LinePick : plugin_calls::Step::DimensionPick;
    return line != -1 && plugin_calls::DeliverPick(step, line, at) == plugin_calls::kNextStep;
  };
  auto fresh = [&] {
    sim::Reset();
    plugin_calls::ResetRun(1.0, 3.0, cornerRadius, 15.0);
    plugin_calls::SetPattern(1);
    return sim::AddPolygon(corners);
  };
  for (auto _ : state) {
    const SegmentId segment = fresh();
    double total = 0, listing = 0;
    std::vector<double> ratios;
    for (size_t k = 0; k < corners.size(); ++k) {
      const sim::Segment* s = sim::FindSegment(segment);
      buffer.resize(s ? s->chain.size() * 2 + 2 : 0);
      double read = 0;
      bool ok = false;
      {
        sim::QuietCalls quiet;
        // The fastest of three reads: a single one of a short outline is near the clock's grain.
        read = 1e9;
        for (int r = 0; r < 3; ++r) {
          const auto t0 = clock::now();
          scenario::ReadListing(segment, buffer);
          benchmark::ClobberMemory();
          read = std::min(read, std::chrono::duration<double>(clock::now() - t0).count());
        }
        const auto t1 = clock::now();
        ok = relieve(segment, k);
        const double relief = std::chrono::duration<double>(clock::now() - t1).count();
        total += relief;
        ratios.push_back(read > 0 ? relief / read : 0);
      }
      listing += read;
      if (!ok) {
        state.SkipWithError(("the relief at corner " + std::to_string(k) + " failed: " + LastMessage()).c_str());
        return;
      }
    }
    plugin_calls::EndRun();
    state.SetIterationTime(total);
    reliefs += total;
    listings += listing;
    std::sort(ratios.begin(), ratios.end());
    p95 = std::max(p95, ratios[std::min(ratios.size() - 1, ratios.size() * 95 / 100)]);
    worst = std::max(worst, ratios.back());
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["relief us"] = reliefs / iterations / n * 1e6;
  state.counters["listing us"] = listings / iterations / n * 1e6;
  state.counters["total ms"] = reliefs / iterations * 1e3;
  state.counters["p95"] = p95;
  state.counters["max"] = worst;
  // The host calls per relief from a logged run of the first corners (the count does not
  // depend on the outline's size).
  const SegmentId segment = fresh();
  sim::ClearCallLog();
  const size_t logged = std::min<size_t>(corners.size(), 16);
  for (size_t k = 0; k < logged; ++k) relieve(segment, k);
  double reads = 0;
  for (const auto& call : sim::CallLog()) reads += call.operation == "OrvFigGetFigure2";
  state.counters["listing reads"] = reads / static_cast<double>(logged);
  state.counters["host calls"] = static_cast<double>(sim::CallLog().size()) / static_cast<double>(logged);
  sim::ClearCallLog();
}

void RegisterAll() {
  RegisterCases(false);
  RegisterCases(true);
  for (double c : {0.0, 0.1}) {
    auto* b = benchmark::RegisterBenchmark(("batch C=" + std::string(c > 0 ? "0.1" : "0")).c_str(),
                                           [c](benchmark::State& state) { Batch(state, c); });
    for (int n : {16, 64, 256, 1000}) b->Arg(n);
    b->UseManualTime()->Unit(benchmark::kMillisecond);
  }
}

// The 256-corner batch as a session script for kerfline-sim: the n-gon's drawing and the picks.
bool WriteBatchSession(const std::string& folder, int n) {
  const std::vector<Point2> corners = scenario::RegularPolygon(n);
  const std::string stem = "batch-" + std::to_string(n);
  std::ofstream drawing(folder + "/" + stem + ".json");
  drawing.precision(17);
  drawing << "{\n  \"instance\": 1,\n  \"outlines\": [\n    {\n      \"layer\": 0,\n      \"closed\": true,\n"
          << "      \"start\": [" << corners[0].x << ", " << corners[0].y << "],\n      \"path\": [\n";
  for (size_t k = 1; k <= corners.size(); ++k) {
    const Point2 p = corners[k % corners.size()];
    drawing << "        {\"line\": [" << p.x << ", " << p.y << "]}" << (k < corners.size() ? "," : "") << "\n";
  }
  drawing << "      ]\n    }\n  ]\n}\n";
  std::ofstream session(folder + "/" + stem + ".session");
  session.precision(17);
  session << "# Every corner of a regular " << n << "-gon relieved in turn: arc overcut, A = 1, B = 3, C = 0.1.\n"
          << "setting mMainItemNo 1\nsetting mMainProtrude 1.0\nsetting mMainWidth 3.0\nsetting mMainCornerR 0.1\n"
          << "setting mMainIsSettingCopy 0\ndrawing " << stem << ".json\nstart\n";
  for (size_t k = 0; k < corners.size(); ++k) {
    const Point2 p = scenario::BatchPick(corners, k);
    session << "pick " << p.x << " " << p.y << "\n";
  }
  session << "end\n";
  return static_cast<bool>(drawing) && static_cast<bool>(session);
}

// The console output as usual, and every result kept for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  SummaryReporter(RatioTable* table, SideBySide* batches, bool color)
      : ConsoleReporter(color ? OO_ColorTabular : OO_Tabular), table_(table), batches_(batches) {}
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
      const std::string name = run.run_name.function_name;
      auto counter = [&run](const char* key) {
        const auto it = run.counters.find(key);
        return it == run.counters.end() ? 0.0 : static_cast<double>(it->second);
      };
      if (name.rfind("batch C=", 0) == 0) {
        BatchMeasurement b;
        b.reliefSeconds = counter("relief us") * 1e-6;
        b.listingSeconds = counter("listing us") * 1e-6;
        b.totalSeconds = counter("total ms") * 1e-3;
        b.ratioP95 = counter("p95");
        b.ratioMax = counter("max");
        b.listingReads = counter("listing reads");
        b.hostCalls = counter("host calls");
        batches_->AddBatch(std::stod(name.substr(8)), std::stoi(run.run_name.args), b);
        continue;
      }
      Measurement m;
      m.seconds = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      if (const auto it = run.counters.find("listing reads"); it != run.counters.end()) m.listingReads = it->second;
      if (const auto it = run.counters.find("host calls"); it != run.counters.end()) m.hostCalls = it->second;
      table_->Add(run.run_name.function_name, std::stoi(run.run_name.args), m);
    }
  }

 private:
  RatioTable* table_;
  SideBySide* batches_;
};

}  // namespace

int main(int argc, char** argv) {
  // Our own flag out, and a shorter minimum time than the library's 0.5 s unless one is given:
  // the untimed setup of every iteration costs more than the operation.
  std::vector<char*> args;
  bool minTimeGiven = false;
  SideBySide batches;
  auto value = [](const std::string& arg, const std::string& flag) {
    return arg.rfind(flag, 0) == 0 ? arg.substr(flag.size()) : std::string();
  };
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--with-call-log") {
      logCalls = true;
      continue;
    }
    if (const std::string folder = value(arg, "--write-batch-session="); !folder.empty()) {
      return WriteBatchSession(folder, 256) ? 0 : 1;
    }
    if (const std::string file = value(arg, "--peer="); !file.empty()) {
      batches.ReadPeer(file);
      continue;
    }
    if (const std::string why = value(arg, "--peer-missing="); !why.empty()) {
      batches.SetPeerMissing(why);
      continue;
    }
    if (const std::string run = value(arg, "--process="); !run.empty()) {
      batches.AddProcess(run);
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
  SummaryReporter reporter(&table, &batches, ::isatty(STDOUT_FILENO) != 0);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  table.Print(std::cout);
  batches.Print(std::cout);
  return 0;
}
