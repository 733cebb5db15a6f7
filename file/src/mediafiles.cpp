#include <file/cp1251.h>
#include <file/mediafiles.h>

#include <filesystem>
#include <new>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

namespace marnock {

namespace {

void putEscaped(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '%':
        out += "%25";
        break;
      case '\t':
        out += "%09";
        break;
      case '\r':
        out += "%0D";
        break;
      case '\n':
        out += "%0A";
        break;
      default:
        out.push_back(c);
    }
  }
}

/// text with %25, %09, %0D and %0A read back; any other '%' stays as it is.
std::string unescaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const std::string_view code = text.substr(i + 1, 2);
      char c = 0;
      if (code == "25") c = '%';
      if (code == "09") c = '\t';
      if (code == "0D" || code == "0d") c = '\r';
      if (code == "0A" || code == "0a") c = '\n';
      if (c != 0) {
        out.push_back(c);
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

bool isUtf8Text(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = utf8Length(p, i, text.size());
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::filesystem::path toPath(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace

std::string mediaFilesPath(const std::string& listPath) { return listPath + ".media"; }

bool hasMediaFiles(const ClipList& list) {
  for (int i = 0; i < list.clipCount(); ++i)
    if (!list[i].mediaFile().empty()) return true;
  return false;
}

std::string formatMediaFiles(const ClipList& list) {
  std::string out;
  for (int i = 0; i < list.clipCount(); ++i) {
    const ClipRecord& clip = list[i];
    if (clip.mediaFile().empty()) continue;
    putEscaped(out, clip.name());
    out.push_back('\t');
    putEscaped(out, clip.mediaFile());
    out.push_back('\n');
  }
  return out;
}

ClipList withMediaFiles(const ClipList& list, std::string_view bytes) {
  try {
    // The rows of each name, in list order, and how many of them lines have taken.
    std::unordered_map<std::string_view, std::pair<std::vector<int>, std::size_t>> rows;
    for (int i = 0; i < list.clipCount(); ++i) rows[list[i].name()].first.push_back(i);
    ClipList result = list;
    std::size_t at = 0;
    while (at < bytes.size()) {
      std::size_t end = bytes.find('\n', at);
      if (end == std::string_view::npos) end = bytes.size();
      std::string_view line = bytes.substr(at, end - at);
      at = end + 1;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      const std::size_t tab = line.find('\t');
      if (tab == std::string_view::npos || tab + 1 == line.size() || !isUtf8Text(line)) continue;
      const std::string name = unescaped(line.substr(0, tab));
      const auto found = rows.find(name);
      if (found == rows.end() || found->second.second == found->second.first.size()) continue;
      const int row = found->second.first[found->second.second++];
      const ClipRecord& clip = result[row];
      result.replace(row, ClipRecord(clip.reel(), clip.name(), clip.inPoint(), clip.outPoint(),
                                     clip.comment(), clip.rate(), unescaped(line.substr(tab + 1))));
    }
    return result;
  } catch (const std::bad_alloc&) {
    return list;
  }
}

ClipList withMediaFilesBeside(const ClipList& list, const std::string& listPath) {
  FileBytes bytes;
  if (readFileBytes(mediaFilesPath(listPath), bytes) != FileReadStatus::Read) return list;
  return withMediaFiles(list, bytes.view());
}

WriteResult writeMediaFiles(const std::string& listPath, const ClipList& list,
                            const ReplaceOptions& options) {
  const std::string path = mediaFilesPath(listPath);
  ReplaceOptions quiet;
  quiet.refuseReadOnlyTarget = options.refuseReadOnlyTarget;
  quiet.allowUnnamedTemporary = options.allowUnnamedTemporary;
  WriteResult result;
  result.failure.path = path;
  std::string bytes;
  try {
    bytes = formatMediaFiles(list);
  } catch (const std::bad_alloc&) {
    result.status = result.failure.status = WriteStatus::CannotWrite;
    result.failure.replace = ReplaceResult{ReplaceStep::Write, SystemFault::Other, 0};
    return result;
  }
  if (bytes.empty()) {
    std::error_code error;
    const std::filesystem::file_status status =
        std::filesystem::symlink_status(toPath(path), error);
    const bool removable =
        !error && (std::filesystem::is_regular_file(status) || std::filesystem::is_symlink(status));
    if (!removable || std::filesystem::remove(toPath(path), error)) {
      result.status = result.failure.status = WriteStatus::Written;
      return result;
    }
    // Left in place, its links would come back with the list: it is emptied instead.
  }
  result.failure.replace = replaceFileContents(path, bytes, quiet);
  result.status = result.failure.status =
      result.failure.replace.ok() ? WriteStatus::Written : WriteStatus::CannotWrite;
  return result;
}

}  // namespace marnock
