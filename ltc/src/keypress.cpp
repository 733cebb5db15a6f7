#include "ltc/keypress.h"

#include <algorithm>
#include <cmath>

namespace marnock::ltc {

FrameAnchor anchorFrame(const DecodedFrame& frame, int64_t readEnd, int sampleRate,
                        Clock::time_point readAt, std::chrono::microseconds latency) {
  // readEnd is one past the last sample read: that sample reached the input a
  // latency before the read returned, and the word's last sample that much earlier.
  const double samplesAfter = static_cast<double>(readEnd - 1 - frame.endSample);
  const auto after = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(samplesAfter / sampleRate));
  return FrameAnchor{frame, readAt - latency - after};
}

std::optional<int32_t> frameAt(const FrameAnchor& anchor, Clock::time_point now) {
  const double elapsed = std::chrono::duration<double>(now - anchor.endedAt).count();
  if (elapsed > kNoTimeCodeSeconds) return std::nullopt;
  // A key pressed a moment before the word's end was timed (clocks of the read
  // and of the key differ by a little) still means the frame that follows it.
  const FrameRate rate = anchor.frame.rate;
  const double perSecond = static_cast<double>(rate.numerator()) / rate.denominator();
  const double frames = std::max(0.0, elapsed) * perSecond * anchor.frame.speed;
  const auto advance = static_cast<int64_t>(std::floor(frames));
  // The word of frame F is heard while F is shown: when it ends, F + 1 begins,
  // or F - 1 while the tape runs backwards.
  const int64_t shown = anchor.frame.reverse
                            ? static_cast<int64_t>(anchor.frame.frames) - 1 - advance
                            : static_cast<int64_t>(anchor.frame.frames) + 1 + advance;
  const int64_t day = framesPerDay(rate);
  const int64_t wrapped = shown % day;
  return static_cast<int32_t>(wrapped < 0 ? wrapped + day : wrapped);
}

}  // namespace marnock::ltc
