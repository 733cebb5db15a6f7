#pragma once
// Time code as the 9-pin protocol carries it: four BCD bytes, frames first, with the
// drop-frame and colour-frame flags in the frames byte.

#include <core/framerate.h>

#include <array>
#include <cstdint>
#include <optional>

namespace marnock::deck {

/// Frames byte bit 6: the time code drops labels.
inline constexpr uint8_t kDropFrameFlag = 0x40;
/// Frames byte bit 7: colour framing is on.
inline constexpr uint8_t kColourFrameFlag = 0x80;

/// The frames of one day of time code at the rate (24:00:00:00): 2,160,000 at 25.
int32_t framesPerDay(FrameRate rate) noexcept;

/// The four bytes of frames 0 .. framesPerDay(rate) - 1 at the rate: frames (units in bits
/// 0-3, tens in bits 4-5, the drop-frame flag set at a drop-frame rate, the colour-frame flag
/// when asked), seconds, minutes and hours (units in bits 0-3, tens above). At drop-frame the
/// label of the count. Nothing outside that range.
std::optional<std::array<uint8_t, 4>> encodeBcdTime(int32_t frames, FrameRate rate,
                                                    bool colourFrame = false);

/// A time read from four BCD bytes.
struct BcdTime {
  int32_t frames = 0;        ///< frames since 00:00:00:00 at the rate read with
  bool dropFrame = false;    ///< the flag as the deck sent it
  bool colourFrame = false;  ///< the flag as the deck sent it

  friend constexpr bool operator==(const BcdTime&, const BcdTime&) noexcept = default;
};

/// The frame count of four BCD bytes at the rate; the bits above each field's tens (the
/// flags, the field and binary group bits) are set aside. Nothing when a digit is above 9,
/// hours are 24 or more, minutes or seconds 60 or more, frames the timebase or more, or at
/// drop-frame a label the rate skips.
std::optional<BcdTime> decodeBcdTime(const std::array<uint8_t, 4>& bytes, FrameRate rate) noexcept;

}  // namespace marnock::deck
