#pragma once
// UTF-8 paths as the wide strings the Windows file functions take.

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>

namespace marnock::detail {

/// The UTF-16 form of a UTF-8 text; ok is false (and the result empty) when the
/// text is not valid UTF-8.
inline std::wstring widen(const std::string& utf8, bool& ok) {
  ok = true;
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                    static_cast<int>(utf8.size()), nullptr, 0);
  if (n <= 0) {
    ok = false;
    return {};
  }
  std::wstring w(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                      w.data(), n);
  return w;
}

}  // namespace marnock::detail
#endif
