#pragma once
// The main of the window benchmarks: the offscreen platform, no tone log, the benchmarks
// run inside a QApplication.

#include <benchmark/benchmark.h>

#include <QApplication>

namespace marnock::bench {

inline int runWindowBenchmarks(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("MARNOCK_TONE_LOG", "");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace marnock::bench
