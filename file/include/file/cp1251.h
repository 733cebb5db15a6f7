#pragma once
// Windows-1251, the Cyrillic 8-bit code page of batch list files.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace marnock {

/// The length (1 to 4) of the valid UTF-8 character that begins at p[i], i < n, of the
/// bytes p[0, n); 0 when the bytes there are no valid UTF-8: a byte that cannot begin a
/// character, a sequence cut off or overlong, a surrogate or beyond U+10FFFF. The one rule
/// of valid UTF-8 that every reader and writer of text here follows.
inline std::size_t utf8Length(const unsigned char* p, std::size_t i, std::size_t n) noexcept {
  const unsigned c = p[i];
  if (c < 0x80) return 1;
  // The usual two-byte character (Cyrillic among them), checked on its own.
  if (c >= 0xC2 && c <= 0xDF) return i + 1 < n && (p[i + 1] & 0xC0) == 0x80 ? 2 : 0;
  std::size_t len = 0;
  unsigned lo = 0x80, hi = 0xBF;
  if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    if (c == 0xE0) lo = 0xA0;  // overlong below
    if (c == 0xED) hi = 0x9F;  // surrogates above
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    if (c == 0xF0) lo = 0x90;  // overlong below
    if (c == 0xF4) hi = 0x8F;  // beyond U+10FFFF above
  } else {
    return 0;
  }
  if (n - i < len) return 0;
  if (p[i + 1] < lo || p[i + 1] > hi) return 0;
  for (std::size_t k = 2; k < len; ++k)
    if (p[i + k] < 0x80 || p[i + k] > 0xBF) return 0;
  return len;
}

/// Decodes Windows-1251 bytes into UTF-8. Every byte has a character (0x98, the
/// one unassigned byte, maps to U+0098), so decoding never fails.
std::string decodeCp1251(std::string_view bytes);

/// Appends the UTF-8 text of Windows-1251 bytes to out (1 to 3 UTF-8 bytes per byte).
void appendDecodedCp1251(std::string& out, std::string_view bytes);

/// Appends code point cp (0 ... 0x10FFFF) to out in UTF-8, one to four bytes.
void appendUtf8(std::string& out, char32_t cp);

/// Encodes UTF-8 text into Windows-1251 bytes; nothing when the text holds a
/// character the code page cannot hold or is not valid UTF-8.
std::optional<std::string> encodeCp1251(std::string_view utf8);

/// Where and why a UTF-8 text could not be encoded.
struct Cp1251Fault {
  /// Byte offset in the UTF-8 text of the offending character or sequence.
  std::size_t offset = 0;
  /// The character that has no byte; meaningful only when !invalidUtf8.
  char32_t codePoint = 0;
  /// The text is not valid UTF-8 at offset (bad, overlong or cut-off sequence,
  /// surrogate, or beyond U+10FFFF).
  bool invalidUtf8 = false;
};

/// Appends the Windows-1251 bytes of the UTF-8 text to out. On failure returns
/// false, leaves out as it was and, when fault is given, says where and why.
bool appendCp1251(std::string& out, std::string_view utf8, Cp1251Fault* fault = nullptr);

/// Writes the Windows-1251 bytes of the UTF-8 text at dst, which must have room for
/// utf8.size() bytes (never more are written), and returns the end of what it
/// wrote. On failure returns nullptr and, when fault is given, says where and why;
/// with refuseLineBreaks a CR or LF fails too (codePoint is the break, invalidUtf8
/// false), for a text that must stay on one line.
char* encodeCp1251Into(char* dst, std::string_view utf8, bool refuseLineBreaks,
                       Cp1251Fault* fault = nullptr) noexcept;

/// True when every character of the UTF-8 text exists in Windows-1251 (and the
/// text is valid UTF-8).
bool fitsCp1251(std::string_view utf8);

/// True when the Unicode code point exists in Windows-1251.
bool fitsCp1251(char32_t codePoint);

}  // namespace marnock
