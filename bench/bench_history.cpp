// Undo and redo at a full list, and the journal's append of one change at a full list.

#include <benchmark/benchmark.h>
#include <document/history.h>
#include <document/journal.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "documentstate.h"

using marnock::support::markModified;
using marnock::support::nameDocument;

namespace {

using namespace marnock;

ClipRecord clip(int i) {
  return ClipRecord("001", std::string("clip").append(std::to_string(i)), i * 10, i * 10 + 50,
                    i % 3 == 0 ? "комментарий к клипу" : "");
}

ClipList listOf(int clips) {
  ClipList list;
  for (int i = 0; i < clips; ++i) list.append(clip(i));
  return list;
}

enum class Kind { AddAtEnd, DeleteFirst, Update, Sort };

// One iteration: an undo and a redo of one change of a list of 32,767 clips.
template <Kind kind>
void undoRedo(benchmark::State& state) {
  Document document;
  History history(document);
  document.apply(Change::listReplaced(listOf(kind == Kind::AddAtEnd ? kMaxClips - 1 : kMaxClips)));
  switch (kind) {
    case Kind::AddAtEnd:
      document.apply(Change::rowsAdded(kMaxClips - 1, {clip(-1)}));
      break;
    case Kind::DeleteFirst:
      document.apply(Change::rowsRemoved(0));
      break;
    case Kind::Update:
      document.apply(Change::rowReplaced(kMaxClips / 2, clip(-1)));
      break;
    case Kind::Sort: {
      std::vector<int> order;
      for (int i = kMaxClips - 1; i >= 0; --i) order.push_back(i);
      document.apply(Change::listReordered(order));
      break;
    }
  }
  markModified(document, true);
  for (auto _ : state) {
    history.undo();
    history.redo();
  }
  benchmark::DoNotOptimize(document.list().clipCount());
}
BENCHMARK(undoRedo<Kind::AddAtEnd>)
    ->Name("UndoRedo/AddedLastClip/32767")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(undoRedo<Kind::DeleteFirst>)
    ->Name("UndoRedo/DeletedFirstClip/32767")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(undoRedo<Kind::Update>)
    ->Name("UndoRedo/UpdatedClip/32767")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(undoRedo<Kind::Sort>)->Name("UndoRedo/Sort/32767")->Unit(benchmark::kMicrosecond);

// The folder of the journal: MARNOCK_BENCH_DIR, or the temporary folder. Run it on the
// disk the program's data folder lies on to see the flush as users will.
std::string benchFolder() {
  const char* dir = std::getenv("MARNOCK_BENCH_DIR");
  std::string base = dir != nullptr ? dir : std::filesystem::temp_directory_path().string();
  base += "/marnock-bench-XXXXXX";
  if (::mkdtemp(base.data()) == nullptr) return {};
  return base;
}

// One iteration: a clip updated in a list of 32,767 clips, appended and flushed.
void journalAppend(benchmark::State& state) {
  const std::string folder = benchFolder();
  {
    Document document;
    document.apply(Change::listReplaced(listOf(kMaxClips)));
    markModified(document, true);
    Journal journal(document);
    if (journal.start(folder) != JournalStatus::Ok) {
      state.SkipWithError("journal not started");
      return;
    }
    int i = 0;
    for (auto _ : state) {
      document.apply(Change::rowReplaced(i % kMaxClips, clip(i)));
      ++i;
    }
    if (journal.status() != JournalStatus::Ok) state.SkipWithError("journal write failed");
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(journalAppend)->Name("JournalAppend/UpdatedClip/32767")->Unit(benchmark::kMicrosecond);

// One iteration: the first change after a save at 32,767 clips, which writes the whole
// document as the journal's first record, then the save that removes it.
void journalBegin(benchmark::State& state) {
  const std::string folder = benchFolder();
  {
    Document document;
    document.apply(Change::listReplaced(listOf(kMaxClips)));
    Journal journal(document);
    if (journal.start(folder) != JournalStatus::Ok) {
      state.SkipWithError("journal not started");
      return;
    }
    for (auto _ : state) {
      markModified(document, true);
      markModified(document, false);
    }
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(journalBegin)
    ->Name("JournalBegin/FirstChangeAfterSave/32767")
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
