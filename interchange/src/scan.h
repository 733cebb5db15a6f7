#pragma once
// Searches through text for one byte or one of a few, sixteen bytes at a step where the
// processor has SSE2 (every x86-64 one), a byte at a time elsewhere. The files of a full
// list are tens of megabytes, and looking at each byte alone is most of reading them.
// MARNOCK_SCALAR_SCANS builds the byte-at-a-time path on SSE2 processors too, so that its
// tests run there (marnock_interchange_scalar).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__) && !defined(MARNOCK_SCALAR_SCANS)
#define MARNOCK_SSE2_SCANS 1
#include <emmintrin.h>
#else
#define MARNOCK_SSE2_SCANS 0
#endif

namespace marnock::interchange::scan {

/// The first position from pos on where p[0, n) holds one of the bytes cs; n when none does.
template <char... cs>
inline std::size_t findAny(const char* p, std::size_t pos, std::size_t n) {
#if MARNOCK_SSE2_SCANS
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

/// The first position from pos on where needle (two bytes or more) begins in p[0, n); n
/// when nowhere. Sixteen places are tried at once by their first and last bytes, and
/// only those where both match are compared in full.
inline std::size_t find(const char* p, std::size_t pos, std::size_t n, std::string_view needle) {
  const std::size_t m = needle.size();
  if (m > n) return n;
#if MARNOCK_SSE2_SCANS
  if (m >= 2) {
    const __m128i first = _mm_set1_epi8(needle[0]);
    const __m128i last = _mm_set1_epi8(needle[m - 1]);
    // Thirty-two places a step while there is room: the usual search runs over megabytes
    // without a match, and one test of the two halves' hits costs less than two.
    auto hitsAt = [&](std::size_t at) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at + m - 1));
      return static_cast<unsigned>(
          _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
    };
    while (pos + m - 1 + 32 <= n) {
      std::uint32_t mask = hitsAt(pos) | (hitsAt(pos + 16) << 16);
      while (mask != 0) {
        const std::size_t at = pos + static_cast<std::size_t>(__builtin_ctz(mask));
        if (std::memcmp(p + at + 1, needle.data() + 1, m - 2) == 0) return at;
        mask &= mask - 1;
      }
      pos += 32;
    }
    while (pos + m - 1 + 16 <= n) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + pos));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + pos + m - 1));
      unsigned mask = static_cast<unsigned>(
          _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
      while (mask != 0) {
        const std::size_t at = pos + static_cast<std::size_t>(__builtin_ctz(mask));
        if (std::memcmp(p + at + 1, needle.data() + 1, m - 2) == 0) return at;
        mask &= mask - 1;
      }
      pos += 16;
    }
  }
#endif
  const std::size_t at = std::string_view(p, n).find(needle, pos);
  return at == std::string_view::npos ? n : at;
}

/// Whether p[0, n) holds no control character (below 0x20) and none of the bytes cs.
template <char... cs>
inline bool noControlNorAny(const char* p, std::size_t n) {
  std::size_t pos = 0;
#if MARNOCK_SSE2_SCANS
  const __m128i highestControl = _mm_set1_epi8(0x1F);
  for (; pos + 16 <= n; pos += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + pos));
    // A byte is a control character when the smaller of it and 0x1F is itself.
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(chunk, highestControl), chunk);
    const __m128i hits = (control | ... | _mm_cmpeq_epi8(chunk, _mm_set1_epi8(cs)));
    if (_mm_movemask_epi8(hits) != 0) return false;
  }
#endif
  for (; pos < n; ++pos) {
    const char c = p[pos];
    if (static_cast<unsigned char>(c) < 0x20 || ((c == cs) || ...)) return false;
  }
  return true;
}

/// From i, a character's start, over the bytes that hold only ASCII and, sixteen at a step
/// with SSE2, well-formed two-byte characters (Latin, Greek, Cyrillic): each byte with its
/// top bit set is a lead (C2..DF) followed by a continuation (80..BF), or that continuation.
/// Returns the start of a character at or before the first byte that is not so; the caller
/// checks the bytes from there.
inline std::size_t skipAsciiAndTwoByte(const unsigned char* p, std::size_t i, std::size_t n) {
#if MARNOCK_SSE2_SCANS
  const __m128i continuationEnd = _mm_set1_epi8(static_cast<char>(0xC0));
  const __m128i leadBefore = _mm_set1_epi8(static_cast<char>(0xC1));
  const __m128i leadEnd = _mm_set1_epi8(static_cast<char>(0xE0));
  unsigned carry = 0;  // 1 when the last block ended in a lead
  while (i + 16 <= n) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const auto high = static_cast<unsigned>(_mm_movemask_epi8(v));
    // As signed bytes: continuations are -128..-65, leads -62..-33.
    const auto continuation =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(v, continuationEnd)));
    const auto lead = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_and_si128(_mm_cmpgt_epi8(v, leadBefore), _mm_cmplt_epi8(v, leadEnd))));
    if ((lead | continuation) != high || (((lead << 1) | carry) & 0xFFFFu) != continuation) break;
    carry = lead >> 15;
    i += 16;
  }
  return i - carry;
#else
  // A byte at a time while they are ASCII.
  while (i < n && p[i] < 0x80) ++i;
  return i;
#endif
}

/// Whether p[0, n) holds none of the bytes cs.
template <char... cs>
inline bool noneOf(const char* p, std::size_t n) {
  return findAny<cs...>(p, 0, n) == n;
}

}  // namespace marnock::interchange::scan
