#include "deck/bcdtime.h"

#include <core/timecode.h>

namespace marnock::deck {

namespace {

constexpr uint8_t bcd(int32_t value) noexcept {
  return static_cast<uint8_t>(((value / 10) << 4) | (value % 10));
}

/// The value of a BCD byte whose tens use tensBits bits; nothing for a digit above 9.
std::optional<int32_t> fromBcd(uint8_t byte, int tensBits) noexcept {
  const int units = byte & 0x0F;
  const int tens = (byte >> 4) & ((1 << tensBits) - 1);
  if (units > 9) return std::nullopt;
  return tens * 10 + units;
}

}  // namespace

int32_t framesPerDay(FrameRate rate) noexcept { return 24 * framesPerHour(rate); }

std::optional<std::array<uint8_t, 4>> encodeBcdTime(int32_t frames, FrameRate rate,
                                                    bool colourFrame) {
  if (frames < 0 || frames >= framesPerDay(rate)) return std::nullopt;
  char text[16] = {};
  const std::size_t length = writeTimeCode(frames, text, rate);
  const auto fields = readTimeCodeFields(std::string_view(text, length));
  if (!fields) return std::nullopt;
  std::array<uint8_t, 4> out{};
  out[0] = bcd(fields->frames);
  if (rate.dropFrame()) out[0] |= kDropFrameFlag;
  if (colourFrame) out[0] |= kColourFrameFlag;
  out[1] = bcd(fields->seconds);
  out[2] = bcd(fields->minutes);
  out[3] = bcd(fields->hours);
  return out;
}

std::optional<BcdTime> decodeBcdTime(const std::array<uint8_t, 4>& bytes, FrameRate rate) noexcept {
  const auto frames = fromBcd(bytes[0], 2);
  const auto seconds = fromBcd(bytes[1], 3);
  const auto minutes = fromBcd(bytes[2], 3);
  const auto hours = fromBcd(bytes[3], 2);
  if (!frames || !seconds || !minutes || !hours || *hours >= 24) return std::nullopt;
  TimeCodeFields fields;
  fields.hours = *hours;
  fields.minutes = *minutes;
  fields.seconds = *seconds;
  fields.frames = *frames;
  const auto count = framesOf(fields, rate);
  if (!count) return std::nullopt;
  BcdTime time;
  time.frames = *count;
  time.dropFrame = (bytes[0] & kDropFrameFlag) != 0;
  time.colourFrame = (bytes[0] & kColourFrameFlag) != 0;
  return time;
}

}  // namespace marnock::deck
