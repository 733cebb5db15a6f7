// The tape deck's link against the simulated deck on a pty: how long a stamp takes from the
// request to its value (the key press path; it must stay under 1 ms), and how much of one core
// the link's polling thread takes while it asks the time once a frame (under 1 %).

#include <benchmark/benchmark.h>
#include <deck/decklink.h>

#include <chrono>
#include <memory>
#include <thread>

#include "decksim.h"

namespace {

using namespace std::chrono_literals;
using namespace marnock::deck;

bool connected(DeckLink& link) {
  const auto end = Clock::now() + 3s;
  while (Clock::now() < end) {
    if (link.state().link == LinkState::Connected && link.stampNow().outcome == StampOutcome::Ok)
      return true;
    std::this_thread::sleep_for(5ms);
  }
  return false;
}

/// The simulated deck playing, its link connected; start() names what failed, if anything.
struct PlayingDeck {
  test::DeckSimulator sim;
  std::unique_ptr<DeckLink> link;

  const char* start() {
    if (!sim.start()) return "no pty";
    DeckOptions options;
    options.path = sim.path();
    link = std::make_unique<DeckLink>(options);
    link->start();
    if (!connected(*link)) return "the deck did not answer";
    link->send({Transport::Play, 0, 0, true});
    return nullptr;
  }
};

/// us: the time from asking a stamp to having its value, while the deck plays and the link
/// polls beside it.
void BM_StampNow(benchmark::State& state) {
  PlayingDeck deck;
  if (const char* why = deck.start()) {
    state.SkipWithError(why);
    return;
  }
  DeckLink& link = *deck.link;
  double worstUs = 0;
  for (auto _ : state) {
    const auto before = Clock::now();
    const Stamp stamp = link.stampNow();
    benchmark::DoNotOptimize(stamp);
    worstUs =
        std::max(worstUs, std::chrono::duration<double, std::micro>(Clock::now() - before).count());
  }
  state.counters["worst_us"] = worstUs;
  state.counters["under_1ms"] = worstUs < 1000 ? 1 : 0;
}
BENCHMARK(BM_StampNow);

/// core_percent: the polling thread's processor time per second of wall time, asking the
/// time once a frame (and the status every fifth poll) of a playing deck.
void BM_PollingThreadCpu(benchmark::State& state) {
  PlayingDeck deck;
  if (const char* why = deck.start()) {
    state.SkipWithError(why);
    return;
  }
  DeckLink& link = *deck.link;
  double percent = 0;
  uint64_t blocks = 0;
  for (auto _ : state) {
    const auto cpuBefore = link.threadCpu();
    const uint64_t sentBefore = link.blocksSent();
    const auto wallBefore = Clock::now();
    std::this_thread::sleep_for(2s);
    const double wall = std::chrono::duration<double>(Clock::now() - wallBefore).count();
    const double cpu = std::chrono::duration<double>(link.threadCpu() - cpuBefore).count();
    percent = 100.0 * cpu / wall;
    blocks = link.blocksSent() - sentBefore;
    state.SetIterationTime(wall);
  }
  state.counters["core_percent"] = percent;
  state.counters["blocks_per_s"] = static_cast<double>(blocks) / 2.0;
  state.counters["under_1pct"] = percent < 1.0 ? 1 : 0;
}
BENCHMARK(BM_PollingThreadCpu)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
