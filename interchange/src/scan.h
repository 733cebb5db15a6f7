#pragma once
// Searches through text for one byte or one of a few, sixteen bytes at a step where the
// processor has SSE2 (every x86-64 one), a byte at a time elsewhere. The files of a full
// list are tens of megabytes, and looking at each byte alone is most of reading them.

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace marnock::interchange::scan {

/// The first position from pos on where p[0, n) holds one of the bytes cs; n when none does.
template <char... cs>
inline std::size_t findAny(const char* p, std::size_t pos, std::size_t n) {
#if defined(__SSE2__)
  while (pos + 16 <= n) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + pos));
    const __m128i hits = (_mm_cmpeq_epi8(chunk, _mm_set1_epi8(cs)) | ...);
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
    if (mask != 0) return pos + static_cast<std::size_t>(__builtin_ctz(mask));
    pos += 16;
  }
#endif
  while (pos < n && !((p[pos] == cs) || ...)) ++pos;
  return pos;
}

/// Whether p[0, n) holds none of the bytes cs.
template <char... cs>
inline bool noneOf(const char* p, std::size_t n) {
  return findAny<cs...>(p, 0, n) == n;
}

}  // namespace marnock::interchange::scan
