// Cost of decoding live time code: one second of sound fed as the capture feeds it
// (16-bit samples, 10 ms at a time) and every word read. core_percent is the share
// of one core that decoding takes while the input is on.

#include <benchmark/benchmark.h>
#include <core/framerate.h>
#include <ltc/decoder.h>

#include <algorithm>
#include <vector>

#include "ltcsignal.h"

namespace {

using namespace marnock::ltc;

std::vector<int16_t> oneSecond(int rate, double speed, double noise, bool withLtc,
                               marnock::FrameRate frameRate) {
  testing::SignalOptions options;
  options.sampleRate = rate;
  options.speed = speed;
  options.noise = noise;
  options.rate = frameRate;
  testing::Signal signal;
  if (withLtc) {
    // Words for a little over a second at this speed, cut to one second.
    const int perSecond = frameRate.timebase() + 1;
    testing::appendLtc(signal, *testing::frameCount(frameRate, 10, 0, 0, 0),
                       static_cast<int>(perSecond * (speed < 0 ? -speed : speed)) + 1, options);
  } else {
    testing::appendSilence(signal, 1.0, options);
  }
  signal.samples.resize(static_cast<size_t>(rate));
  std::vector<int16_t> pcm;
  for (const float s : signal.samples)
    pcm.push_back(static_cast<int16_t>(std::max(-1.0F, std::min(1.0F, s)) * 32767.0F));
  return pcm;
}

void decodeOneSecondAt(benchmark::State& state, int rate, double speed, double noise, bool withLtc,
                       const char* tapeRate, const char* documentRate) {
  const std::vector<int16_t> pcm =
      oneSecond(rate, speed, noise, withLtc, *marnock::frameRateByName(tapeRate));
  const size_t piece = static_cast<size_t>(rate) / 100;
  Decoder decoder(rate, *marnock::frameRateByName(documentRate));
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

void decodeOneSecond(benchmark::State& state, int rate, double speed, double noise, bool withLtc) {
  decodeOneSecondAt(state, rate, speed, noise, withLtc, "25", "25");
}

BENCHMARK_CAPTURE(decodeOneSecond, ltc48k, 48000, 1.0, 0.0, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(decodeOneSecond, ltc44k1Noisy, 44100, 1.0, 0.1, true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(decodeOneSecond, ltc48kDoubleSpeed, 48000, 2.0, 0.0, true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(decodeOneSecond, ltc48kBackwards, 48000, -1.0, 0.0, true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(decodeOneSecond, noise48k, 48000, 1.0, 0.3, false)->Unit(benchmark::kMicrosecond);
// 29.97df beside 25: more words a second, each shorter.
BENCHMARK_CAPTURE(decodeOneSecondAt, ltc48k_25, 48000, 1.0, 0.0, true, "25", "25")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(decodeOneSecondAt, ltc48k_2997df, 48000, 1.0, 0.0, true, "29.97df", "29.97df")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(decodeOneSecondAt, ltc44k1Noisy_2997df, 44100, 1.0, 0.1, true, "29.97df",
                  "29.97df")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(decodeOneSecondAt, ltc48kBackwards_2997df, 48000, -1.0, 0.0, true, "29.97df",
                  "29.97df")
    ->Unit(benchmark::kMicrosecond);
// A tape at 25 heard by a 29.97df document: told apart, never given.
BENCHMARK_CAPTURE(decodeOneSecondAt, ltc48k_25_heardAt2997df, 48000, 1.0, 0.0, true, "25",
                  "29.97df")
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
