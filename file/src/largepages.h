#pragma once
// A hint for the few large buffers of reading and writing a list.

#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace marnock::detail {

/// Asks the system to back the 2 MB-aligned part of [p, p + n) with large pages
/// (Linux's transparent huge pages, where they are on "madvise"), before it is
/// first touched: a full list's buffers then take a few page faults instead of
/// thousands. Only a hint: nothing changes where the system has no such pages.
inline void adviseLargePages(void* p, std::size_t n) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kLarge = std::uintptr_t{2} << 20;
  const auto begin = (reinterpret_cast<std::uintptr_t>(p) + kLarge - 1) & ~(kLarge - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(p) + n) & ~(kLarge - 1);
  if (end > begin) (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)p;
  (void)n;
#endif
}

}  // namespace marnock::detail
