#include "file/safereplace.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "batchlist/cliplist.h"
#include "childprocess.h"
#include "file/batchlistfile.h"
#include "messages/failuretexts.h"
#include "testfiles.h"

namespace marnock {
namespace {

#ifndef _WIN32
using testing::inChild;
using testing::kNoMounts;
using testing::withOwnMounts;
#endif
using testing::readBytes;
using testing::TempDir;
using testing::writeBytes;

TEST(SafeReplace, CreatesAndReplacesWithBothKindsOfTemporary) {
  for (const bool unnamed : {true, false}) {
    TempDir dir;
    ReplaceOptions options;
    options.allowUnnamedTemporary = unnamed;
    const std::string path = dir.file("a.pbl");
    ASSERT_TRUE(replaceFileContents(path, "first", options).ok()) << unnamed;
    EXPECT_EQ(readBytes(path), "first");
    ASSERT_TRUE(replaceFileContents(path, "second, longer", options).ok()) << unnamed;
    EXPECT_EQ(readBytes(path), "second, longer");
    ASSERT_TRUE(replaceFileContents(path, "", options).ok()) << unnamed;
    EXPECT_EQ(readBytes(path), "");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"a.pbl"}) << unnamed;
  }
}

// The flushes are part of the order: the bytes are on disk before the temporary is named
// and renamed, and the rename before the replace returns. A replace that drops its fsync
// of the file or of the folder fails here.
TEST(SafeReplace, StagesComeInOrderWithTheFlushesOfTheFileAndTheFolder) {
  for (const bool unnamed : {true, false}) {
    TempDir dir;
    std::vector<ReplaceStage> seen;
    ReplaceOptions options;
    options.allowUnnamedTemporary = unnamed;
    options.onStage = [&](ReplaceStage s) { seen.push_back(s); };
    ASSERT_TRUE(replaceFileContents(dir.file("a.pbl"), "x", options).ok());
    EXPECT_EQ(seen, (std::vector<ReplaceStage>{ReplaceStage::Created, ReplaceStage::Flushed,
                                               ReplaceStage::Written, ReplaceStage::Named,
                                               ReplaceStage::FolderFlushed}))
        << unnamed;
  }
}

TEST(SafeReplace, AFailedReplaceNeverTellsOfTheFolderFlushed) {
  TempDir dir;
  std::vector<ReplaceStage> seen;
  ReplaceOptions options;
  options.onStage = [&](ReplaceStage s) { seen.push_back(s); };
  EXPECT_FALSE(replaceFileContents(dir.file("gone/a.pbl"), "x", options).ok());
  EXPECT_TRUE(seen.empty());
}

#ifndef _WIN32

/// A list of a few megabytes, large enough to be caught half-way.
ClipList bigList() {
  ClipList list;
  for (int i = 0; i < 20000; ++i)
    list.append(ClipRecord("Катушка " + std::to_string(i % 9), "v" + std::to_string(i), i, i + 100,
                           "Комментарий к дублю " + std::to_string(i)));
  return list;
}

/// Runs body in a child process; its exit code, or 128 + the signal that ended it.

// ---------------------------------------------------------------- a save killed half-way

struct KillPoint {
  const char* meaning;
  bool unnamed;  // an unnamed temporary allowed
  ReplaceStage stage;
  bool litterPossible;  // a temporary with a name may stay until the next save
};

void PrintTo(const KillPoint& k, std::ostream* os) { *os << k.meaning; }

class KilledSave : public ::testing::TestWithParam<KillPoint> {};

TEST_P(KilledSave, LeavesNoLitterThatStays) {
  TempDir dir;
  const std::string path = dir.file("tape.pbl");
  writeBytes(path, "old");
  const ClipList list = bigList();
  const std::string bytes = formatBatchList(list).value();

  const int ended = inChild([&] {
    ReplaceOptions options;
    options.allowUnnamedTemporary = GetParam().unnamed;
    options.onStage = [&](ReplaceStage s) {
      if (s == GetParam().stage) ::raise(SIGKILL);
    };
    replaceFileContents(path, bytes, options);
    return 0;
  });
  ASSERT_EQ(ended, 128 + SIGKILL);
  EXPECT_EQ(readBytes(path), "old");  // a killed save never touches the target
  if (!GetParam().litterPossible) {
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"tape.pbl"});
  }

  // The next save, of this or another list in the folder, clears what is left.
  ClipList other = list;
  const WriteResult w = writeBatchList(dir.file("other.pbl"), other, false);
  ASSERT_EQ(w.status, WriteStatus::Written) << writeFailureText(w.failure);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"other.pbl", "tape.pbl"}));
  EXPECT_EQ(readBytes(path), "old");
}

