// The sorted object list and the integer list's range text against the plain
// standard-library way of doing the same work on the same data.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/support/median_reporter.h"
#include "core/integer_list.h"
#include "core/sorted_object_list.h"

namespace {

// Shared by the benchmarks and their baselines, so both sides of a ratio handle the same number of
// items.
constexpr int kItems = 1'000'000;

struct Key {
  int value;
};

// Compares instead of subtracting, because a difference of two distant ints can overflow and flip
// the sign.
int CompareKeys(const Key* a, const Key* b) {
  return a->value < b->value ? -1 : (a->value > b->value ? 1 : 0);
}

// Steps of 3 keep the keys unique and ascending: index i holds 3 * i, up to 2,999,997.
std::vector<int> AscendingKeys() {
  std::vector<int> keys(kItems);
  for (int i = 0; i < kItems; ++i) {
    keys[static_cast<size_t>(i)] = i * 3;
  }
  return keys;
}

// The fixed seed gives both lookup benchmarks the same probe order. Each key occurs exactly once,
// so every lookup is a hit.
std::vector<int> ShuffledProbes() {
  std::vector<int> probes = AscendingKeys();
  std::shuffle(probes.begin(), probes.end(), std::mt19937(42));
  return probes;
}

void SortedObjectListAdd(benchmark::State& state) {
  const std::vector<int> keys = AscendingKeys();
  for (auto _ : state) {
    // Built inside the timed loop so that each iteration starts empty; the list's destruction is
    // timed too, as it is in the baseline.
    qb::TSortedObjectList<Key> list;
    list.SetCompare(CompareKeys);
    for (int k : keys) {
      list.Add(new Key{k});
    }
    benchmark::DoNotOptimize(list.Count());
  }
}

void VectorLowerBoundAdd(benchmark::State& state) {
  const std::vector<int> keys = AscendingKeys();
  for (auto _ : state) {
    std::vector<std::unique_ptr<Key>> list;
    for (int k : keys) {
      auto item = std::make_unique<Key>(Key{k});
      // Ascending keys make this search end at end(), so the insert below shifts no elements. The
      // cost is the search, about 20 comparisons near a million items, plus the allocation and
      // append.
      auto at = std::lower_bound(list.begin(), list.end(), k,
                                 [](const std::unique_ptr<Key>& a, int v) { return a->value < v; });
      list.insert(at, std::move(item));
    }
    benchmark::DoNotOptimize(list.size());
  }
}

void SortedObjectListIndexOfValue(benchmark::State& state) {
  qb::TSortedObjectList<Key> list;
  list.SetCompare(CompareKeys);
  for (int k : AscendingKeys()) {
    list.Add(new Key{k});
  }
  const std::vector<int> probes = ShuffledProbes();
  for (auto _ : state) {
    long sum = 0;
    // One probe object serves all lookups, which keeps allocation out of the measured time.
    Key probe{0};
    for (int p : probes) {
      probe.value = p;
      sum += list.IndexOfValue(&probe);
    }
    benchmark::DoNotOptimize(sum);
  }
}

void VectorLowerBoundFind(benchmark::State& state) {
  std::vector<std::unique_ptr<Key>> list;
  // Appending is enough here: the keys arrive in order, and lower_bound needs a sorted vector.
  for (int k : AscendingKeys()) {
    list.push_back(std::make_unique<Key>(Key{k}));
  }
  const std::vector<int> probes = ShuffledProbes();
  for (auto _ : state) {
    long sum = 0;
    for (int p : probes) {
      auto at = std::lower_bound(list.begin(), list.end(), p,
                                 [](const std::unique_ptr<Key>& a, int v) { return a->value < v; });
      // lower_bound yields the first element not less than p, so a hit still needs the equality
      // test, and end() must be ruled out before dereferencing. Probe 6 gives index 2.
      sum += (at != list.end() && (*at)->value == p) ? at - list.begin() : -1;
    }
    benchmark::DoNotOptimize(sum);
  }
}

// Runs of ten consecutive values separated by gaps, as date lists look.
std::vector<int> RunValues() {
  std::vector<int> values;
  values.reserve(kItems);
  for (int i = 0; values.size() < static_cast<size_t>(kItems); ++i) {
    // Each full ten adds a gap of two missing values: i = 9 gives 9, i = 10 gives 12, so the runs
    // are 0 to 9, 12 to 21, 24 to 33 and so on.
    values.push_back(i + (i / 10) * 2);
  }
  return values;
}

void IntegerListRangeTextWrite(benchmark::State& state) {
  qb::TIntegerList list;
  list.SetSorted(true);
  list.SetUnique(true);
  for (int v : RunValues()) {
    list.Add(v);
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(list.RangeText());
  }
}

void ToCharsRangeWrite(benchmark::State& state) {
  const std::vector<int> values = RunValues();
  for (auto _ : state) {
    std::string text;
    // Room for any 32-bit int, at most 11 characters with its sign. to_chars writes no terminator,
    // hence the appends by pointer range.
    char buffer[16];
    size_t i = 0;
    while (i < values.size()) {
      size_t j = i;
      // Extends j to the last value of the run starting at i. The bound is tested first so that
      // values[j + 1] exists.
      while (j + 1 < values.size() && values[j + 1] == values[j] + 1) {
        ++j;
      }
      if (i > 0) {
        text += ", ";
      }
      text.append(buffer, std::to_chars(buffer, buffer + 16, values[i]).ptr);
      // A run of one value is written alone; longer ones become first..last, as in "0..9, 12..21".
      if (j > i) {
        text += "..";
        text.append(buffer, std::to_chars(buffer, buffer + 16, values[j]).ptr);
      }
      i = j + 1;
    }
    benchmark::DoNotOptimize(text);
  }
}

// Gives both parsing benchmarks identical input, prepared outside their timed loops.
std::string RangeTextOfRuns() {
  qb::TIntegerList list;
  list.SetSorted(true);
  list.SetUnique(true);
  for (int v : RunValues()) {
    list.Add(v);
  }
  return list.RangeText();
}

void IntegerListRangeTextParse(benchmark::State& state) {
  const std::string text = RangeTextOfRuns();
  for (auto _ : state) {
    qb::TIntegerList list;
    list.SetSorted(true);
    list.SetUnique(true);
    list.AddRangeText(text);
    benchmark::DoNotOptimize(list.Count());
  }
}

void FromCharsRangeParse(benchmark::State& state) {
  const std::string text = RangeTextOfRuns();
  for (auto _ : state) {
    std::vector<int> values;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
      int from = 0;
      p = std::from_chars(p, end, from).ptr;
      // A value without ".." counts as a range of one, so the loop below adds it once.
      int to = from;
      if (p < end && *p == '.') {
        p += 2;
        p = std::from_chars(p, end, to).ptr;
      }
      for (int v = from; v <= to; ++v) {
        values.push_back(v);
      }
      // from_chars does not skip leading spaces, so p must stand on the next number before the
      // outer loop repeats.
      while (p < end && (*p == ',' || *p == ' ')) {
        ++p;
      }
    }
    benchmark::DoNotOptimize(values.size());
  }
}

}  // namespace

