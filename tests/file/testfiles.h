#pragma once
// Scratch folders and raw bytes for the file tests.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace marnock::testing {

/// The file system's path for a UTF-8 path, the form the libraries take (on Windows
/// a plain string would be read in the system's code page).
inline std::filesystem::path fsPath(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

/// A path as UTF-8.
inline std::string utf8Path(const std::filesystem::path& path) {
  const std::u8string u8 = path.u8string();
  return std::string(u8.begin(), u8.end());
}

/// A fresh folder under the system's temporary folder (or, with ShortestPath, on
/// Windows at the root of that folder's drive, so that a test of the longest
/// paths does not depend on how deep the temporary folder lies), removed with
/// its contents at the end of the test.
class TempDir {
 public:
  enum Place { UnderTemp, ShortestPath };
  explicit TempDir(Place place = UnderTemp) {
#ifdef _WIN32
    std::random_device random;
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    const std::filesystem::path parent = place == ShortestPath ? temp.root_path() : temp;
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      const std::filesystem::path candidate = parent / ("marnock-file-" + std::to_string(random()));
      std::error_code ec;
      if (std::filesystem::create_directory(candidate, ec)) path_ = utf8Path(candidate);
    }
#else
    // Any folder is short enough here: the system's paths reach far beyond 259.
    (void)place;
    std::string tmpl = (std::filesystem::temp_directory_path() / "marnock-file-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) != nullptr) path_ = tmpl;
#endif
  }
  ~TempDir() {
    std::error_code ec;
    // Undo any permissions a test took away, so the folder can be removed.
    for (auto it = std::filesystem::recursive_directory_iterator(fsPath(path_), ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
    std::filesystem::permissions(fsPath(path_), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(fsPath(path_), ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }
  /// Names of the entries of the folder (hidden ones included).
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(fsPath(path_)))
      names.push_back(utf8Path(e.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string path_;
};

inline void writeBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(fsPath(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readBytes(const std::string& path) {
  std::ifstream in(fsPath(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// The lines, each followed by CR LF.
inline std::string crlfLines(std::initializer_list<std::string_view> lines) {
  std::string s;
  for (std::string_view l : lines) s.append(l).append("\r\n");
  return s;
}

}  // namespace marnock::testing
