// The player over libmpv on a short 25 fps video made here with ffmpeg: the first picture
// after an open, a frame step, and the CPU taken while playing beside mpv's own program.
//   bench_media [--benchmark_filter=...]   (needs ffmpeg; mpv, and Xvfb for its X11 output,
//   for BM_PlayingCpu's references: a figure of -1 is one that could not be made)
#include <benchmark/benchmark.h>
#include <media/player.h>
#include <signal.h>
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

#include "benchvideo.h"

namespace {

using namespace marnock;
using Clock = std::chrono::steady_clock;

const std::string& benchVideo() {
  static const std::string path = bench::makeBenchVideo("marnock-bench-media.mov");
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
  // mpv drops a picture it waited 200 ms for us to take: there should be none.
  state.counters["dropped"] = static_cast<double>(run.player.droppedPictures());
}
BENCHMARK(BM_FrameStepShown)->Arg(1)->Arg(0)->Iterations(40)->Unit(benchmark::kMillisecond);

double cpuSeconds(const rusage& usage) {
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

constexpr int kPlaySeconds = 3;

/// Runs the program with its arguments (environment added) in a child process to its end;
/// the child's CPU in seconds, -1 when it could not run or failed.
double childCpu(const std::vector<std::string>& words, const std::vector<std::string>& env = {}) {
  const pid_t child = fork();
  if (child == 0) {
    for (const std::string& pair : env) putenv(const_cast<char*>(pair.c_str()));
    std::vector<char*> argv;
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  if (child < 0) return -1;
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return -1;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? cpuSeconds(usage) : -1;
}

/// An X server of its own for mpv's X11 output, started and ended here (none: -1 display).
class VirtualDisplay {
 public:
  VirtualDisplay() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten",
             "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    char text[16] = {};
    const ssize_t got = pid_ > 0 ? read(fds[0], text, sizeof text - 1) : -1;
    close(fds[0]);
    if (got > 0) display_ = std::atoi(text);
  }
  ~VirtualDisplay() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  int display() const { return display_; }

 private:
  pid_t pid_ = -1;
  int display_ = -1;
};

std::string self;

/// The CPU of playing the file 3 s, each in a child process of its own from start to end:
/// ours (the player rendering every picture into a 1280 × 720 BGR0 buffer, no sound) beside
/// mpv's program playing the same file as long with no sound. mpv's pictures go three ways:
///   mpv_x11_cpu_s    --vo=x11 on an Xvfb of its own: converted to the window's BGR0 at
///                    1280 × 720 in software (zimg or swscale, as ours), every picture, and
///                    sent to the X server (here without shared memory: a copy more);
///   mpv_bgr0_cpu_s   --vf=format=bgr0 --vo=null: the same conversion of every picture, no
///                    output at all (the closest to ours);
///   mpv_null_cpu_s   --vo=null: decoded, never converted (the figure once compared).
/// ours_paused_cpu_s is ours held paused on a frame for the same 3 s (the whole process).
void BM_PlayingCpu(benchmark::State& state) {
  VirtualDisplay x;
  const std::string length = "--length=" + std::to_string(kPlaySeconds);
  const std::vector<std::string> mpv = {"mpv",       "--no-config",        "--really-quiet",
                                        "--ao=null", "--audio-display=no", length};
  const auto with = [&](std::initializer_list<std::string> more) {
    std::vector<std::string> words = mpv;
    words.insert(words.end(), more);
    words.push_back(benchVideo());
    return words;
  };
  for (auto _ : state) {
    state.counters["ours_cpu_s"] = childCpu({self, "--play-child", benchVideo(), "play"});
    state.counters["ours_paused_cpu_s"] = childCpu({self, "--play-child", benchVideo(), "pause"});
    state.counters["ours_open_only_cpu_s"] = childCpu({self, "--play-child", benchVideo(), "open"});
    state.counters["mpv_null_cpu_s"] = childCpu(with({"--vo=null"}));
    state.counters["mpv_bgr0_cpu_s"] = childCpu(with({"--vo=null", "--vf=format=bgr0"}));
    const std::vector<std::string> onX = {"DISPLAY=:" + std::to_string(x.display())};
    state.counters["mpv_x11_cpu_s"] = x.display() < 0 ? -1 : childCpu(with({"--vo=x11"}), onX);
    // mpv to its first picture alone, as ours_open_only_cpu_s: the start in the figures above.
    state.counters["mpv_x11_start_cpu_s"] =
        x.display() < 0 ? -1 : childCpu(with({"--vo=x11", "--frames=1"}), onX);
    state.counters["mpv_bgr0_start_cpu_s"] =
        childCpu(with({"--vo=null", "--vf=format=bgr0", "--frames=1"}));
  }
}
BENCHMARK(BM_PlayingCpu)->Iterations(1)->Unit(benchmark::kSecond);

/// The child of BM_PlayingCpu: opens the file and, for "play", plays it 3 s, for "pause"
/// holds it 3 s on its first frame, for "open" ends once it shows that frame; the updates
/// run only when the player wakes them, as in the window.
int playChild(const std::string& path, const std::string& what) {
  Player player(PlayerOptions{"null", PixelOrder::Bgr0});
  std::vector<uint8_t> pixels(1280 * 4 * 720);
  std::mutex lock;
  std::condition_variable wake;
  bool woken = false;
  player.setWakeUp([&] {
    std::lock_guard guard(lock);
    woken = true;
    wake.notify_one();
  });
  const auto pumpUntil = [&](auto done, Clock::time_point end) {
    for (;;) {
      player.update({pixels.data(), 1280, 720, 1280 * 4});
      if (done() || Clock::now() >= end) return;
      std::unique_lock guard(lock);
      wake.wait_until(guard, end, [&] { return woken; });
      woken = false;
    }
  };
  if (player.open(path) != PlayerOutcome::Ok) return 1;
  pumpUntil([&] { return player.settled(); }, Clock::now() + std::chrono::seconds(5));
  if (!player.settled()) return 1;
  if (what == "open") return 0;
  if (what == "play") player.playPause();
  pumpUntil([] { return false; }, Clock::now() + std::chrono::seconds(kPlaySeconds));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--play-child") return playChild(argv[2], argv[3]);
  self = argv[0];
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
