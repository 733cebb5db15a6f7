#pragma once
// The list the file benchmarks work on: 32,767 clips with Cyrillic reels and
// comments (about 4 MB as a file), and a scratch folder to write it in.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "batchlist/cliplist.h"

namespace marnock::bench {

inline ClipList fullList() {
  ClipList list;
  for (int i = 0; i < kMaxClips; ++i) {
    // Built by append: GCC 12 at -O3 warns falsely about literal + string.
    std::string reel, name, comment;
    reel.append("Катушка ").append(std::to_string(i % 40));
    name.append("v").append(std::to_string(100000 + i));
    comment.append("Интервью с режиссёром, дубль ")
        .append(std::to_string(i % 9 + 1))
        .append(", план общий");
    ClipRecord c(std::move(reel), std::move(name), i * 50, i * 50 + 25 + i % 500,
                 std::move(comment));
    list.append(std::move(c));
  }
  return list;
}

inline const ClipList& theList() {
  static const ClipList list = fullList();
  return list;
}

/// A fresh folder under base (the system's temporary folder when empty).
inline std::string scratchFolderIn(std::string base) {
  if (base.empty()) base = std::filesystem::temp_directory_path().string();
  std::string tmpl = base + "/marnock-bench-XXXXXX";
  if (::mkdtemp(tmpl.data()) == nullptr) return base;
  return tmpl;
}

/// A scratch folder in memory (/dev/shm) where there is one, so the file system
/// does not hide the program's own speed; under MARNOCK_BENCH_FOLDER when that is set (a
/// folder on the disk the user's lists are on, to see what the disk adds).
inline std::string scratchFolder() {
  if (const char* chosen = std::getenv("MARNOCK_BENCH_FOLDER"); chosen != nullptr && *chosen)
    return scratchFolderIn(chosen);
  return scratchFolderIn(std::filesystem::is_directory("/dev/shm") ? std::string("/dev/shm")
                                                                   : std::string());
}

}  // namespace marnock::bench
