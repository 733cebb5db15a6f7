#include "file/cp1251.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

namespace marnock {
namespace {

// Code points of the bytes 0x80 to 0xFF. The code page leaves 0x98 unassigned;
// it maps to U+0098 so that every byte of a file survives a read and a write.
constexpr std::array<char16_t, 128> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // 0xB8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // 0xC0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // 0xC8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // 0xD0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // 0xD8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // 0xE0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // 0xE8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // 0xF0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // 0xF8
};

// The UTF-8 form of every byte, so decoding is one lookup and a copy per byte.
struct Utf8Bytes {
  uint8_t length = 0;
  std::array<char, 3> bytes{};
};

constexpr Utf8Bytes utf8Of(char32_t cp) {
  Utf8Bytes u;
  if (cp < 0x80) {
    u.length = 1;
    u.bytes[0] = static_cast<char>(cp);
  } else if (cp < 0x800) {
    u.length = 2;
    u.bytes[0] = static_cast<char>(0xC0 | (cp >> 6));
    u.bytes[1] = static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    u.length = 3;
    u.bytes[0] = static_cast<char>(0xE0 | (cp >> 12));
    u.bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    u.bytes[2] = static_cast<char>(0x80 | (cp & 0x3F));
  }
  return u;
}

constexpr std::array<Utf8Bytes, 256> kDecode = [] {
  std::array<Utf8Bytes, 256> table{};
  for (unsigned b = 0; b < 128; ++b) table[b] = utf8Of(b);
  for (unsigned b = 0; b < 128; ++b) table[128 + b] = utf8Of(kHigh[b]);
  return table;
}();

// The UTF-8 bytes of every byte in the low three bytes of a word, and their
// count in the top one: stored as it stands on a little-endian machine, the word
// puts the UTF-8 bytes in order.
constexpr std::array<uint32_t, 256> kPacked = [] {
  std::array<uint32_t, 256> table{};
  for (unsigned b = 0; b < 256; ++b) {
    const Utf8Bytes& u = kDecode[b];
    table[b] = uint32_t{u.length} << 24 | uint32_t{static_cast<uint8_t>(u.bytes[2])} << 16 |
               uint32_t{static_cast<uint8_t>(u.bytes[1])} << 8 | static_cast<uint8_t>(u.bytes[0]);
  }
  return table;
}();

// Code point -> byte for 0x80..0xBF, whose characters are scattered; sorted by
// code point for a binary search. 0xC0..0xFF are the contiguous U+0410..U+044F.
using Pair = std::pair<char16_t, uint8_t>;
constexpr std::array<Pair, 64> kScattered = [] {
  std::array<Pair, 64> table{};
  for (unsigned i = 0; i < 64; ++i) table[i] = {kHigh[i], static_cast<uint8_t>(0x80 + i)};
  std::sort(table.begin(), table.end());
  return table;
}();

constexpr char32_t kCyrillicA = 0x0410;
constexpr char32_t kCyrillicYa = 0x044F;

// The byte of each code point U+0400..U+047F (0: none), for the two-byte UTF-8
// sequences D0 80..D1 BF.
constexpr std::array<uint8_t, 128> kCyrillicBlock = [] {
  std::array<uint8_t, 128> table{};
  for (unsigned i = 0; i < 128; ++i) {
    const char32_t cp = 0x0400 + i;
    if (cp >= kCyrillicA && cp <= kCyrillicYa)
      table[i] = static_cast<uint8_t>(cp - kCyrillicA + 0xC0);
    for (unsigned b = 0; b < 64; ++b)
      if (kHigh[b] == cp) table[i] = static_cast<uint8_t>(0x80 + b);
  }
  return table;
}();

/// The byte of a code point, -1 when the code page has none.
int byteOf(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  if (cp >= kCyrillicA && cp <= kCyrillicYa) return static_cast<int>(cp - kCyrillicA + 0xC0);
  if (cp > 0xFFFF) return -1;
  auto it = std::lower_bound(kScattered.begin(), kScattered.end(), cp,
                             [](const Pair& p, char32_t c) { return p.first < c; });
  if (it == kScattered.end() || it->first != cp) return -1;
  return it->second;
}

/// Reads one UTF-8 character at text[i] (non-ASCII lead) as utf8Length finds it; advances
/// i. Returns false where the text is not valid UTF-8.
bool readUtf8(std::string_view text, std::size_t& i, char32_t& cp) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t len = utf8Length(p, i, text.size());
  if (len < 2) return false;
  // The lead's own bits: five of a two-byte lead, four of three, three of four.
  cp = p[i] & (0x7Fu >> len);
  for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (p[i + k] & 0x3Fu);
  i += len;
  return true;
}

/// True when the 8 bytes at p are all ASCII.
inline bool isAscii8(const char* p) {
  uint64_t x = 0;
  std::memcpy(&x, p, 8);
  return (x & 0x8080808080808080ull) == 0;
}

/// True when one of the 8 ASCII bytes at p is a CR or an LF.
inline bool hasLineBreak8(const char* p) {
  uint64_t x = 0;
  std::memcpy(&x, p, 8);
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHighBits = 0x8080808080808080ull;
  const auto hasZero = [](uint64_t v) { return ((v - kOnes) & ~v & kHighBits) != 0; };
  return hasZero(x ^ (kOnes * '\r')) || hasZero(x ^ (kOnes * '\n'));
}

}  // namespace

