// The main window logging from a 1280 × 720, 25 fps video made here with ffmpeg: from the
// window's open call (what the Open dialog's closing leads to) to the first frameShown
// (budget: 300 ms), and from F9 or F8 pressed in the main window to the new frame's
// frameShown (budget: 50 ms). Runs on the offscreen platform.
//   bench_ui_video [--benchmark_filter=...]   (needs ffmpeg)

#include <benchmark/benchmark.h>
#include <document/documentcommands.h>
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/settings.h"
#include "benchvideo.h"
#include "qtbenchmain.h"
#include "scriptedprompt.h"
#include "ui/main/form1.h"
#include "ui/main/timecodebox.h"
#include "ui/player/playerwindow.h"
#include "windowbench.h"

using namespace marnock;

namespace {

const QString& benchVideo() {
  static const QString path =
      QString::fromStdString(bench::makeBenchVideo("marnock-bench-ui-video.mov"));
  return path;
}

struct Bench : bench::WindowParts {
  std::unique_ptr<Form1> form;

  Bench() {
    Form1Context silent = context();
    silent.playerAudio = "null";
    form = make(silent);
    form->startUp(std::nullopt, QString());
    form->show();
    QCoreApplication::processEvents();
  }
  ~Bench() { form.reset(); }

  /// Runs the events until done() or 5 s have passed; no sleeps between, so the time
  /// measured is the player's, not a poll's.
  template <class Done>
  static bool waitFor(Done done) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
      if (timer.elapsed() > 5000) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
  }
  bool settled() const {
    PlayerWindow* player = form->playerWindow();
    return player != nullptr && player->player().settled() && player->shownFrame() >= 0;
  }
};

/// The window's open call to the first picture shown.
void BM_OpenToFirstFrameShown(benchmark::State& state) {
  Bench bench;
  // The player window is made at the first open; the timed opens reopen in it.
  bench.form->openVideo(benchVideo());
  if (!Bench::waitFor([&] { return bench.settled(); })) state.SkipWithError("no frame");
  PlayerWindow* player = bench.form->playerWindow();
  int shown = 0;
  QObject::connect(player, &PlayerWindow::frameShown, [&shown] { ++shown; });
  for (auto _ : state) {
    shown = 0;
    if (!bench.form->openVideo(benchVideo())) state.SkipWithError("not opened");
    if (!Bench::waitFor([&] { return shown > 0; })) state.SkipWithError("no frame");
    state.PauseTiming();
    Bench::waitFor([&] { return bench.settled(); });
    state.ResumeTiming();
  }
  if (!bench.prompt.shown.empty()) state.SkipWithError("a message was shown");
}
BENCHMARK(BM_OpenToFirstFrameShown)->Iterations(10)->Unit(benchmark::kMillisecond);

/// The same with the player window made anew by each open (closed in between).
void BM_OpenInNewPlayerToFirstFrameShown(benchmark::State& state) {
  Bench bench;
  for (auto _ : state) {
    if (!bench.form->openVideo(benchVideo())) state.SkipWithError("not opened");
    if (!Bench::waitFor([&] {
          PlayerWindow* player = bench.form->playerWindow();
          return player != nullptr && player->shownFrame() >= 0;
        }))
      state.SkipWithError("no frame");
    state.PauseTiming();
    bench.form->playerWindow()->close();
    Bench::waitFor([&] { return bench.form->playerWindow() == nullptr; });
    state.ResumeTiming();
  }
  if (!bench.prompt.shown.empty()) state.SkipWithError("a message was shown");
}
BENCHMARK(BM_OpenInNewPlayerToFirstFrameShown)->Iterations(10)->Unit(benchmark::kMillisecond);

/// F9 (range 1) or F8 (range 0) in the main window's name box to the new frame shown.
void BM_FrameStepKeyToFrameShown(benchmark::State& state) {
  Bench bench;
  bench.form->openVideo(benchVideo());
  if (!Bench::waitFor([&] { return bench.settled(); })) state.SkipWithError("no frame");
  PlayerWindow* player = bench.form->playerWindow();
  const bool forward = state.range(0) != 0;
  if (!forward) {
    player->cueTo(900000 + 200);
    Bench::waitFor([&] { return bench.settled(); });
  }
  QWidget* focus = bench.form->panel().name1;
  focus->setFocus();
  int shown = 0;
  QObject::connect(player, &PlayerWindow::frameShown, [&shown] { ++shown; });
  for (auto _ : state) {
    shown = 0;
    QTest::keyClick(focus, forward ? Qt::Key_F9 : Qt::Key_F8);
    if (!Bench::waitFor([&] { return shown > 0; })) state.SkipWithError("no step");
    state.PauseTiming();
    Bench::waitFor([&] { return bench.settled(); });
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FrameStepKeyToFrameShown)
    ->Arg(1)
    ->Arg(0)
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond);

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

/// The CPU of the whole program over 3 s of the video playing in the player window opened
/// from the main window (the picture drawn at 1280 × 720, the main window's time code
/// following), the application's own event loop running; and over 3 s held paused. Set
/// beside bench_media's BM_PlayingCpu (the player alone, and mpv's program), whose
/// ours_cpu_s also counts the start.
void BM_PlayingInTheWindowCpu(benchmark::State& state) {
  Bench bench;
  bench.form->openVideo(benchVideo());
  if (!Bench::waitFor([&] { return bench.settled(); })) state.SkipWithError("no frame");
  PlayerWindow* player = bench.form->playerWindow();
  auto* picture = player->findChild<QWidget*>(QStringLiteral("picture1"));
  for (int i = 0; i < 3 && picture->size() != QSize(1280, 720); ++i) {
    player->resize(player->size() + QSize(1280, 720) - picture->size());
    QCoreApplication::processEvents();
  }
  int shown = 0;
  QObject::connect(player, &PlayerWindow::frameShown, [&shown] { ++shown; });
  const auto run = [] {
    QEventLoop loop;
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    loop.exec();
  };
  for (auto _ : state) {
    double before = cpuSeconds();
    run();
    state.counters["paused_cpu_s"] = cpuSeconds() - before;
    shown = 0;
    player->playPause();
    before = cpuSeconds();
    run();
    state.counters["playing_cpu_s"] = cpuSeconds() - before;
    state.counters["pictures"] = shown;
    player->playPause();
  }
  state.counters["picture_width"] = picture->width();
  state.counters["picture_height"] = picture->height();
}
BENCHMARK(BM_PlayingInTheWindowCpu)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) { return marnock::bench::runWindowBenchmarks(argc, argv); }
