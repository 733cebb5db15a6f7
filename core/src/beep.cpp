#include <core/beep.h>

namespace marnock {

namespace {
constexpr Tone kSeparator{4500, 30};
}

std::vector<Tone> beepPatternTones(BeepPattern pattern) {
  std::vector<Tone> tones;
  if (pattern.count <= 0) return tones;
  const bool separated = pattern.count > 1;
  tones.reserve(static_cast<size_t>(pattern.count) * (separated ? 2 : 1));
  for (int i = 1; i <= pattern.count; ++i) {
    if (separated) tones.push_back(kSeparator);
    tones.push_back(Tone{pattern.base + 500 * i, pattern.length});
  }
  return tones;
}

void Beeper::playBeepPattern(BeepPattern pattern) const {
  if (flags_.soundOn == 0) return;
  const std::vector<Tone> tones = beepPatternTones(pattern);
  if (!tones.empty()) output_.play(tones);
}

}  // namespace marnock