void appendDecodedCp1251(std::string& out, std::string_view bytes) {
  const auto* src = reinterpret_cast<const uint8_t*>(bytes.data());
  const std::size_t size = bytes.size();
  // Exact size first, so short texts stay in the string's own buffer.
  std::size_t extra = 0;
  for (std::size_t i = 0; i < size; ++i) extra += kDecode[src[i]].length - 1u;
  std::size_t n = out.size();
  const std::size_t total = n + size + extra;
  out.resize(total);
  char* dst = out.data();
  // Without branches on the kind of byte, which in a text that mixes letters and
  // blanks the processor cannot foresee: each byte stores three bytes and moves
  // on by its length, while the three fit.
  std::size_t i = 0;
  for (; i < size && n + 3 <= total; ++i) {
    const Utf8Bytes& u = kDecode[src[i]];
    std::memcpy(dst + n, u.bytes.data(), 3);
    n += u.length;
  }
  for (; i < size; ++i) {
    const Utf8Bytes& u = kDecode[src[i]];
    std::memcpy(dst + n, u.bytes.data(), u.length);
    n += u.length;
  }
}

std::string decodeCp1251(std::string_view bytes) {
  // A line of a batch list is short: one pass into a buffer on the stack, large
  // enough for three bytes each and the four the last one stores, then one copy.
  constexpr std::size_t kShort = 256;
  if (bytes.size() > kShort) {
    std::string out;
    appendDecodedCp1251(out, bytes);
    return out;
  }
  std::array<char, kShort * 3 + 4> buffer;
  std::size_t n = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (const char ch : bytes) {
      // Each byte stores four (its UTF-8 bytes, then its length, which the next
      // byte overwrites) and moves on by its length.
      const uint32_t packed = kPacked[static_cast<uint8_t>(ch)];
      std::memcpy(buffer.data() + n, &packed, 4);
      n += packed >> 24;
    }
  } else {
    for (const char ch : bytes) {
      const Utf8Bytes& u = kDecode[static_cast<uint8_t>(ch)];
      std::memcpy(buffer.data() + n, u.bytes.data(), 3);
      n += u.length;
    }
  }
  return std::string(buffer.data(), n);
}

char* encodeCp1251Into(char* dst, std::string_view utf8, bool refuseLineBreaks,
                       Cp1251Fault* fault) noexcept {
  const char* src = utf8.data();
  const std::size_t size = utf8.size();
  std::size_t i = 0;
  while (i < size) {
    const auto c = static_cast<uint8_t>(src[i]);
    if (c < 0x80) {
      // Runs of ASCII, the bulk of names and reels, eight bytes at a time.
      if (i + 8 <= size && isAscii8(src + i) && !(refuseLineBreaks && hasLineBreak8(src + i))) {
        std::memcpy(dst, src + i, 8);
        dst += 8;
        i += 8;
        continue;
      }
      if (refuseLineBreaks && (c == '\r' || c == '\n')) {
        if (fault) *fault = Cp1251Fault{i, c, false};
        return nullptr;
      }
      *dst++ = static_cast<char>(c);
      ++i;
      continue;
    }
    // Fast path for U+0400..U+047F (D0 and D1 leads), the Cyrillic letters that
    // make the bulk of any non-ASCII text here, taken pair after pair.
    bool took = false;
    while (i + 1 < size && (static_cast<uint8_t>(src[i]) & 0xFE) == 0xD0) {
      const auto c2 = static_cast<uint8_t>(src[i + 1]);
      if ((c2 & 0xC0) != 0x80) break;
      const uint8_t b = kCyrillicBlock[((static_cast<uint8_t>(src[i]) & 1u) << 6) | (c2 & 0x3Fu)];
      if (b == 0) break;
      *dst++ = static_cast<char>(b);
      i += 2;
      took = true;
    }
    if (took) continue;
    const std::size_t at = i;
    char32_t cp = 0;
    if (!readUtf8(utf8, i, cp)) {
      if (fault) *fault = Cp1251Fault{at, 0, true};
      return nullptr;
    }
    const int b = byteOf(cp);
    if (b < 0) {
      if (fault) *fault = Cp1251Fault{at, cp, false};
      return nullptr;
    }
    *dst++ = static_cast<char>(b);
  }
  return dst;
}

bool appendCp1251(std::string& out, std::string_view utf8, Cp1251Fault* fault) {
  const std::size_t start = out.size();
  out.resize(start + utf8.size());  // never more bytes than the UTF-8 text
  char* end = encodeCp1251Into(out.data() + start, utf8, false, fault);
  if (!end) {
    out.resize(start);
    return false;
  }
  out.resize(static_cast<std::size_t>(end - out.data()));
  return true;
}

std::optional<std::string> encodeCp1251(std::string_view utf8) {
  std::string out;
  if (!appendCp1251(out, utf8)) return std::nullopt;
  return out;
}

bool fitsCp1251(char32_t codePoint) { return byteOf(codePoint) >= 0; }

bool fitsCp1251(std::string_view utf8) {
  std::size_t i = 0;
  while (i < utf8.size()) {
    if (static_cast<uint8_t>(utf8[i]) < 0x80) {
      ++i;
      continue;
    }
    char32_t cp = 0;
    if (!readUtf8(utf8, i, cp) || byteOf(cp) < 0) return false;
  }
  return true;
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace marnock
