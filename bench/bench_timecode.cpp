// Cost of one key in a time code box: the mask edit and the check that follows it.

#include <benchmark/benchmark.h>
#include <core/maskedit.h>

#include <string>

namespace {

using namespace marnock;

void keyInTimeCodeBox(benchmark::State& state) {
  TimeCodeState timeCodes;
  Flags flags;
  ToneRecorder tones;
  Beeper beeper(tones, flags);
  const std::string digits = "12345618";
  size_t next = 0;
  std::string text = kEmptyMask;
  int caret = 0;
  for (auto _ : state) {
    if (caret >= kTimeCodeLength) {
      text = kEmptyMask;
      caret = 0;
    }
    editMaskKey(digits[next++ % digits.size()], text, caret, 0, timeCodes, beeper);
    std::string checked = text;
    std::string normalized;
    bool ok = false;
    int badField = 0;
    int32_t frames = 0;
    parseTimeCode(timeCodes, 0, checked, normalized, ok, badField, frames);
    benchmark::DoNotOptimize(frames);
  }
}
BENCHMARK(keyInTimeCodeBox);

void framesToText(benchmark::State& state) {
  int32_t frames = 0;
  for (auto _ : state) {
    auto text = framesToTimeCode(frames);
    benchmark::DoNotOptimize(text);
    frames = (frames + 7919) % kFirstOutOfRange;
  }
}
BENCHMARK(framesToText);

}  // namespace

BENCHMARK_MAIN();