INSTANTIATE_TEST_SUITE_P(
    Stages, KilledSave,
    ::testing::Values(KillPoint{"unnamedJustCreated", true, ReplaceStage::Created, false},
                      KillPoint{"unnamedWritten", true, ReplaceStage::Written, false},
                      KillPoint{"unnamedGivenItsName", true, ReplaceStage::Named, true},
                      KillPoint{"namedJustCreated", false, ReplaceStage::Created, true},
                      KillPoint{"namedWritten", false, ReplaceStage::Written, true},
                      KillPoint{"namedBeforeRename", false, ReplaceStage::Named, true}),
    [](const auto& info) { return std::string(info.param.meaning); });

TEST(KilledSave, TemporaryOfASaveStillRunningIsLeftAlone) {
  TempDir dir;
  int toParent[2];
  int toChild[2];
  ASSERT_EQ(::pipe(toParent), 0);
  ASSERT_EQ(::pipe(toChild), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ReplaceOptions options;
    options.allowUnnamedTemporary = false;
    options.onStage = [&](ReplaceStage s) {
      if (s != ReplaceStage::Named) return;
      char c = 'n';
      (void)!::write(toParent[1], &c, 1);
      (void)!::read(toChild[0], &c, 1);  // waits until the parent has saved
    };
    ::_exit(replaceFileContents(dir.file("slow.pbl"), "slow", options).ok() ? 0 : 1);
  }
  ASSERT_GT(pid, 0);
  char c = 0;
  ASSERT_EQ(::read(toParent[0], &c, 1), 1);
  const std::size_t withTemporary = dir.entries().size();
  EXPECT_EQ(withTemporary, 1u);  // the other save's temporary, waiting to be renamed

  EXPECT_TRUE(replaceFileContents(dir.file("quick.pbl"), "quick").ok());
  EXPECT_EQ(dir.entries().size(), 2u);  // its temporary is still there

  (void)!::write(toChild[1], &c, 1);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(readBytes(dir.file("slow.pbl")), "slow");
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"quick.pbl", "slow.pbl"}));
  for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) ::close(fd);
}

TEST(KilledSave, TemporariesOfOlderVersionsGoOnceTheyAreAnHourOld) {
  TempDir dir;
  writeBytes(dir.file(".marnock-Ab12Cd"), "old version, long dead");
  writeBytes(dir.file(".marnock-Xy34Zw"), "old version, maybe saving now");
  writeBytes(dir.file(".marnock-notours"), "a name of another shape");
  writeBytes(dir.file("keep.txt"), "the user's");
  const timespec twoHoursAgo[2] = {{::time(nullptr) - 7200, 0}, {::time(nullptr) - 7200, 0}};
  for (const char* name : {".marnock-Ab12Cd", ".marnock-notours", "keep.txt"})
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.file(name).c_str(), twoHoursAgo, 0), 0);

  ASSERT_TRUE(replaceFileContents(dir.file("a.pbl"), "x").ok());
  EXPECT_EQ(dir.entries(),
            (std::vector<std::string>{".marnock-Xy34Zw", ".marnock-notours", "a.pbl", "keep.txt"}));
}

// ---------------------------------------------------------------- a file-size limit

/// The list written under a limit of limitBytes per file, in a child process; what
/// the child saw, as a code: 0 a failed save that names the limit, 1 a save that
/// did not fail, 2 another failure. Killed by SIGXFSZ: 128 + SIGXFSZ.
int saveUnderFileSizeLimit(const std::string& path, rlim_t limitBytes, bool unnamed) {
  return inChild([&] {
    const rlimit limit{limitBytes, limitBytes};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
    ReplaceOptions options;
    options.allowUnnamedTemporary = unnamed;
    const ClipList list = bigList();
    const ReplaceResult r = replaceFileContents(path, formatBatchList(list).value(), options);
    if (r.ok()) return 1;
    return r.step == ReplaceStep::Write && r.fault == SystemFault::FileTooLarge &&
                   r.systemError == static_cast<std::uint32_t>(EFBIG)
               ? 0
               : 2;
  });
}

TEST(FileSizeLimit, ShowsAsAFailedSaveNotTheEndOfTheProgram) {
  for (const bool unnamed : {true, false}) {
    TempDir dir;
    writeBytes(dir.file("a.pbl"), "old");
    EXPECT_EQ(saveUnderFileSizeLimit(dir.file("a.pbl"), 4096, unnamed), 0) << unnamed;
    EXPECT_EQ(readBytes(dir.file("a.pbl")), "old");
    ASSERT_TRUE(replaceFileContents(dir.file("b.pbl"), "x").ok());  // clears any litter
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.pbl", "b.pbl"}));
  }
}

