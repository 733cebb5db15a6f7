#include <document/journal.h>
#include <gtest/gtest.h>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <atomic>
#include <cstdlib>
#else
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace marnock {
namespace {

namespace fs = std::filesystem;

ClipRecord clip(const std::string& name, int32_t in = 0, const std::string& comment = "") {
  return ClipRecord("001", name, in, in + 50, comment);
}

std::vector<std::string> namesOf(const ClipList& list) {
  std::vector<std::string> names;
  for (int i = 0; i < list.clipCount(); ++i) names.push_back(list[i].name());
  return names;
}

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void addClip(Document& document, const std::string& name) {
  document.apply(Change::rowsAdded(document.list().clipCount(), {clip(name)}));
  document.setSelectedRow(static_cast<int16_t>(document.list().clipCount() - 1));
  document.setModified(true);
}

class JournalTest : public testing::Test {
 protected:
  void SetUp() override {
#ifdef _WIN32
    static std::atomic<int> serial{0};
    const fs::path made =
        fs::temp_directory_path() / ("marnock-journal-" + std::to_string(::GetCurrentProcessId()) +
                                     "-" + std::to_string(serial++));
    fs::remove_all(made);
    ASSERT_TRUE(fs::create_directory(made));
    folder = made.string();
#else
    char pattern[] = "/tmp/marnock-journal-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder = pattern;
#endif
  }
  void TearDown() override { fs::remove_all(folder); }

  /// The journal as a crash would leave it, copied aside.
  std::string crashCopy(const Journal& journal) {
    const std::string copy = folder + "/copy.bin";
    writeBytes(copy, readBytes(journal.path()));
    return copy;
  }

  std::string folder;
};

TEST_F(JournalTest, ReplayGivesBackListPathAndSelection) {
  Document document;
  document.apply(Change::listReplaced([] {
    ClipList list;
    list.append(clip("a"));
    list.append(clip("b"));
    return list;
  }()));
  document.setDocumentPath("/clips/старые.pbl");
  Journal journal(document);
  ASSERT_EQ(journal.start(folder), JournalStatus::Ok);

  addClip(document, "c");
  document.apply(Change::rowReplaced(0, clip("A", 100, "комментарий")));
  document.apply(Change::rowsAdded(1, {clip("x"), clip("y")}));
  document.apply(Change::rowsRemoved(3));
  document.apply(Change::listReordered({3, 2, 1, 0}));
  document.setDocumentPath("/clips/новые.pbl");
  document.setSelectedRow(2);

  const Replayed replayed = replayJournal(crashCopy(journal));
  ASSERT_EQ(replayed.outcome, ReplayOutcome::Replayed);
  EXPECT_FALSE(replayed.damaged);
  EXPECT_EQ(replayed.list.records(), document.list().records());
  EXPECT_EQ(replayed.documentPath, "/clips/новые.pbl");
  EXPECT_EQ(replayed.selectedRow, 2);
  EXPECT_EQ(replayed.changes, 4);
}

TEST_F(JournalTest, ReplacedAndEmptiedListsReplay) {
  Document document;
  Journal journal(document);
  ASSERT_EQ(journal.start(folder), JournalStatus::Ok);
  addClip(document, "a");
  ClipList other;
  other.append(clip("p"));
  other.append(clip("q"));
  document.apply(Change::listReplaced(other));
  Replayed replayed = replayJournal(crashCopy(journal));
  ASSERT_EQ(replayed.outcome, ReplayOutcome::Replayed);
  EXPECT_EQ(namesOf(replayed.list), (std::vector<std::string>{"p", "q"}));

  document.apply(Change::listEmptied());
  replayed = replayJournal(crashCopy(journal));
  ASSERT_EQ(replayed.outcome, ReplayOutcome::Replayed);
  EXPECT_EQ(replayed.list.clipCount(), 0);
}

TEST_F(JournalTest, WrittenOnlyWhileModifiedAndGoneOnSaveAndOnNormalEnd) {
  Document document;
  auto journal = std::make_unique<Journal>(document);
  ASSERT_EQ(journal->start(folder), JournalStatus::Ok);
  const std::string path = journal->path();
  document.apply(Change::rowsAdded(0, {clip("a")}));
  EXPECT_FALSE(fs::exists(path)) << "nothing unsaved yet";
  document.setModified(true);
  EXPECT_TRUE(fs::exists(path));
  document.setModified(false);  // saved
  EXPECT_FALSE(fs::exists(path));

  addClip(document, "b");
  const Replayed replayed = replayJournal(crashCopy(*journal));
  ASSERT_EQ(replayed.outcome, ReplayOutcome::Replayed);
  EXPECT_EQ(namesOf(replayed.list), (std::vector<std::string>{"a", "b"}));

  fs::remove(folder + "/copy.bin");
  journal.reset();
  EXPECT_TRUE(filesIn(folder).empty()) << "journal and lock removed";
}

TEST_F(JournalTest, StartedOnAModifiedDocumentWritesItAtOnce) {
  Document document;
  addClip(document, "a");
  Journal journal(document);
  ASSERT_EQ(journal.start(folder), JournalStatus::Ok);
  const Replayed replayed = replayJournal(crashCopy(journal));
  ASSERT_EQ(replayed.outcome, ReplayOutcome::Replayed);
  EXPECT_EQ(namesOf(replayed.list), (std::vector<std::string>{"a"}));
}

class JournalCut : public JournalTest {
 protected:
  void SetUp() override {
    JournalTest::SetUp();
    Document document;
    Journal journal(document);
    ASSERT_EQ(journal.start(folder), JournalStatus::Ok);
    addClip(document, "a");
    addClip(document, "b");
    before = readBytes(journal.path());
    document.apply(Change::rowReplaced(1, clip("B", 0, "последний")));
    whole = readBytes(journal.path());
  }
  std::string before;
  std::string whole;
};

TEST_F(JournalCut, CutAtEveryByteOfTheLastRecordReplaysTheRecordsBeforeIt) {
  ASSERT_GT(whole.size(), before.size());
  ASSERT_EQ(whole.compare(0, before.size(), before), 0) << "an append, not a rewrite";
  const std::string path = folder + "/cut.bin";
  for (std::size_t cut = before.size(); cut < whole.size(); ++cut) {
    writeBytes(path, whole.substr(0, cut));
    const Replayed replayed = replayJournal(path);
    ASSERT_EQ(replayed.outcome, ReplayOutcome::Replayed) << "cut at " << cut;
    EXPECT_EQ(namesOf(replayed.list), (std::vector<std::string>{"a", "b"})) << "cut at " << cut;
    EXPECT_EQ(replayed.damaged, cut != before.size()) << "cut at " << cut;
  }
  writeBytes(path, whole);
  const Replayed replayed = replayJournal(path);
  ASSERT_EQ(replayed.outcome, ReplayOutcome::Replayed);
  EXPECT_EQ(namesOf(replayed.list), (std::vector<std::string>{"a", "B"}));
  EXPECT_FALSE(replayed.damaged);
}

TEST_F(JournalCut, DamagedByteInTheLastRecordStopsBeforeIt) {
  const std::string path = folder + "/damaged.bin";
  for (std::size_t at = before.size(); at < whole.size(); ++at) {
    std::string bytes = whole;
    bytes[at] = static_cast<char>(bytes[at] ^ 0x20);
    writeBytes(path, bytes);
    const Replayed replayed = replayJournal(path);
    ASSERT_EQ(replayed.outcome, ReplayOutcome::Replayed) << "byte " << at;
    EXPECT_TRUE(replayed.damaged) << "byte " << at;
    EXPECT_EQ(namesOf(replayed.list), (std::vector<std::string>{"a", "b"})) << "byte " << at;
  }
}

TEST_F(JournalCut, NoWholeFirstRecordGivesNothing) {
  const std::string path = folder + "/short.bin";
  const std::pair<std::size_t, ReplayOutcome> cuts[] = {
      {0, ReplayOutcome::NotJournal},
      {5, ReplayOutcome::NotJournal},
      {8, ReplayOutcome::FirstDamaged},
      {20, ReplayOutcome::FirstDamaged},
  };
  for (const auto& [cut, outcome] : cuts) {
    writeBytes(path, whole.substr(0, cut));
    EXPECT_EQ(replayJournal(path).outcome, outcome) << "cut at " << cut;
  }
  EXPECT_EQ(replayJournal(folder + "/missing.bin").outcome, ReplayOutcome::CannotRead);
}

TEST_F(JournalTest, TwoProgramsAtOnceKeepTheirOwnJournals) {
  Document first, second;
  Journal one(first), two(second);
  ASSERT_EQ(one.start(folder), JournalStatus::Ok);
  ASSERT_EQ(two.start(folder), JournalStatus::Ok);
  EXPECT_NE(one.path(), two.path());
  addClip(first, "first");
  addClip(second, "second");
  EXPECT_FALSE(findLeftoverJournal(folder)) << "both owners are running";
  second.setModified(false);
  EXPECT_TRUE(fs::exists(one.path())) << "a save of one leaves the other's journal";
  const Replayed replayed = replayJournal(one.path());
  ASSERT_EQ(replayed.outcome, ReplayOutcome::Replayed);
  EXPECT_EQ(namesOf(replayed.list), (std::vector<std::string>{"first"}));
}

#ifndef _WIN32
// A program in a child process that journals three clips and is then killed.
pid_t journalInChild(const std::string& folder, int holdFd, int parentFd = -1) {
  const pid_t child = ::fork();
  if (child != 0) return child;
  if (parentFd >= 0) ::close(parentFd);
  Document document;
  Journal journal(document);
  if (journal.start(folder) != JournalStatus::Ok) ::_exit(2);
  addClip(document, "one");
  addClip(document, "two");
  addClip(document, "three");
  document.setDocumentPath("/list.pbl");
  if (holdFd >= 0) {
    char c = 0;
    if (::write(holdFd, "r", 1) != 1) ::_exit(3);
    // Alive until the parent closes its end.
    while (::read(holdFd, &c, 1) > 0) {
    }
  }
  ::kill(::getpid(), SIGKILL);
  ::_exit(4);
}

TEST_F(JournalTest, JournalOfAKilledProgramIsFoundAndReplayed) {
  const pid_t child = journalInChild(folder, -1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));

  std::optional<LeftoverJournal> leftover = findLeftoverJournal(folder);
  ASSERT_TRUE(leftover);
  EXPECT_FALSE(findLeftoverJournal(folder)) << "held by the program that found it";
  const Replayed replayed = leftover->replay();
  ASSERT_EQ(replayed.outcome, ReplayOutcome::Replayed);
  EXPECT_EQ(namesOf(replayed.list), (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(replayed.documentPath, "/list.pbl");
  EXPECT_EQ(replayed.selectedRow, 2);
  EXPECT_FALSE(replayed.damaged);

  const std::string path = leftover->path();
  ASSERT_TRUE(leftover->setAside());
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(fs::exists(path + ".aside")) << "renamed, not deleted";
  leftover.reset();
  EXPECT_FALSE(findLeftoverJournal(folder));
}

TEST_F(JournalTest, LeftoverNotSettledStaysForTheNextStart) {
  const pid_t child = journalInChild(folder, -1);
  ::waitpid(child, nullptr, 0);
  std::optional<LeftoverJournal> leftover = findLeftoverJournal(folder);
  ASSERT_TRUE(leftover);
  leftover.reset();
  std::optional<LeftoverJournal> again = findLeftoverJournal(folder);
  ASSERT_TRUE(again);
  const std::string path = again->path();
  ASSERT_TRUE(again->remove());
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(filesIn(folder).empty()) << "its lock went with it";
}

TEST_F(JournalTest, JournalOfARunningProgramIsLeftAlone) {
  int pipeFds[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pipeFds), 0);
  const pid_t child = journalInChild(folder, pipeFds[1], pipeFds[0]);
  char ready = 0;
  ASSERT_EQ(::read(pipeFds[0], &ready, 1), 1);
  const std::vector<std::string> files = filesIn(folder);

  EXPECT_FALSE(findLeftoverJournal(folder));
  EXPECT_EQ(filesIn(folder), files) << "nothing renamed or removed";

  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
  ::waitpid(child, nullptr, 0);
  EXPECT_TRUE(findLeftoverJournal(folder)) << "found once its program has gone";
}

#else
// A program in a child process (this test program started again) that journals three
// clips and is then killed.
constexpr char kChildFolder[] = "MARNOCK_JOURNAL_CHILD";
constexpr char kChildHolds[] = "MARNOCK_JOURNAL_CHILD_HOLDS";

// Runs in the child before any test: it never reaches them.
[[maybe_unused]] const bool childRan = [] {
  const char* folder = std::getenv(kChildFolder);
  if (folder == nullptr) return false;
  Document document;
  Journal journal(document);
  if (journal.start(folder) != JournalStatus::Ok) ::ExitProcess(2);
  addClip(document, "one");
  addClip(document, "two");
  addClip(document, "three");
  document.setDocumentPath("/list.pbl");
  if (std::getenv(kChildHolds) != nullptr) {
    DWORD n = 0;
    char c = 'r';
    if (!::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), &c, 1, &n, nullptr)) ::ExitProcess(3);
    // Alive until the parent closes its end.
    while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), &c, 1, &n, nullptr) && n > 0) {
    }
  }
  ::TerminateProcess(::GetCurrentProcess(), 9);
  return true;
}();

