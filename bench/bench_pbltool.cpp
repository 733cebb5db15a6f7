// pbltool rewrite of a full list (32,767 clips, about 4 MB) against copying the same
// file with cp and flushing it with sync: whole processes, side by side in one
// folder, alternating within each iteration so both meet the same machine.
// The folder is the system's temporary folder, or MARNOCK_BENCH_DIR when set;
// MARNOCK_PBLTOOL names another pbltool to measure (an earlier build, say).

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "file/batchlistfile.h"
#include "fulllist.h"

namespace {

using namespace marnock;

/// Runs the program with its arguments, output discarded; true when it exited 0.
bool runProgram(const std::vector<std::string>& args) {
  std::vector<std::string> copies = args;
  std::vector<char*> argv;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

double secondsOf(const std::vector<std::vector<std::string>>& programs, bool& ok) {
  const auto start = std::chrono::steady_clock::now();
  for (const auto& p : programs) ok = runProgram(p) && ok;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Folder {
  Folder() {
    const char* base = std::getenv("MARNOCK_BENCH_DIR");
    path = bench::scratchFolderIn(base ? base : "");
    input = path + "/full.pbl";
    ClipList list = bench::theList();
    writeBatchList(input, list, false);
  }
  ~Folder() { std::filesystem::remove_all(path); }
  std::string path;
  std::string input;
};

/// The time of pbltool rewrite per iteration; cp + sync and the ratio as counters.
void BM_PbltoolRewriteAgainstCopyAndSync(benchmark::State& state) {
  const Folder folder;
  const char* tool = std::getenv("MARNOCK_PBLTOOL");
  const std::vector<std::vector<std::string>> rewrite = {
      {tool ? tool : PBLTOOL_PATH, "rewrite", folder.input, folder.path + "/rewritten.pbl"}};
  const std::vector<std::vector<std::string>> copyAndSync = {
      {"cp", folder.input, folder.path + "/copied.pbl"}, {"sync"}};
  double rewriteTotal = 0;
  double copyTotal = 0;
  bool ok = true;
  for (auto _ : state) {
    const double r = secondsOf(rewrite, ok);
    const double c = secondsOf(copyAndSync, ok);
    state.SetIterationTime(r);
    rewriteTotal += r;
    copyTotal += c;
  }
  if (!ok) state.SkipWithError("a program failed");
  const auto n = static_cast<double>(state.iterations());
  state.counters["pbltool_ms"] = rewriteTotal / n * 1e3;
  state.counters["cp_sync_ms"] = copyTotal / n * 1e3;
  state.counters["ratio"] = copyTotal > 0 ? rewriteTotal / copyTotal : 0;
  state.SetLabel(folder.path);
}
BENCHMARK(BM_PbltoolRewriteAgainstCopyAndSync)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3);

}  // namespace

BENCHMARK_MAIN();
