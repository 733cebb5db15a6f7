#pragma once
// The frame on the tape at a moment, from the last LTC word and the time since.

#include <chrono>
#include <cstdint>
#include <optional>

#include "ltc/decoder.h"

namespace marnock::ltc {

using Clock = std::chrono::steady_clock;

/// The last word together with the moment its last sample reached the input
/// (the moment it was read, less the samples read after it and the input's
/// latency).
struct FrameAnchor {
  DecodedFrame frame;
  Clock::time_point endedAt;
};

/// When the last sample read (position readEnd, exclusive) reached the input:
/// readAt, the moment the read returned, less latency.
FrameAnchor anchorFrame(const DecodedFrame& frame, int64_t readEnd, int sampleRate,
                        Clock::time_point readAt, std::chrono::microseconds latency);

/// The frame on the tape at now, in frames since 00:00:00:00 at the word's rate:
/// the frame after the anchor's word (before it, while reversed) advanced by
/// the time since its end at the rate's frames a second (30000/1001 at 29.97df) and
/// its play speed. A drop-frame count runs on through the labels it skips. Nothing
/// when the word ended more than kNoTimeCodeSeconds before now. Wraps within one day.
std::optional<int32_t> frameAt(const FrameAnchor& anchor, Clock::time_point now);

}  // namespace marnock::ltc