class Child {
 public:
  Child(const std::string& folder, bool holds) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    if (!::CreatePipe(&holdRead_, &holdWrite_, &inherit, 0) ||
        !::CreatePipe(&readyRead_, &readyWrite_, &inherit, 0))
      return;
    ::SetHandleInformation(holdWrite_, HANDLE_FLAG_INHERIT, 0);
    ::SetHandleInformation(readyRead_, HANDLE_FLAG_INHERIT, 0);
    wchar_t exe[MAX_PATH];
    if (::GetModuleFileNameW(nullptr, exe, MAX_PATH) == 0) return;
    std::wstring commandLine = L"\"" + std::wstring(exe) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = holdRead_;
    startup.hStdOutput = readyWrite_;
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    ::SetEnvironmentVariableA(kChildFolder, folder.c_str());
    ::SetEnvironmentVariableA(kChildHolds, holds ? "1" : nullptr);
    PROCESS_INFORMATION info{};
    if (::CreateProcessW(exe, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                         &startup, &info)) {
      process_ = info.hProcess;
      ::CloseHandle(info.hThread);
    }
    ::SetEnvironmentVariableA(kChildFolder, nullptr);
    ::SetEnvironmentVariableA(kChildHolds, nullptr);
    ::CloseHandle(holdRead_);
    ::CloseHandle(readyWrite_);
    holdRead_ = readyWrite_ = nullptr;
  }
  ~Child() {
    release();
    wait();
    if (readyRead_ != nullptr) ::CloseHandle(readyRead_);
    if (process_ != nullptr) ::CloseHandle(process_);
  }
  bool started() const { return process_ != nullptr; }
  /// Waits for the child holding its journal.
  bool ready() {
    char c = 0;
    DWORD n = 0;
    return ::ReadFile(readyRead_, &c, 1, &n, nullptr) && n == 1 && c == 'r';
  }
  void release() {
    if (holdWrite_ != nullptr) ::CloseHandle(std::exchange(holdWrite_, nullptr));
  }
  /// The child's exit code once it has gone; -1 when it cannot be waited for.
  long wait() {
    DWORD code = 0;
    if (process_ == nullptr || ::WaitForSingleObject(process_, 60000) != WAIT_OBJECT_0 ||
        !::GetExitCodeProcess(process_, &code))
      return -1;
    return static_cast<long>(code);
  }

 private:
  HANDLE process_ = nullptr;
  HANDLE holdRead_ = nullptr, holdWrite_ = nullptr;
  HANDLE readyRead_ = nullptr, readyWrite_ = nullptr;
};

