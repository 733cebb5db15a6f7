#pragma once
// The lines of a text, for every reader of a file: a batch list and each interchange format.

#include <bit>
#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace marnock {

/// The first CR or LF in p[i, n), or n: sixteen bytes a step with SSE2, else a byte at a time.
inline std::size_t findLineEndWide(const char* p, std::size_t i, std::size_t n) noexcept {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  while (i + 16 <= n) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const auto mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf))));
    if (mask != 0) return i + static_cast<std::size_t>(std::countr_zero(mask));
    i += 16;
  }
#endif
  while (i < n && p[i] != '\r' && p[i] != '\n') ++i;
  return i;
}

/// Splits a text into lines at CR LF, a lone LF and a lone CR; a last line without an
/// end is still a line, and nothing after the last end is.
class LineSplitter {
 public:
  explicit LineSplitter(std::string_view text) noexcept : text_(text) {}

  /// The next line, without its end, and its 1-based number; false after the last.
  bool next(std::string_view& line, int& number) noexcept {
    const std::size_t size = text_.size();
    if (pos_ >= size) return false;
    const char* p = text_.data();
    const std::size_t i = findLineEndWide(p, pos_, size);
    line = text_.substr(pos_, i - pos_);
    std::size_t after = i;
    if (after < size) {
      if (p[after] == '\r' && after + 1 < size && p[after + 1] == '\n') ++after;
      ++after;
    }
    pos_ = after;
    number = ++number_;
    return true;
  }
  bool next(std::string_view& line) noexcept {
    int number = 0;
    return next(line, number);
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  int number_ = 0;
};

}  // namespace marnock
