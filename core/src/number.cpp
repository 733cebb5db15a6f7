#include <core/number.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace marnock {

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }
constexpr int64_t kExponentCap = 1'000'000'000'000LL;
}  // namespace

double readLeadingNumber(std::string_view text) noexcept {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  const size_t start = i;
  size_t intDigits = 0;
  while (i < text.size() && isDigit(text[i])) {
    ++i;
    ++intDigits;
  }
  size_t fracDigits = 0;
  if (i < text.size() && text[i] == '.') {
    size_t j = i + 1;
    while (j < text.size() && isDigit(text[j])) {
      ++j;
      ++fracDigits;
    }
    // A lone "." with no digit on either side is not a number.
    if (intDigits > 0 || fracDigits > 0) i = j;
  }
  if (intDigits == 0 && fracDigits == 0) return 0.0;
  const size_t mantissaEnd = i;
  int64_t exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    const bool negativeExponent = j < text.size() && text[j] == '-';
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    const size_t expStart = j;
    while (j < text.size() && isDigit(text[j])) {
      // Saturates far beyond any double; only its sign and size matter then.
      if (exponent < kExponentCap) exponent = exponent * 10 + (text[j] - '0');
      ++j;
    }
    if (negativeExponent) exponent = -exponent;
    // "1e" or "1e+" stops before the "e".
    if (j > expStart) i = j;
  }

  // from_chars wants a digit before the point; give it one.
  std::string number;
  number.reserve(i - start + 1);
  if (intDigits == 0) number.push_back('0');
  number.append(text.substr(start, i - start));
  double value = 0.0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  (void)end;
  if (error == std::errc::result_out_of_range) {
    // Too large or too small for a double: tell which by the number's decimal
    // magnitude, the place of its first significant digit plus the exponent
    // (0.001e5 and 100e-2 are both large, 1000e-400 is small).
    int64_t place = 0;
    bool significant = false;
    int64_t digitPlace = static_cast<int64_t>(intDigits);
    for (size_t k = start; k < mantissaEnd && !significant; ++k) {
      if (text[k] == '.') continue;
      if (text[k] != '0') {
        place = digitPlace;
        significant = true;
      }
      --digitPlace;
    }
    const bool large = significant && place + exponent > 0;
    value = large ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (error != std::errc{}) {
    value = 0.0;
  }
  return negative ? -value : value;
}

std::optional<int32_t> roundToRange(double value, int32_t lo, int32_t hi) noexcept {
  if (!std::isfinite(value)) return std::nullopt;
  // Reject far-off values before any conversion to an integer.
  if (value < static_cast<double>(lo) - 1.0 || value > static_cast<double>(hi) + 1.0) {
    return std::nullopt;
  }
  const double low = std::floor(value);
  const double fraction = value - low;
  double rounded = low;
  if (fraction > 0.5) {
    rounded = low + 1.0;
  } else if (fraction == 0.5) {
    rounded = std::fmod(low, 2.0) == 0.0 ? low : low + 1.0;
  }
  if (rounded < static_cast<double>(lo) || rounded > static_cast<double>(hi)) return std::nullopt;
  return static_cast<int32_t>(rounded);
}

}  // namespace marnock