TEST_F(JournalTest, JournalOfAKilledProgramIsFoundAndReplayed) {
  Child child(folder, false);
  ASSERT_TRUE(child.started());
  ASSERT_EQ(child.wait(), 9) << "killed while journaling";

  std::optional<LeftoverJournal> leftover = findLeftoverJournal(folder);
  ASSERT_TRUE(leftover);
  EXPECT_FALSE(findLeftoverJournal(folder)) << "held by the program that found it";
  const Replayed replayed = leftover->replay();
  ASSERT_EQ(replayed.outcome, ReplayOutcome::Replayed);
  EXPECT_EQ(namesOf(replayed.list), (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(replayed.documentPath, "/list.pbl");
  EXPECT_EQ(replayed.selectedRow, 2);
  EXPECT_FALSE(replayed.damaged);

  const std::string path = leftover->path();
  ASSERT_TRUE(leftover->setAside());
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(fs::exists(path + ".aside")) << "renamed, not deleted";
  leftover.reset();
  EXPECT_FALSE(findLeftoverJournal(folder));
}

TEST_F(JournalTest, LeftoverNotSettledStaysForTheNextStart) {
  Child child(folder, false);
  ASSERT_TRUE(child.started());
  ASSERT_EQ(child.wait(), 9);
  std::optional<LeftoverJournal> leftover = findLeftoverJournal(folder);
  ASSERT_TRUE(leftover);
  leftover.reset();
  std::optional<LeftoverJournal> again = findLeftoverJournal(folder);
  ASSERT_TRUE(again);
  const std::string path = again->path();
  ASSERT_TRUE(again->remove());
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(filesIn(folder).empty()) << "its lock went with it";
}

TEST_F(JournalTest, JournalOfARunningProgramIsLeftAlone) {
  Child child(folder, true);
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.ready());
  const std::vector<std::string> files = filesIn(folder);

  EXPECT_FALSE(findLeftoverJournal(folder));
  EXPECT_EQ(filesIn(folder), files) << "nothing renamed or removed";

  child.release();
  ASSERT_EQ(child.wait(), 9);
  EXPECT_TRUE(findLeftoverJournal(folder)) << "found once its program has gone";
}
#endif

TEST_F(JournalTest, FolderIsCreatedWhenMissing) {
  Document document;
  Journal journal(document);
  EXPECT_EQ(journal.start(folder + "/a/b"), JournalStatus::Ok);
  addClip(document, "a");
  EXPECT_TRUE(fs::exists(journal.path()));
}

}  // namespace
}  // namespace marnock
