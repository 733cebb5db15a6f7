// The main window's own work: start-up with an empty store and with a full list
// named on the command line, one key in a time code box, one commit into a long
// list. Runs on the offscreen platform.

#include <benchmark/benchmark.h>
#include <document/documentcommands.h>
#include <file/batchlistfile.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/settings.h"
#include "qtbenchmain.h"
#include "scriptedprompt.h"
#include "ui/main/form1.h"
#include "ui/main/timecodebox.h"
#include "windowbench.h"

using namespace marnock;

namespace {

ClipRecord clip(int i) {
  // Appended rather than concatenated: GCC 12 at -O3 warns falsely about the
  // literal-plus-string form.
  std::string reel, name, comment;
  reel.assign(1, 'R').append(std::to_string(i % 40));
  name.assign(1, 'c').append(std::to_string(i));
  if (i % 3 == 0) comment.assign("дубль ").append(std::to_string(i));
  const int32_t in = i % 90000;
  return ClipRecord(std::move(reel), std::move(name), in, in + 250, std::move(comment));
}

/// Everything a window is built on, in a temporary settings store.
struct Bench : bench::WindowParts {
  std::unique_ptr<Form1> make() { return WindowParts::make(context()); }

  QString writeFullList() {
    ClipList list;
    for (int i = 0; i < kMaxClips; ++i) list.append(clip(i));
    const QString path = dir.filePath("full.pbl");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
      file.write(QByteArray::fromStdString(*formatBatchList(list)));
    return path;
  }
};

void startAndShow(Bench& bench, const std::optional<QString>& list, benchmark::State& state) {
  for (auto _ : state) {
    std::unique_ptr<Form1> form = bench.make();
    form->startUp(list, QStringLiteral("/opt/marnock/marnock"));
    form->show();
    QCoreApplication::processEvents();  // the first paint
    benchmark::DoNotOptimize(form->document().list().clipCount());
    state.PauseTiming();
    form.reset();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}

void BM_StartupEmpty(benchmark::State& state) {
  Bench bench;
  startAndShow(bench, std::nullopt, state);
}
BENCHMARK(BM_StartupEmpty)->Unit(benchmark::kMillisecond);

void BM_StartupWithFullListOnCommandLine(benchmark::State& state) {
  Bench bench;
  const QString path = bench.writeFullList();
  startAndShow(bench, path, state);
  state.counters["clips"] = kMaxClips;
}
BENCHMARK(BM_StartupWithFullListOnCommandLine)->Unit(benchmark::kMillisecond);

// A window started with clips clips in its list (0 ... 32,767), shown and painted.
std::unique_ptr<Form1> shownWithClips(Bench& bench, int clips) {
  std::unique_ptr<Form1> form = bench.make();
  form->startUp(std::nullopt, QString());
  form->show();
  std::vector<ClipRecord> all;
  for (int i = 0; i < clips; ++i) all.push_back(clip(i));
  if (!all.empty()) form->document().apply(Change::rowsAdded(0, std::move(all)));
  QCoreApplication::processEvents();
  return form;
}

// A digit and a caret step back, so every iteration types at the same place; the list beside
// the box holds range(0) clips, which must not make a key cost more.
void keyInTimeCodeBox(benchmark::State& state, bool paint) {
  Bench bench;
  std::unique_ptr<Form1> form = shownWithClips(bench, static_cast<int>(state.range(0)));
  TimeCodeBox* box = form->panel().edbox1[0];
  box->setFocus();
  box->setCursorPosition(0);
  for (auto _ : state) {
    QTest::keyClick(box, Qt::Key_1);
    QTest::keyClick(box, Qt::Key_Left);
    if (paint) QCoreApplication::processEvents();
  }
  state.SetItemsProcessed(2 * state.iterations());
}

void BM_KeyInTimeCodeBox(benchmark::State& state) { keyInTimeCodeBox(state, false); }
BENCHMARK(BM_KeyInTimeCodeBox)->Arg(0)->Arg(20)->Arg(32767)->Unit(benchmark::kMicrosecond);

void BM_KeyInTimeCodeBoxWithPaint(benchmark::State& state) { keyInTimeCodeBox(state, true); }
BENCHMARK(BM_KeyInTimeCodeBoxWithPaint)->Arg(0)->Arg(20)->Arg(32767)->Unit(benchmark::kMicrosecond);

// A commit that makes the list range(0) clips long (20 ... 32,767), then the clip taken away
// again outside the timing.
void BM_CommitIntoLongList(benchmark::State& state) {
  const int clips = static_cast<int>(state.range(0));
  Bench bench;
  std::unique_ptr<Form1> form = shownWithClips(bench, clips - 1);
  EntryPanel& panel = form->panel();
  for (auto _ : state) {
    state.PauseTiming();
    panel.edbox1[0]->setTimeCode(QStringLiteral("00:00:10:00"));
    panel.edbox1[1]->setTimeCode(QStringLiteral("00:00:20:00"));
    state.ResumeTiming();
    const bool added = form->commitEntry();
    benchmark::DoNotOptimize(added);
    state.PauseTiming();
    form->document().apply(Change::rowsRemoved(form->document().list().clipCount() - 1));
    state.ResumeTiming();
  }
  state.counters["clips"] = clips;
  if (!bench.prompt.shown.empty()) state.SkipWithError("a message was shown");
}
BENCHMARK(BM_CommitIntoLongList)->Arg(20)->Arg(32000)->Arg(32767)->Unit(benchmark::kMicrosecond);

// Enter in the OUT box as the user presses it: the key's way through the window, the commit
// that makes the list range(0) clips long, the panel made ready for the next clip and the
// focus moved, with the paint that follows.
void BM_EnterCommits(benchmark::State& state) {
  const int clips = static_cast<int>(state.range(0));
  Bench bench;
  std::unique_ptr<Form1> form = shownWithClips(bench, clips - 1);
  EntryPanel& panel = form->panel();
  for (auto _ : state) {
    state.PauseTiming();
    panel.edbox1[0]->setTimeCode(QStringLiteral("00:00:10:00"));
    panel.edbox1[1]->setTimeCode(QStringLiteral("00:00:20:00"));
    panel.edbox1[1]->setFocus();
    QCoreApplication::processEvents();
    state.ResumeTiming();
    QTest::keyClick(panel.edbox1[1], Qt::Key_Return);
    QCoreApplication::processEvents();
    state.PauseTiming();
    form->document().apply(Change::rowsRemoved(form->document().list().clipCount() - 1));
    panel.name1->setText(QStringLiteral("v001"));
    state.ResumeTiming();
  }
  state.counters["clips"] = clips;
  if (!bench.prompt.shown.empty()) state.SkipWithError("a message was shown");
}
BENCHMARK(BM_EnterCommits)->Arg(20)->Arg(32767)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return marnock::bench::runWindowBenchmarks(argc, argv); }
