#pragma once
// Lenient reading of decimal numbers from text lines and stored settings.

#include <cstdint>
#include <optional>
#include <string_view>

namespace marnock {

/// Reads a decimal number at the start of text: blanks (space, tab) before it
/// skipped, an optional sign, digits, an optional fraction and an optional
/// exponent; reading stops at the first character that cannot continue the
/// number. Text that does not begin with a number reads as 0.
double readLeadingNumber(std::string_view text) noexcept;

/// Rounds to the nearest whole number, a half to the even neighbour, and
/// returns it when it lies from lo to hi; otherwise (also for NaN) nothing.
std::optional<int32_t> roundToRange(double value, int32_t lo, int32_t hi) noexcept;

}  // namespace marnock
