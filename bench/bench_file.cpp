// Reading and writing a full batch list: 32,767 clips with Cyrillic comments
// (about 4 MB). Throughput is reported as bytes of the file per second.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "batchlist/cliplist.h"
#include "core/timecode.h"
#include "file/batchlistfile.h"
#include "file/cp1251.h"
#include "fulllist.h"
#include "messages/failuretexts.h"

namespace {

using namespace marnock;
using bench::scratchFolder;
using bench::theList;

void BM_FormatBatchList(benchmark::State& state) {
  const ClipList& list = theList();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::optional<std::string> out = formatBatchList(list);
    bytes = out ? out->size() : 0;
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_FormatBatchList)->Unit(benchmark::kMillisecond);

void BM_WriteBatchListWithFsync(benchmark::State& state) {
  ClipList list = theList();
  const std::string folder = scratchFolder();
  const std::string path = folder + "/full.pbl";
  const std::size_t bytes = formatBatchList(list)->size();
  for (auto _ : state) {
    WriteResult w = writeBatchList(path, list, false);
    if (w.status != WriteStatus::Written) state.SkipWithError(writeFailureText(w.failure).c_str());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.SetLabel(folder);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_WriteBatchListWithFsync)->Unit(benchmark::kMillisecond);

void BM_ReadBatchList(benchmark::State& state) {
  ClipList list = theList();
  const std::string folder = scratchFolder();
  const std::string path = folder + "/full.pbl";
  writeBatchList(path, list, false);
  const auto bytes = std::filesystem::file_size(path);
  for (auto _ : state) {
    ReadResult r = readBatchList(path);
    if (r.list.clipCount() != kMaxClips) state.SkipWithError("read back wrong");
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.SetLabel(folder);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ReadBatchList)->Unit(benchmark::kMillisecond);

void BM_DecodeCp1251(benchmark::State& state) {
  const std::string bytes = *formatBatchList(theList());
  for (auto _ : state) benchmark::DoNotOptimize(decodeCp1251(bytes));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeCp1251)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