// Warm-up first and medians of repetitions: the first large run of a fresh
// process pays for the allocator growing its heap, and a busy machine slows
// single runs.
void Repeated(benchmark::internal::Benchmark* b) {
  // With seven repetitions the median is the fourth fastest, so a few slow runs do not move it.
  b->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5)->Repetitions(7)->ReportAggregatesOnly(true);
}

BENCHMARK(SortedObjectListAdd)->Apply(Repeated);
BENCHMARK(VectorLowerBoundAdd)->Apply(Repeated);
BENCHMARK(SortedObjectListIndexOfValue)->Apply(Repeated);
BENCHMARK(VectorLowerBoundFind)->Apply(Repeated);
BENCHMARK(IntegerListRangeTextWrite)->Apply(Repeated);
BENCHMARK(ToCharsRangeWrite)->Apply(Repeated);
BENCHMARK(IntegerListRangeTextParse)->Apply(Repeated);
BENCHMARK(FromCharsRangeParse)->Apply(Repeated);

// Prints each of our operations' median as a ratio of its baseline's.
int main(int argc, char** argv) {
  return qb::bench::RunWithMedians(argc, argv, [](const qb::bench::Medians& medians) {
    // The names must match the functions registered above, since they are the keys for finding the
    // medians.
    const std::pair<const char*, const char*> pairs[] = {
        {"SortedObjectListAdd", "VectorLowerBoundAdd"},
        {"SortedObjectListIndexOfValue", "VectorLowerBoundFind"},
        {"IntegerListRangeTextWrite", "ToCharsRangeWrite"},
        {"IntegerListRangeTextParse", "FromCharsRangeParse"},
    };
    for (const auto& [ours, baseline] : pairs) {
      const auto o = medians.real.find(ours);
      const auto b = medians.real.find(baseline);
      // A pair lacking either median prints nothing, and the zero test guards the division.
      // Medians of 30 and 20 ms print 1.50x.
      if (o != medians.real.end() && b != medians.real.end() && b->second > 0) {
        std::printf("ratio %-30s %.2fx of %s (aim: within 1.5x)\n", ours, o->second / b->second,
                    baseline);
      }
    }
  });
}
