// Sorting a full clip list: the O(n log n) sortir against the reference selection sort.

#include <batchlist/cliplist.h>
#include <benchmark/benchmark.h>
#include <core/timecode.h>

#include <random>
#include <string>

namespace {

using namespace marnock;

/// A logging session: a few dozen reels, each logged in runs of rising IN points, with
/// repeated reels and IN points so that many keys tie.
ClipList realisticList(int clips) {
  std::mt19937 rng(1234);
  ClipList list;
  int32_t in = 0;
  std::string reel = "001";
  for (int i = 0; i < clips; ++i) {
    if (rng() % 40 == 0) {
      reel = std::to_string(1 + rng() % 60);
      while (reel.size() < 3) reel.insert(reel.begin(), '0');
      in = static_cast<int32_t>(rng() % 1000) * 25;
    }
    const int32_t duration = 50 + static_cast<int32_t>(rng() % 2000);
    // One clip in eight starts where an earlier one did: a retake logged twice.
    const int32_t start = rng() % 8 == 0 ? in - duration : in;
    const int32_t inPoint = start < 0 ? 0 : start;
    ClipRecord r(reel, "clip" + std::to_string(i), inPoint, inPoint + duration,
                 rng() % 3 == 0 ? "комментарий к клипу" : "");
    in = (r.outPoint() + 25) % kFirstOutOfRange;
    list.append(std::move(r));
  }
  return list;
}

template <void (*Sort)(ClipList&)>
void sortList(benchmark::State& state) {
  const ClipList original = realisticList(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    ClipList list = original;
    state.ResumeTiming();
    Sort(list);
    benchmark::DoNotOptimize(&list[0]);
  }
  state.SetComplexityN(state.range(0));
}

BENCHMARK(sortList<sortir>)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(kMaxClips)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(sortList<sortirSelection>)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(kMaxClips)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
