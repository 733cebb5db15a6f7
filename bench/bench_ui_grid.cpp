// The list grid's everyday operations on a short and on a full list: each should cost the
// same, whatever the length, because only the visible rows are ever painted.

#include <benchmark/benchmark.h>
#include <core/timecode.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <array>
#include <memory>

#include "ui/main/listview.h"

using marnock::Change;
using marnock::ClipRecord;
using marnock::Document;
using marnock::ListView;

namespace {

ClipRecord clip(int i) {
  // Appended: GCC 12 warns falsely (-Wrestrict) about a literal plus a string at -O3.
  return ClipRecord(std::string("R").append(std::to_string(i % 97)),
                    std::string("clip").append(std::to_string(i)), i * 250, i * 250 + 100,
                    "a comment long enough to be cut at its column");
}

// A shown list view scrolled half-way down, so that painting has rows above and below.
struct Scene {
  explicit Scene(int clips, int columnWidth = 0) {
    std::vector<ClipRecord> all;
    for (int i = 0; i < clips; ++i) all.push_back(clip(i));
    if (!all.empty()) document.apply(Change::rowsAdded(0, std::move(all)));
    view = std::make_unique<ListView>(document);
    if (columnWidth > 0) {
      std::array<int, ListView::kColumns> widths{};
      widths.fill(columnWidth);
      view->setColumnWidths(widths);
    }
    view->refreshGrid();
    view->show();
    (void)QTest::qWaitForWindowExposed(view.get());
    QTest::mouseClick(view->findChild<QWidget*>("VSCROL"), Qt::LeftButton, {}, QPoint(12, 108));
    settle();
  }
  static void settle() { QCoreApplication::processEvents(); }

  Document document;
  std::unique_ptr<ListView> view;
};

int clips(const benchmark::State& state) { return static_cast<int>(state.range(0)); }

void BM_RepaintVisibleGrid(benchmark::State& state) {
  Scene scene(clips(state));
  for (auto _ : state) scene.view->surface()->repaint();
}

void BM_RenderFrame(benchmark::State& state) {
  Scene scene(clips(state));
  QImage image(scene.view->size(), QImage::Format_RGB32);
  for (auto _ : state) {
    scene.view->render(&image);
    benchmark::DoNotOptimize(image.constBits());
  }
}

// Down and up arrow presses in turn; each iteration is one step with its repaint.
void BM_ScrollStep(benchmark::State& state) {
  Scene scene(clips(state));
  QWidget* bar = scene.view->findChild<QWidget*>("VSCROL");
  bool down = true;
  for (auto _ : state) {
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(12, down ? 240 : 5));
    Scene::settle();
    down = !down;
  }
}

// Right and left arrow presses on 1,000 clips in turn, every column as wide as a drag can make
// it (300) or as wide as a settings store can hold (32,767).
void BM_ScrollSideways(benchmark::State& state) {
  Scene scene(1000, static_cast<int>(state.range(0)));
  QWidget* bar = scene.view->findChild<QWidget*>("HSCROL");
  QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(100, 12));  // into the middle
  Scene::settle();
  bool right = true;
  for (auto _ : state) {
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(right ? 470 : 5, 12));
    scene.view->surface()->repaint();
    right = !right;
  }
}

void BM_SelectRow(benchmark::State& state) {
  Scene scene(clips(state));
  QWidget* surface = scene.view->surface();
  // A row on view, so that every step repaints the bar.
  QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(100, scene.view->vOffset() + 40));
  bool down = true;
  for (auto _ : state) {
    QTest::keyClick(surface, down ? Qt::Key_Down : Qt::Key_Up);
    Scene::settle();
    down = !down;
  }
}

// The list one short of the length; an append told to the grid, which refreshes itself, the
// selection on the new row, the scroll to the end.
void BM_AddClip(benchmark::State& state) {
  Scene scene(clips(state) - 1);
  const ClipRecord added = clip(clips(state));
  const int last = clips(state) - 1;
  for (auto _ : state) {
    scene.document.apply(Change::rowsAdded(last, {added}));
    scene.view->setSelectedRow(static_cast<int16_t>(last));
    scene.view->scrollToEnd();
    Scene::settle();
    state.PauseTiming();
    scene.document.apply(Change::rowsRemoved(last));
    Scene::settle();
    state.ResumeTiming();
  }
}

// Deleting the selected last row (the list's own erase of a middle row is the vector's cost).
void BM_DeleteClip(benchmark::State& state) {
  Scene scene(clips(state));
  const ClipRecord restored = clip(clips(state) - 1);
  const int16_t last = static_cast<int16_t>(clips(state) - 1);
  for (auto _ : state) {
    scene.document.apply(Change::rowsRemoved(last));
    scene.view->setSelectedRow(static_cast<int16_t>(last - 1));
    Scene::settle();
    state.PauseTiming();
    scene.document.apply(Change::rowsAdded(last, {restored}));
    scene.view->setSelectedRow(last);
    Scene::settle();
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(BM_RepaintVisibleGrid)->Arg(10)->Arg(20)->Arg(32767)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderFrame)->Arg(10)->Arg(20)->Arg(32767)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollStep)->Arg(10)->Arg(20)->Arg(32767)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollSideways)->Arg(300)->Arg(32767)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SelectRow)->Arg(10)->Arg(20)->Arg(32767)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AddClip)->Arg(10)->Arg(20)->Arg(32767)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeleteClip)->Arg(10)->Arg(20)->Arg(32767)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  benchmark::Initialize(&argc, argv);
  QApplication app(argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
