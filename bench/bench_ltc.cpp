// Cost of decoding live time code: one second of sound fed as the capture feeds it
// (16-bit samples, 10 ms at a time) and every word read. core_percent is the share
// of one core that decoding takes while the input is on.

#include <benchmark/benchmark.h>
#include <ltc/decoder.h>

#include <algorithm>
#include <vector>

#include "ltcsignal.h"

namespace {

using namespace marnock::ltc;

std::vector<int16_t> oneSecond(int rate, double speed, double noise, bool withLtc) {
  testing::SignalOptions options;
  options.sampleRate = rate;
  options.speed = speed;
  options.noise = noise;
  testing::Signal signal;
  if (withLtc) {
    // Words for a little over a second at this speed, cut to one second.
    testing::appendLtc(signal, testing::frameCount(10, 0, 0, 0),
                       static_cast<int>(26 * (speed < 0 ? -speed : speed)) + 1, options);
  } else {
    testing::appendSilence(signal, 1.0, options);
  }
  signal.samples.resize(static_cast<size_t>(rate));
  std::vector<int16_t> pcm;
  for (const float s : signal.samples)
    pcm.push_back(static_cast<int16_t>(std::max(-1.0F, std::min(1.0F, s)) * 32767.0F));
  return pcm;
}

void decodeOneSecond(benchmark::State& state, int rate, double speed, double noise, bool withLtc) {
  const std::vector<int16_t> pcm = oneSecond(rate, speed, noise, withLtc);
  const size_t piece = static_cast<size_t>(rate) / 100;
  Decoder decoder(rate);
  int64_t words = 0;
  for (auto _ : state) {
    for (size_t at = 0; at < pcm.size(); at += piece) {
      decoder.feed(pcm.data() + at, std::min(piece, pcm.size() - at));
      while (const auto frame = decoder.read()) {
        benchmark::DoNotOptimize(frame->frames);
        ++words;
      }
    }
  }
  // One iteration is one second of sound: time per iteration over a second.
  state.counters["core_percent"] = benchmark::Counter(
      0.01, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["words_per_s"] =
      benchmark::Counter(static_cast<double>(words) / static_cast<double>(state.iterations()));
}

BENCHMARK_CAPTURE(decodeOneSecond, ltc48k, 48000, 1.0, 0.0, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(decodeOneSecond, ltc44k1Noisy, 44100, 1.0, 0.1, true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(decodeOneSecond, ltc48kDoubleSpeed, 48000, 2.0, 0.0, true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(decodeOneSecond, ltc48kBackwards, 48000, -1.0, 0.0, true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(decodeOneSecond, noise48k, 48000, 1.0, 0.3, false)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
