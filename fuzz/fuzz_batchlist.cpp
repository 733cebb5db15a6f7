// libFuzzer target: the batch list reader's byte parser. Any bytes give a result, never a
// fault; a list read and written again reads back the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "file/batchlistfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const marnock::ReadResult r = marnock::readBatchListBytes(bytes);
  if (r.status == marnock::ReadStatus::Read) {
    // What was read and can be written again reads back the same.
    const std::optional<std::string> again = marnock::formatBatchList(r.list);
    if (!again) return 0;
    const marnock::ReadResult back = marnock::readBatchListBytes(*again);
    // A list of no clips is written as one ("[WSTA]" at once), which reads as NoClips.
    const marnock::ReadStatus want =
        r.list.empty() ? marnock::ReadStatus::NoClips : marnock::ReadStatus::Read;
    if (back.status != want || back.list.records() != r.list.records()) std::abort();
  }
  return 0;
}
