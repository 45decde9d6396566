#pragma once
// Benchmarks run over the demo service and over one `scale` times its size,
// and the figures they print: a cost per item at both sizes with its ratio,
// or the time at both sizes with its ratio, each against its aim.

#include <QApplication>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

#include "bench/support/demo_installation.h"
#include "bench/support/median_reporter.h"

namespace qb::bench {

using BenchmarkFunction = void (*)(benchmark::State&);
using NamedBenchmark = std::pair<const char*, BenchmarkFunction>;

struct TwoSizes {
  int demo = 0;
  int scale = 1;

  int Large() const { return demo * scale; }

  // Registers each benchmark at both sizes: one iteration a repetition,
  // three repetitions, only their aggregates reported.
  void Register(std::initializer_list<NamedBenchmark> benchmarks) const {
    for (const auto& [name, function] : benchmarks) {
      benchmark::RegisterBenchmark(name, function)
          ->Arg(demo)
          ->Arg(Large())
          ->Unit(benchmark::kMillisecond)
          ->Iterations(1)
          ->Repetitions(3)
          ->ReportAggregatesOnly(true);
    }
  }

  // The medians in milliseconds at the demo's size and at the larger; none
  // when either did not run or failed.
  std::optional<std::pair<double, double>> MediansOf(const Medians& medians,
                                                     const std::string& name) const {
    const auto small = medians.real.find(name + "/" + std::to_string(demo));
    const auto large = medians.real.find(name + "/" + std::to_string(Large()));
    if (small == medians.real.end() || large == medians.real.end()) {
      return std::nullopt;
    }
    return std::pair{small->second, large->second};
  }

  // The cost per item of `name`, the items counted in each size's `count`.
  template <typename Service>
  void PrintCostPer(const Medians& medians, const std::string& name, const char* what,
                    ServicesBySize<Service>& services, int Service::*count, double aim) const {
    if (const auto times = MediansOf(medians, name)) {
      PrintCostPerItem(name, what, times->first, services[demo].*count, times->second,
                       services[Large()].*count, aim);
    }
  }

  // The larger service's time against the demo's.
  void PrintTimes(const Medians& medians, const std::string& name, const std::string& what,
                  double aim) const {
    if (const auto times = MediansOf(medians, name)) {
      std::printf("%s: %.1f ms, %d times the service %.1f ms: %.2fx (aim <= %.0fx)\n", what.c_str(),
                  times->first, scale, times->second, times->second / times->first, aim);
    }
  }
};

// The main of such a benchmark: the offscreen application, the benchmarks
// at both sizes, then the report; the services go before the application
// object.
template <typename Service>
int RunAtBothSizes(int argc, char** argv, const TwoSizes& sizes, ServicesBySize<Service>& services,
                   std::initializer_list<NamedBenchmark> benchmarks,
                   const std::function<void(const Medians&)>& report) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  sizes.Register(benchmarks);
  const int result = RunWithMedians(argc, argv, report);
  services.Clear();
  return result;
}

}  // namespace qb::bench
