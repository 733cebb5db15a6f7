// Replay of a crash journal at start-up: a full list with a thousand changes after it, and
// a hostile journal of 1.5 GB or of 511 MB (a whole first record, then a record claiming
// 200 MB and nothing but zeros up to the end) planted in the data folder.
//
// Peak memory of one replay: run a single benchmark under /usr/bin/time -v, e.g.
//   /usr/bin/time -v build/bench/bench_journal --benchmark_filter=Hostile

#include <benchmark/benchmark.h>
#include <document/journal.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "documentstate.h"
#include "fulllist.h"

using marnock::support::markModified;
using marnock::support::nameDocument;

namespace {

using namespace marnock;

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

/// The journal a program leaves after it opened a full list and changed clips of it, copied
/// to folder/name.
std::string fullJournal(const std::string& folder, int changes) {
  Document document;
  document.apply(Change::listReplaced(bench::theList()));
  markModified(document, true);
  Journal journal(document);
  if (journal.start(folder) != JournalStatus::Ok) return {};
  for (int i = 0; i < changes; ++i) {
    const ClipRecord& was = document.list()[i];
    document.apply(Change::rowReplaced(
        i, ClipRecord(was.reel(), was.name(), was.inPoint(), was.outPoint(), "правка")));
  }
  const std::string copy = folder + "/full.bin";
  std::ofstream(copy, std::ios::binary | std::ios::trunc) << readBytes(journal.path());
  return copy;
}

/// A small whole journal, then the header of a record of 200 MB, then zeros (a hole) up to
/// size bytes.
std::string hostileJournal(const std::string& folder, std::uintmax_t size) {
  Document document;
  document.apply(Change::rowsAdded(0, {ClipRecord("001", "v001", 0, 50, "")}));
  markModified(document, true);
  Journal journal(document);
  if (journal.start(folder) != JournalStatus::Ok) return {};
  std::string bytes = readBytes(journal.path());
  const std::uint32_t claimed = 200u << 20;
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((claimed >> (8 * i)) & 0xFFu));
  bytes.append(4, '\x5A');
  const std::string path = folder + "/hostile.bin";
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  std::filesystem::resize_file(path, size);
  return path;
}

void replayFull(benchmark::State& state) {
  const std::string folder = bench::scratchFolder();
  const std::string path = fullJournal(folder, static_cast<int>(state.range(0)));
  if (path.empty()) {
    state.SkipWithError("journal not written");
    return;
  }
  for (auto _ : state) {
    auto replayed = replayJournal(path);
    benchmark::DoNotOptimize(&replayed);
  }
  state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / (1 << 20);
  std::filesystem::remove_all(folder);
}
BENCHMARK(replayFull)
    ->Name("JournalReplay/FullList/Changes")
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);

void replayHostile(benchmark::State& state) {
  const std::string folder = bench::scratchFolder();
  const std::string path = hostileJournal(folder, std::uintmax_t(state.range(0)) << 20);
  if (path.empty()) {
    state.SkipWithError("journal not written");
    return;
  }
  for (auto _ : state) {
    auto replayed = replayJournal(path);
    benchmark::DoNotOptimize(&replayed);
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(replayHostile)
    ->Name("JournalReplay/Hostile/MB")
    ->Arg(1536)  // beyond the largest journal replayed
    ->Arg(511)   // just within it
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
