// Export and import of a full list (32,767 clips with Cyrillic texts) in every interchange
// format, beside writing (with fsync) and reading the same bytes plainly: each export or
// import, file included, should take no more than 1.5 times that, and under 100 ms.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "batchlist/cliplist.h"
#include "file/batchlistfile.h"
#include "fulllist.h"
#include "interchange/formats.h"

namespace {

using namespace marnock;

using bench::theList;

/// The scratch folder, removed at exit (when one of its own was made).
class Scratch {
 public:
  Scratch() : path(bench::scratchFolder()) {}
  ~Scratch() {
    std::error_code ec;
    if (path.find("marnock-bench-") != std::string::npos) std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

const std::string& folder() {
  static const Scratch scratch;
  return scratch.path;
}

const ClipFormat& formatAt(const benchmark::State& state) {
  return *clipFormats()[static_cast<std::size_t>(state.range(0))];
}

void BM_WriteBatchList(benchmark::State& state) {
  const std::string path = folder() + "/full.pbl";
  for (auto _ : state) {
    const WriteResult w = writeBatchList(path, theList());
    if (w.status != WriteStatus::Written) state.SkipWithError("write failed");
  }
}
BENCHMARK(BM_WriteBatchList)->Unit(benchmark::kMillisecond);

void BM_ReadBatchList(benchmark::State& state) {
  const std::string path = folder() + "/full.pbl";
  (void)writeBatchList(path, theList());
  for (auto _ : state) {
    ReadResult r = readBatchList(path);
    if (r.list.clipCount() != kMaxClips) state.SkipWithError("not read");
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_ReadBatchList)->Unit(benchmark::kMillisecond);

void BM_Export(benchmark::State& state) {
  const ClipFormat& format = formatAt(state);
  const std::string path = folder() + "/full." + std::string(format.extension());
  for (auto _ : state) {
    const ExportFileResult e = format.exportFile(theList(), "full", path);
    if (e.write.status != WriteStatus::Written) state.SkipWithError("write failed");
  }
  state.SetLabel(std::string(format.id()));
  state.counters["file_MB"] =
      static_cast<double>(std::filesystem::file_size(std::filesystem::path(path))) / 1e6;
}
BENCHMARK(BM_Export)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

/// The two halves of an export apart: making the bytes, and writing bytes of that size
/// through the safe replace (what any file of that size costs, whatever it holds).
void BM_ExportBytesOnly(benchmark::State& state) {
  const ClipFormat& format = formatAt(state);
  for (auto _ : state) {
    ExportResult e = format.exportList(theList(), "full");
    benchmark::DoNotOptimize(e);
  }
  state.SetLabel(std::string(format.id()));
}
BENCHMARK(BM_ExportBytesOnly)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_WriteOnly(benchmark::State& state) {
  const ClipFormat& format = formatAt(state);
  const std::string path = folder() + "/copy." + std::string(format.extension());
  const std::string bytes = format.exportList(theList(), "full").bytes;
  for (auto _ : state) {
    const WriteResult w = writeFileBytes(path, bytes);
    if (w.status != WriteStatus::Written) state.SkipWithError("write failed");
  }
  state.SetLabel(std::string(format.id()));
}
BENCHMARK(BM_WriteOnly)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_Import(benchmark::State& state) {
  const ClipFormat& format = formatAt(state);
  const std::string path = folder() + "/full." + std::string(format.extension());
  (void)writeFileBytes(path, format.exportList(theList(), "full").bytes);
  for (auto _ : state) {
    FileBytes bytes;
    if (readFileBytes(path, bytes) != FileReadStatus::Read) state.SkipWithError("not read");
    ImportResult r = format.importBytes(bytes.view());
    if (r.list.clipCount() != kMaxClips) state.SkipWithError("clips lost");
    benchmark::DoNotOptimize(r);
  }
  state.SetLabel(std::string(format.id()));
}
BENCHMARK(BM_Import)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// A tiny file (three clips) in each format, from its bytes: what one import costs apart from
// the file's size, as a fuzzer or a user with a short list meets it.
void BM_ImportTiny(benchmark::State& state) {
  const ClipFormat& format = formatAt(state);
  ClipList list;
  list.append(ClipRecord("001", "v001", 0, 250, "первый"));
  list.append(ClipRecord("001", "v002", 250, 500, ""));
  list.append(ClipRecord("002", "v003", 1000, 1300, "третий"));
  const std::string bytes = format.exportList(list, "tiny").bytes;
  for (auto _ : state) {
    ImportResult r = format.importBytes(bytes);
    if (r.list.clipCount() != 3) state.SkipWithError("clips lost");
    benchmark::DoNotOptimize(r);
  }
  state.SetLabel(std::string(format.id()));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_ImportTiny)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// An XML file as other systems may write it: the rate given once, on the bin, and each of a
// full list's master clips taking it from there.
void BM_ImportXmlRateOnTheBin(benchmark::State& state) {
  std::string x =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xmeml version=\"5\">\n<bin><name>B</name>"
      "<rate><timebase>25</timebase><ntsc>FALSE</ntsc></rate><children>\n";
  for (int i = 0; i < kMaxClips; ++i)
    x.append("<clip><name>clip ")
        .append(std::to_string(i))
        .append(
            "</name><in>0</in><out>100</out><logginginfo><lognote>note</lognote>"
            "</logginginfo></clip>\n");
  x.append("</children></bin></xmeml>\n");
  const ClipFormat* xml = clipFormatById("xml");
  for (auto _ : state) {
    ImportResult r = xml->importBytes(x);
    if (r.list.clipCount() != kMaxClips) state.SkipWithError("clips lost");
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_ImportXmlRateOnTheBin)->Unit(benchmark::kMillisecond);

// XML files of some 4.9 MB, each holding the same 110,000 master clips (the list takes the
// first 32,767): flat, one after another (0); nested 990 deep, each clip holding the next
// (1); and a file of 200,000 nested levels, which is refused where it passes 1,000 (2).
std::string nestedXml(int shape) {
  constexpr int kClips = 110000, kChain = 990;
  std::string x =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xmeml version=\"5\"><bin><children>\n";
  if (shape == 2) {
    for (int k = 0; k < 200000; ++k) x += "<clip><name>c</name><out>1</out>\n";
    for (int k = 0; k < 200000; ++k) x += "</clip>";
    return x + "\n</children></bin></xmeml>\n";
  }
  for (int k = 0; k < kClips; k += kChain) {
    for (int j = k; j < k + kChain && j < kClips; ++j) {
      x.append("<clip><name>c").append(std::to_string(j)).append("</name><out>1</out>");
      x += shape == 0 ? "</clip>\n" : "\n";
    }
    if (shape == 1)
      for (int j = k; j < k + kChain && j < kClips; ++j) x += "</clip>";
  }
  return x + "\n</children></bin></xmeml>\n";
}

void BM_ImportXmlNesting(benchmark::State& state) {
  const int shape = static_cast<int>(state.range(0));
  const std::string x = nestedXml(shape);
  const ClipFormat* xml = clipFormatById("xml");
  for (auto _ : state) {
    ImportResult r = xml->importBytes(x);
    if ((r.list.clipCount() == 0) != (shape == 2)) state.SkipWithError("not as expected");
    benchmark::DoNotOptimize(r);
  }
  state.SetLabel(shape == 0 ? "flat" : shape == 1 ? "nested 990 deep" : "200,000 levels");
  state.counters["file_MB"] = static_cast<double>(x.size()) / 1e6;
}
BENCHMARK(BM_ImportXmlNesting)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The figure itself: each iteration times plainly writing the format's bytes to a file
// with fsync (open, write, fsync, close), or plainly reading them back (open, read, close),
// and then the format's own export to a file, or its read and import of the file, side by
// side, so that a machine slowing down or speeding up meanwhile weighs on both alike.
// "x_plain" is the format's time over the plain one's; "ms" the format's time alone.

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

bool plainWrite(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = true;
  for (std::size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

std::size_t plainRead(const std::string& path, std::string& into) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat st {};
  std::size_t done = 0;
  if (::fstat(fd, &st) == 0) {
    into.resize(static_cast<std::size_t>(st.st_size));
    for (ssize_t n = 1; n > 0 && done<into.size(); done += n> 0 ? static_cast<std::size_t>(n) : 0)
      n = ::read(fd, into.data() + done, into.size() - done);
  }
  ::close(fd);
  return done;
}

void BM_ExportTimesPlainWrite(benchmark::State& state) {
  const ClipFormat& format = formatAt(state);
  const std::string plain = folder() + "/plain." + std::string(format.extension());
  const std::string path = folder() + "/side." + std::string(format.extension());
  const std::string bytes = format.exportList(theList(), "full").bytes;
  double plainTime = 0, formatTime = 0;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    const bool written = plainWrite(plain, bytes);
    const Clock::time_point t1 = Clock::now();
    {
      const ExportFileResult e = format.exportFile(theList(), "full", path);
      if (e.write.status != WriteStatus::Written || !written) state.SkipWithError("write failed");
    }
    const Clock::time_point t2 = Clock::now();
    plainTime += seconds(t1 - t0);
    formatTime += seconds(t2 - t1);
  }
  state.SetLabel(std::string(format.id()));
  state.counters["x_plain"] = formatTime / plainTime;
  state.counters["ms"] = 1e3 * formatTime / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ExportTimesPlainWrite)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_ImportTimesPlainRead(benchmark::State& state) {
  const ClipFormat& format = formatAt(state);
  const std::string path = folder() + "/side." + std::string(format.extension());
  (void)writeFileBytes(path, format.exportList(theList(), "full").bytes);
  double plainTime = 0, formatTime = 0;
  std::string plain;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    if (plainRead(path, plain) == 0) state.SkipWithError("not read");
    benchmark::DoNotOptimize(plain.data());
    const Clock::time_point t1 = Clock::now();
    {
      FileBytes bytes;
      if (readFileBytes(path, bytes) != FileReadStatus::Read) state.SkipWithError("not read");
      ImportResult r = format.importBytes(bytes.view());
      if (r.list.clipCount() != kMaxClips) state.SkipWithError("clips lost");
      benchmark::DoNotOptimize(r);
    }
    const Clock::time_point t2 = Clock::now();
    plainTime += seconds(t1 - t0);
    formatTime += seconds(t2 - t1);
  }
  state.SetLabel(std::string(format.id()));
  state.counters["x_plain"] = formatTime / plainTime;
  state.counters["ms"] = 1e3 * formatTime / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ImportTimesPlainRead)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// The same side by side, reading cold, as a user opening a file meets it: before each timed
// read, the plain one and the format's alike, the file's pages are dropped from the page
// cache (posix_fadvise POSIX_FADV_DONTNEED, untimed; the file was flushed with fdatasync once,
// so its pages are clean and can go). On a folder in memory (/dev/shm) there is no disk
// behind the pages and nothing is dropped: there the figures are the warm ones.

/// Drops path's pages from the page cache; false when it cannot be opened.
bool dropCached(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool dropped = ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
  ::close(fd);
  return dropped;
}

bool flushToDisk(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool flushed = ::fdatasync(fd) == 0;
  ::close(fd);
  return flushed;
}

void BM_ImportTimesColdRead(benchmark::State& state) {
  const ClipFormat& format = formatAt(state);
  const std::string path = folder() + "/cold." + std::string(format.extension());
  (void)writeFileBytes(path, format.exportList(theList(), "full").bytes);
  if (!flushToDisk(path)) state.SkipWithError("not flushed");
  double plainTime = 0, formatTime = 0;
  std::string plain;
  for (auto _ : state) {
    if (!dropCached(path)) state.SkipWithError("pages not dropped");
    const Clock::time_point t0 = Clock::now();
    if (plainRead(path, plain) == 0) state.SkipWithError("not read");
    benchmark::DoNotOptimize(plain.data());
    const Clock::time_point t1 = Clock::now();
    if (!dropCached(path)) state.SkipWithError("pages not dropped");
    const Clock::time_point t2 = Clock::now();
    {
      FileBytes bytes;
      if (readFileBytes(path, bytes) != FileReadStatus::Read) state.SkipWithError("not read");
      ImportResult r = format.importBytes(bytes.view());
      if (r.list.clipCount() != kMaxClips) state.SkipWithError("clips lost");
      benchmark::DoNotOptimize(r);
    }
    const Clock::time_point t3 = Clock::now();
    plainTime += seconds(t1 - t0);
    formatTime += seconds(t3 - t2);
  }
  state.SetLabel(std::string(format.id()) + " cold");
  state.counters["x_plain"] = formatTime / plainTime;
  state.counters["ms"] = 1e3 * formatTime / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ImportTimesColdRead)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
