#pragma once
// Windows-1251, the Cyrillic 8-bit code page of batch list files.

#include <optional>
#include <string>
#include <string_view>

namespace marnock {

/// Decodes Windows-1251 bytes into UTF-8. Every byte has a character (0x98, the
/// one unassigned byte, maps to U+0098), so decoding never fails.
std::string decodeCp1251(std::string_view bytes);

/// Encodes UTF-8 text into Windows-1251 bytes; nothing when the text holds a
/// character the code page cannot hold or is not valid UTF-8.
std::optional<std::string> encodeCp1251(std::string_view utf8);

/// True when every character of the UTF-8 text exists in Windows-1251.
bool fitsCp1251(std::string_view utf8);

/// True when the Unicode code point exists in Windows-1251.
bool fitsCp1251(char32_t codePoint);

}  // namespace marnock
