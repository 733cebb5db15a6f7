// libFuzzer target: importBytes of one interchange format, named by MARNOCK_FUZZ_FORMAT when
// this file is compiled ("csv", "txt", "ale", "edl", "xml"). Any bytes give a result, never a
// fault; what is imported passes the checks of a typed clip and is exported again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "interchange/formats.h"
#include "messages/failuretexts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const marnock::ClipFormat* const format = marnock::clipFormatById(MARNOCK_FUZZ_FORMAT);
  if (!format) std::abort();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const marnock::ImportResult r = format->importBytes(bytes);
  if (r.problems.size() > marnock::kMaxImportProblems) std::abort();
  const marnock::ClipList& list = r.list;
  if (list.clipCount() < 0 || list.clipCount() > marnock::kMaxClips) std::abort();
  for (int i = 0; i < list.clipCount(); ++i) {
    const marnock::ClipRecord& c = list[i];
    if (c.inPoint() < 0 || c.outPoint() < c.inPoint() || c.outPoint() > 2250000) std::abort();
  }
  for (const marnock::ImportProblem& p : r.problems) (void)marnock::describeImportProblem(p);
  if (!list.empty()) (void)format->exportList(list, "fuzz");
  return 0;
}
