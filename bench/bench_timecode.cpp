// Cost of one key in a time code box: the mask edit and the check that follows it.

#include <benchmark/benchmark.h>
#include <core/maskedit.h>

#include <string>
#include <vector>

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

// The text of a count and the count of a text at 25 beside 29.97 drop-frame: the argument is
// the index of the rate in allFrameRates (2 is 25, 4 is 29.97df).
FrameRate rateOf(const benchmark::State& state) {
  return allFrameRates()[static_cast<std::size_t>(state.range(0))];
}

void framesToTextAtRate(benchmark::State& state) {
  const FrameRate rate = rateOf(state);
  const int32_t limit = firstOutOfRange(rate);
  char out[kTimeCodeLength + 1];
  int32_t frames = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(writeTimeCode(frames, out, rate));
    benchmark::ClobberMemory();
    frames = (frames + 7919) % limit;
  }
  state.SetLabel(std::string(rate.name()));
}
BENCHMARK(framesToTextAtRate)->Arg(2)->Arg(4);

void textToFramesAtRate(benchmark::State& state) {
  const FrameRate rate = rateOf(state);
  // Texts spread over the day, made once.
  std::vector<std::string> texts;
  for (int32_t frames = 0; frames < firstOutOfRange(rate); frames += 7919)
    texts.push_back(*framesToTimeCode(frames, rate));
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(readTimeCode(texts[next], rate));
    next = next + 1 == texts.size() ? 0 : next + 1;
  }
  state.SetLabel(std::string(rate.name()));
}
BENCHMARK(textToFramesAtRate)->Arg(2)->Arg(4);

}  // namespace

BENCHMARK_MAIN();
