#pragma once
// The main of a benchmark that prints ratios at the end: each benchmark's
// median (the machine may be busy) is kept for the report.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qb::bench {

// Medians by benchmark name, with its arguments ("BM_Export/1000"); CPU
// time counts the caller's thread only.
struct Medians {
  std::map<std::string, double> real;
  std::map<std::string, double> cpu;
};

class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" &&
          !run.error_occurred) {
        const std::string name = run.run_name.args.empty()
                                     ? run.run_name.function_name
                                     : run.run_name.function_name + "/" + run.run_name.args;
        medians.real[name] = run.GetAdjustedRealTime();
        medians.cpu[name] = run.GetAdjustedCPUTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  Medians medians;
};

// Runs the benchmarks the command line picks, then the report.
inline int RunWithMedians(int argc, char** argv,
                          const std::function<void(const Medians&)>& report) {
  benchmark::Initialize(&argc, argv);
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  report(reporter.medians);
  benchmark::Shutdown();
  return 0;
}

// Prints the cost per `what` at both sizes and their ratio; nothing when
// either size did not run or counted nothing.
inline void PrintCostPerItem(const std::string& name, const char* what, double small,
                             int smallCount, double large, int largeCount, double aim) {
  if (small <= 0 || large <= 0 || smallCount <= 0 || largeCount <= 0) {
    return;
  }
  const double perSmall = small / smallCount;
  const double perLarge = large / largeCount;
  std::printf("%s, cost per %s: %.4g ms over %d, %.4g ms over %d: %.2fx (aim <= %.1fx)\n",
              name.c_str(), what, perSmall, smallCount, perLarge, largeCount, perLarge / perSmall,
              aim);
}

// Runs one benchmark at the demo's size and at `scale` times it, once per
// repetition and three repetitions each, then reports both medians in
// milliseconds; nothing is reported when either size failed. The two sizes'
// repetitions take turns in random order, so that a machine getting busier
// during the run weighs on both alike.
inline int RunAtTwoSizes(int argc, char** argv, const std::string& name,
                         void (*function)(benchmark::State&), int demoSize, int scale,
                         const std::function<void(double small, double large)>& report) {
  benchmark::RegisterBenchmark(name.c_str(), function)
      ->Arg(demoSize)
      ->Arg(demoSize * scale)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1)
      ->Repetitions(3)
      ->ReportAggregatesOnly(true);
  std::vector<char*> args(argv, argv + argc);
  std::string interleaving = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleaving.data());
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  return RunWithMedians(count, args.data(), [&](const Medians& m) {
    const auto small = m.real.find(name + "/" + std::to_string(demoSize));
    const auto large = m.real.find(name + "/" + std::to_string(demoSize * scale));
    if (small != m.real.end() && large != m.real.end()) {
      report(small->second, large->second);
    }
  });
}

}  // namespace qb::bench
