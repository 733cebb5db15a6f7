#include <interchange/formats.h>

#include <new>

#include "common.h"

namespace marnock {
namespace interchange {
const ClipFormat& premiereCsv();
const ClipFormat& premiereTab();
const ClipFormat& avidAle();
const ClipFormat& cmxEdl();
const ClipFormat& finalCutXml();
}  // namespace interchange

ExportFileResult ClipFormat::exportFile(const ClipList& list, std::string_view title,
                                        const std::string& path) const {
  ExportResult exported = exportList(list, title);
  ExportFileResult result;
  result.write = writeFileBytes(path, exported.bytes);
  if (result.write.status == WriteStatus::Written) {
    result.warnings = std::move(exported.warnings);
    result.reelMappings = std::move(exported.reelMappings);
  }
  return result;
}

ImportResult ClipFormat::importBytes(std::string_view bytes, FrameRate fallback,
                                     ReadProgress* progress) const {
  try {
    return readBytes(bytes, fallback, progress);
  } catch (const std::bad_alloc&) {
    ImportResult result;
    result.problems.push_back({0, ImportFault::OutOfMemory, {}});
    return result;
  }
}

const std::vector<const ClipFormat*>& clipFormats() {
  static const std::vector<const ClipFormat*> formats = {
      &interchange::premiereCsv(), &interchange::premiereTab(), &interchange::avidAle(),
      &interchange::cmxEdl(), &interchange::finalCutXml()};
  return formats;
}

const ClipFormat* clipFormatById(std::string_view id) {
  for (const ClipFormat* f : clipFormats())
    if (f->id() == id) return f;
  return nullptr;
}

const ClipFormat* clipFormatForPath(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
    return nullptr;
  const std::string_view ext = path.substr(dot + 1);
  for (const ClipFormat* f : clipFormats())
    if (interchange::equalsNoCase(f->extension(), ext)) return f;
  return nullptr;
}

std::string titleOfPath(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = file.rfind('.');
  if (dot != std::string_view::npos && dot > 0) file = file.substr(0, dot);
  return std::string(file);
}

}  // namespace marnock