TEST(FileSizeLimit, TheWriterReportsItInWords) {
  TempDir dir;
  const std::string path = dir.file("a.pbl");
  const int code = inChild([&] {
    const rlimit limit{4096, 4096};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
    ClipList list = bigList();
    const WriteResult w = writeBatchList(path, list, false);
    return writeFailureText(w.failure) == "Не удалось записать файл «" + path +
                                              "»: превышен допустимый размер файла (код ошибки " +
                                              std::to_string(EFBIG) + ")."
               ? 0
               : 1;
  });
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(FileSizeLimit, ASignalTheCallerAlreadyBlocksStaysItsOwn) {
  // The caller's mask and its other signals are as they were after a save.
  TempDir dir;
  const int code = inChild([&] {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    if (!replaceFileContents(dir.file("a.pbl"), "x").ok()) return 1;
    sigset_t now;
    pthread_sigmask(SIG_BLOCK, nullptr, &now);
    return sigismember(&now, SIGUSR1) == 1 && sigismember(&now, SIGXFSZ) == 0 ? 0 : 2;
  });
  EXPECT_EQ(code, 0);
}

// ---------------------------------------------------------------- real file systems

TEST(RealFileSystem, FullDiskFailsTheSaveAndKeepsTheOldFile) {
  TempDir dir;
  const std::string disk = dir.file("disk");
  std::filesystem::create_directory(disk);
  const int code = withOwnMounts([&] {
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) return kNoMounts;
    const std::string path = disk + "/tape.pbl";
    writeBytes(path, "old");
    for (const bool unnamed : {true, false}) {
      ReplaceOptions options;
      options.allowUnnamedTemporary = unnamed;
      const ClipList list = bigList();
      const ReplaceResult r = replaceFileContents(path, formatBatchList(list).value(), options);
      if (r.ok() || r.fault != SystemFault::DiskFull) return 1;
      if (readBytes(path) != "old") return 2;
      if (std::distance(std::filesystem::directory_iterator(disk),
                        std::filesystem::directory_iterator()) != 1)
        return 3;  // a temporary left behind
    }
    WriteFailure f;
    f.path = path;
    f.replace = replaceFileContents(path, std::string(1 << 20, 'x'));
    return writeFailureText(f).find("на диске нет места (код ошибки") != std::string::npos ? 0 : 4;
  });
  if (code == kNoMounts) GTEST_SKIP() << "mounting is not permitted here";
  EXPECT_EQ(code, 0);
}

TEST(RealFileSystem, ReadOnlyMountRefusesTheSave) {
  TempDir dir;
  const std::string disk = dir.file("disk");
  std::filesystem::create_directory(disk);
  writeBytes(disk + "/tape.pbl", "old");
  const int code = withOwnMounts([&] {
    if (::mount(disk.c_str(), disk.c_str(), nullptr, MS_BIND, nullptr) != 0) return kNoMounts;
    if (::mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
      return kNoMounts;
    const std::string path = disk + "/tape.pbl";
    ClipList list = bigList();
    const WriteResult old = writeBatchList(path, list, false);
    const WriteResult fresh = writeBatchList(disk + "/new.pbl", list, false);
    if (old.failure.replace.fault != SystemFault::ReadOnlyDisk) return 1;
    if (fresh.failure.replace.fault != SystemFault::ReadOnlyDisk) return 2;
    if (writeFailureText(old.failure) != "Не удалось записать файл «" + path +
                                             "»: диск только для чтения (код ошибки " +
                                             std::to_string(EROFS) + ").")
      return 3;
    return readBytes(path) == "old" ? 0 : 4;
  });
  if (code == kNoMounts) GTEST_SKIP() << "mounting is not permitted here";
  EXPECT_EQ(code, 0);
  EXPECT_EQ(readBytes(disk + "/tape.pbl"), "old");
}

// Without /proc the unnamed temporary cannot be linked through /proc/self/fd: it
// is named another way (AT_EMPTY_PATH, where the process may) or the save starts
// over with a named one. Either way the save succeeds and leaves nothing else.
TEST(RealFileSystem, SavesWhereProcIsNotMounted) {
  TempDir dir;
  const std::string path = dir.file("tape.pbl");
  writeBytes(path, "old");
  const int code = withOwnMounts([&] {
    // An empty tmpfs over /proc hides it from this child alone.
    if (::mount("tmpfs", "/proc", "tmpfs", 0, "size=16k") != 0) return kNoMounts;
    if (::access("/proc/self/fd", F_OK) == 0) return 10;
    for (const bool unnamed : {true, false}) {
      ReplaceOptions options;
      options.allowUnnamedTemporary = unnamed;
      const std::string bytes = unnamed ? "unnamed" : "named";
      const ReplaceResult r = replaceFileContents(path, bytes, options);
      if (!r.ok()) return 20 + static_cast<int>(r.systemError % 50);
      if (readBytes(path) != bytes) return 2;
      if (dir.entries() != std::vector<std::string>{"tape.pbl"}) return 3;
    }
    // The whole save of a list, as the program makes it.
    ClipList list = bigList();
    const WriteResult saved = writeBatchList(path, list, false);
    if (saved.status != WriteStatus::Written) return 4;
    if (readBytes(path) != formatBatchList(list).value()) return 5;
    return dir.entries() == std::vector<std::string>{"tape.pbl"} ? 0 : 6;
  });
  if (code == kNoMounts) GTEST_SKIP() << "mounting is not permitted here";
  EXPECT_EQ(code, 0) << "codes 20 and up: the save failed, 20 + its system error";
}

#endif

}  // namespace
}  // namespace marnock
