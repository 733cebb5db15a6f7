// The player over libmpv on a short 25 fps video made here with ffmpeg: the first picture
// after an open, a frame step, and the CPU taken while playing beside mpv's own program.
//   bench_media [--benchmark_filter=...]   (needs ffmpeg; mpv for BM_PlayingCpu's reference)
#include <benchmark/benchmark.h>
#include <media/player.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace marnock;
using Clock = std::chrono::steady_clock;

const std::string& benchVideo() {
  static const std::string path = [] {
    const std::string file =
        (std::filesystem::temp_directory_path() / "marnock-bench-media.mov").string();
    const std::string command =
        "ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "
        "testsrc2=size=1280x720:rate=25:duration=10 -f lavfi -i "
        "sine=frequency=440:sample_rate=48000:duration=10 -c:v libx264 -preset ultrafast "
        "-pix_fmt yuv420p -g 25 -c:a aac -timecode 10:00:00:00 '" +
        file + "'";
    if (std::system(command.c_str()) != 0) std::abort();
    return file;
  }();
  return path;
}

class Run {
 public:
  Run() : player(PlayerOptions{"null", PixelOrder::Bgr0}), pixels(1280 * 4 * 720) {
    player.setWakeUp([this] {
      std::lock_guard guard(lock);
      woken = true;
      wake.notify_one();
    });
  }
  template <class Done>
  bool pumpUntil(Done done, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    const auto end = Clock::now() + timeout;
    for (;;) {
      player.update({pixels.data(), 1280, 720, 1280 * 4});
      if (done()) return true;
      std::unique_lock guard(lock);
      wake.wait_until(guard, std::min(end, Clock::now() + std::chrono::milliseconds(5)),
                      [this] { return woken; });
      woken = false;
      if (Clock::now() >= end) return false;
    }
  }

  Player player;
  std::vector<uint8_t> pixels;
  std::mutex lock;
  std::condition_variable wake;
  bool woken = false;
};

/// Open to the first picture in the buffer (budget: 300 ms).
void BM_FirstFrameShown(benchmark::State& state) {
  Run run;
  for (auto _ : state) {
    run.player.open(benchVideo());
    if (!run.pumpUntil([&] { return run.player.shownFrame() >= 0; }))
      state.SkipWithError("no frame");
  }
}
BENCHMARK(BM_FirstFrameShown)->Iterations(10)->Unit(benchmark::kMillisecond);

/// F9: one frame forward, to its picture in the buffer (budget: 50 ms); and F8 back.
void BM_FrameStepShown(benchmark::State& state) {
  Run run;
  run.player.open(benchVideo());
  run.pumpUntil([&] { return run.player.settled(); });
  const bool forward = state.range(0) != 0;
  if (!forward) run.player.goToFrame(900000 + 200);
  run.pumpUntil([&] { return run.player.settled(); });
  for (auto _ : state) {
    const int64_t from = run.player.shownIndex();
    if (forward) {
      run.player.stepForward();
    } else {
      run.player.stepBack();
    }
    if (!run.pumpUntil([&] { return run.player.shownIndex() != from; }))
      state.SkipWithError("no step");
    state.PauseTiming();
    run.pumpUntil([&] { return run.player.settled(); });
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FrameStepShown)->Arg(1)->Arg(0)->Iterations(40)->Unit(benchmark::kMillisecond);

double cpuSeconds(const rusage& usage) {
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

/// The CPU of 3 s of playing (rendering every picture at 1280 × 720) beside the CPU of
/// `mpv --no-config --vo=null --ao=null` playing the same file 3 s in a child process.
void BM_PlayingCpu(benchmark::State& state) {
  for (auto _ : state) {
    Run run;
    run.player.open(benchVideo());
    run.pumpUntil([&] { return run.player.settled(); });
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    run.player.playPause();
    run.pumpUntil([] { return false; }, std::chrono::seconds(3));
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    run.player.pause();
    state.counters["ours_cpu_s"] = cpuSeconds(after) - cpuSeconds(before);

    const pid_t child = fork();
    if (child == 0) {
      execlp("mpv", "mpv", "--no-config", "--really-quiet", "--vo=null", "--ao=null", "--length=3",
             benchVideo().c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    rusage mpvUsage{};
    wait4(child, &status, 0, &mpvUsage);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
      state.counters["mpv_cpu_s"] = cpuSeconds(mpvUsage);
    } else {
      state.counters["mpv_cpu_s"] = -1;  // no mpv program here
    }
  }
}
BENCHMARK(BM_PlayingCpu)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
