#include <core/systemtone.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace marnock {

namespace {

/// Samples of a length in milliseconds at sampleRate, rounded to the nearest sample.
size_t samplesOf(int lengthMs, int sampleRate) {
  if (lengthMs <= 0 || sampleRate <= 0) return 0;
  return static_cast<size_t>((static_cast<int64_t>(lengthMs) * sampleRate + 500) / 1000);
}

// Loud enough to be heard, with head room below full scale.
constexpr double kAmplitude = 0.5 * 32767.0;
constexpr double kFadeSeconds = 0.002;

}  // namespace

std::vector<int16_t> synthesizeTones(std::span<const Tone> tones, int sampleRate) {
  size_t total = 0;
  for (const Tone& tone : tones) total += samplesOf(tone.lengthMs, sampleRate);
  std::vector<int16_t> samples;
  samples.reserve(total);
  for (const Tone& tone : tones) {
    const size_t n = samplesOf(tone.lengthMs, sampleRate);
    // A frequency the rate cannot carry sounds as silence of the same length rather than as
    // an alias.
    if (tone.frequency <= 0 || 2 * static_cast<int64_t>(tone.frequency) >= sampleRate) {
      samples.insert(samples.end(), n, 0);
      continue;
    }
    const size_t fade = std::min(static_cast<size_t>(kFadeSeconds * sampleRate + 0.5), n / 2);
    const double step = 2.0 * std::numbers::pi * tone.frequency / sampleRate;
    for (size_t i = 0; i < n; ++i) {
      double gain = 1.0;
      if (fade > 0) {
        if (i < fade)
          gain = static_cast<double>(i) / static_cast<double>(fade);
        else if (i >= n - fade)
          gain = static_cast<double>(n - 1 - i) / static_cast<double>(fade);
      }
      const double value = kAmplitude * gain * std::sin(step * static_cast<double>(i));
      samples.push_back(static_cast<int16_t>(std::lround(value)));
    }
  }
  return samples;
}

}  // namespace marnock
