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
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <core/timecode.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "documentstate.h"

using marnock::support::markModified;
using marnock::support::nameDocument;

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
  markModified(document, true);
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
                 }())
                     .withModified(false));
  nameDocument(document, "/clips/старые.pbl");
  Journal journal(document);
  ASSERT_EQ(journal.start(folder), JournalStatus::Ok);

  addClip(document, "c");
  document.apply(Change::rowReplaced(0, clip("A", 100, "комментарий")));
  document.apply(Change::rowsAdded(1, {clip("x"), clip("y")}));
  document.apply(Change::rowsRemoved(3));
  document.apply(Change::listReordered({3, 2, 1, 0}));
  nameDocument(document, "/clips/новые.pbl");
  document.setSelectedRow(2);

  const Replayed replayed = replayJournal(crashCopy(journal));
  ASSERT_EQ(replayed.outcome, ReplayOutcome::Replayed);
  EXPECT_FALSE(replayed.damaged);
  EXPECT_EQ(replayed.list.records(), document.list().records());
  EXPECT_EQ(replayed.documentPath, "/clips/новые.pbl");
  EXPECT_EQ(replayed.selectedRow, 2);
  EXPECT_EQ(replayed.changes, 4);
}

// Every change of the list and of the path is on disk before it returns: the system has
// said so for the whole journal as it then stands. A journal that drops its flush fails here.
TEST_F(JournalTest, EachChangeIsFlushedBeforeItReturnsAndASelectionRidesOnTheNext) {
  Document document;
  Journal journal(document);
  ASSERT_EQ(journal.start(folder), JournalStatus::Ok);
  std::vector<std::uint64_t> flushed;
  journal.setFlushObserver([&](std::uint64_t bytes) { flushed.push_back(bytes); });
  auto size = [&] { return static_cast<std::uint64_t>(fs::file_size(journal.path())); };

  struct Step {
    const char* what;
    std::function<void()> change;
    bool flushes;
  };
  const std::vector<Step> steps = {
      {"first clip: the journal begins",
       [&] {
         document.apply(Change::rowsAdded(0, {clip("a")}));
         markModified(document, true);
       },
       true},
      {"a clip added", [&] { document.apply(Change::rowsAdded(1, {clip("b")})); }, true},
      {"a row replaced", [&] { document.apply(Change::rowReplaced(0, clip("A"))); }, true},
      {"the path", [&] { nameDocument(document, "/clips/a.pbl"); }, true},
      {"the selection alone", [&] { document.setSelectedRow(1); }, false},
      {"rows removed", [&] { document.apply(Change::rowsRemoved(0)); }, true},
  };
  for (const Step& step : steps) {
    const std::size_t before = flushed.size();
    step.change();
    if (step.flushes) {
      ASSERT_EQ(flushed.size(), before + 1) << step.what;
      EXPECT_EQ(flushed.back(), size()) << step.what;
    } else {
      EXPECT_EQ(flushed.size(), before) << step.what;
      EXPECT_GT(size(), flushed.back()) << step.what;
    }
  }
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
  document.apply(Change::rowsAdded(0, {clip("a")}).withModified(false));  // as read from a file
  EXPECT_FALSE(fs::exists(path)) << "nothing unsaved yet";
  markModified(document, true);
  EXPECT_TRUE(fs::exists(path));
  markModified(document, false);  // saved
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
  markModified(second, false);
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
  nameDocument(document, "/list.pbl");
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
  nameDocument(document, "/list.pbl");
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

// ---- Records as a hostile hand writes them: right length and CRC-32, wrong contents ----

uint32_t crc32Of(const std::string& bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (const char ch : bytes) {
    c ^= static_cast<unsigned char>(ch);
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xFFFFFFFFu;
}

void put32(std::string& out, int64_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFFu));
}

void putText(std::string& out, const std::string& text) {
  put32(out, static_cast<int64_t>(text.size()));
  out += text;
}

struct Points {
  int64_t in;
  int64_t out;
};

void putClip(std::string& out, const std::string& name, Points points) {
  putText(out, "001");
  putText(out, name);
  put32(out, points.in);
  put32(out, points.out);
  putText(out, "");
}

std::string framed(const std::string& payload) {
  std::string out;
  put32(out, static_cast<int64_t>(payload.size()));
  put32(out, crc32Of(payload));
  return out + payload;
}

/// The first record: a list of clips a0, a1, ... at the points given, row 0 selected.
std::string snapshot(const std::vector<Points>& clips, int64_t selected = 0) {
  std::string p(1, '\x01');
  putText(p, "");
  put32(p, selected);
  put32(p, static_cast<int64_t>(clips.size()));
  for (std::size_t i = 0; i < clips.size(); ++i) putClip(p, "a" + std::to_string(i), clips[i]);
  return framed(p);
}

// Kinds as ChangeKind numbers them.
enum : char { kAdded = 0, kReplaced = 1, kRemoved = 2, kReordered = 4 };

std::string change(char kind, int64_t row, int64_t count, const std::vector<Points>& clips = {},
                   const std::vector<int64_t>& order = {}) {
  std::string p(1, '\x02');
  p.push_back(kind);
  put32(p, row);
  put32(p, count);
  p.push_back(0);
  if (kind == kReordered) {
    put32(p, static_cast<int64_t>(order.size()));
    for (const int64_t from : order) put32(p, from);
  } else if (kind != kRemoved) {
    put32(p, static_cast<int64_t>(clips.size()));
    for (const Points& c : clips) putClip(p, "n", c);
  }
  return framed(p);
}

std::string selection(int64_t row) {
  std::string p(1, '\x04');
  put32(p, row);
  return framed(p);
}

/// record (framed) behind the media files of its clips, in their order.
std::string linked(const std::vector<std::string>& media, const std::string& record) {
  std::string p(1, '\x07');
  put32(p, static_cast<int64_t>(media.size()));
  for (const std::string& path : media) putText(p, path);
  return framed(p + record.substr(8));
}

const std::string kMarkBytes = "MRNKJRN1";
constexpr int64_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kIntMax = std::numeric_limits<int32_t>::max();

struct HostileRecord {
  const char* name;
  std::string record;  ///< after a first record of two clips, a0 and a1
};
void PrintTo(const HostileRecord& r, std::ostream* os) { *os << r.name; }

class HostileRecordTest : public JournalTest, public testing::WithParamInterface<HostileRecord> {};

TEST_P(HostileRecordTest, EndsTheReplayAsDamageWithTheListBeforeIt) {
  const std::string path = folder + "/hostile.bin";
  writeBytes(path, kMarkBytes + snapshot({{0, 50}, {100, 150}}) + GetParam().record +
                       change(kAdded, 2, 1, {{200, 250}}));
  const Replayed replayed = replayJournal(path);
  ASSERT_EQ(replayed.outcome, ReplayOutcome::Replayed);
  EXPECT_TRUE(replayed.damaged);
  EXPECT_EQ(namesOf(replayed.list), (std::vector<std::string>{"a0", "a1"}));
  EXPECT_EQ(replayed.changes, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Journal, HostileRecordTest,
    testing::Values(
        HostileRecord{"InBeforeZero", change(kAdded, 2, 1, {{-1, 50}})},
        HostileRecord{"OutBeforeIn", change(kAdded, 2, 1, {{100, 99}})},
        HostileRecord{"OutPastWhatABatchListHolds",
                      change(kAdded, 2, 1, {{0, kMaxTextFrames + 1}})},
        HostileRecord{"ExtremeCountsWhoseDifferenceOverflows",
                      change(kReplaced, 0, 1, {{kIntMin, kIntMax}})},
        HostileRecord{"ReplacedRowOutsideTheList", change(kReplaced, 2, 1, {{0, 50}})},
        HostileRecord{"RowsAddedPastTheEnd", change(kAdded, 3, 1, {{0, 50}})},
        HostileRecord{"RowsAddedBeforeRowZero", change(kAdded, -1, 1, {{0, 50}})},
        HostileRecord{"RemovedRowAndCountAtTheirLargest", change(kRemoved, kIntMax, kIntMax)},
        HostileRecord{"RemovedCountPastTheEnd", change(kRemoved, 1, kIntMax)},
        HostileRecord{"RemovedFromANegativeRow", change(kRemoved, kIntMin, 2)},
        HostileRecord{"OrderNoPermutation", change(kReordered, 0, 0, {}, {0, 0})},
        HostileRecord{"OrderPointingOutside", change(kReordered, 0, 0, {}, {1, kIntMax})},
        HostileRecord{"SelectedRowPastAnyList", selection(kMaxClips + 1)},
        HostileRecord{"SelectedRowBelowMinusOne", selection(-2)},
        HostileRecord{"SelectedRowAtTheLargestInt", selection(kIntMax)},
        HostileRecord{"SecondSnapshot", snapshot({{0, 50}})},
        HostileRecord{"MoreMediaFilesThanClips",
                      linked({"/m/a.mov", "/m/b.mov"}, change(kAdded, 2, 1, {{0, 50}}))},
        HostileRecord{"FewerMediaFilesThanClips",
                      linked({"/m/a.mov"}, change(kAdded, 2, 2, {{0, 50}, {50, 60}}))},
        HostileRecord{"MediaFilesOfASelection", linked({"/m/a.mov"}, selection(1))},
        HostileRecord{"MediaFilesOfMediaFiles",
                      linked({"/m/a.mov"}, linked({"/m/a.mov"}, change(kAdded, 2, 1, {{0, 50}})))},
        HostileRecord{"MediaFileCutShort",
                      framed(std::string("\x07\x01\x00\x00\x00\x09\x00\x00\x00/m/a") +
                             change(kAdded, 2, 1, {{0, 50}}).substr(8))},
        HostileRecord{"MediaFilesOfASecondSnapshot", linked({"/m/a.mov"}, snapshot({{0, 50}}))}),
    [](const testing::TestParamInfo<HostileRecord>& info) { return std::string(info.param.name); });

// A journal written before changes that change nothing were left out holds the sort of a
// list in order already, before every save: it replays on past it.
TEST_F(JournalTest, ChangesThatChangedNothingAreReplayedOver) {
  const std::string path = folder + "/older.bin";
  writeBytes(path, kMarkBytes + snapshot({{0, 50}, {100, 150}}) +
                       change(kReordered, 0, 0, {}, {0, 1}) + change(kAdded, 2, 1, {{200, 250}}));
  const Replayed replayed = replayJournal(path);
  ASSERT_EQ(replayed.outcome, ReplayOutcome::Replayed);
  EXPECT_FALSE(replayed.damaged);
  ASSERT_EQ(replayed.list.clipCount(), 3);
  EXPECT_EQ(replayed.list[2].inPoint(), 200);
}

TEST_F(JournalTest, FirstRecordOutsideTheRangesGivesNothingAndSaysWhy) {
  const std::string path = folder + "/first.bin";
  const std::pair<const char*, std::string> firsts[] = {
      {"clip past the range", snapshot({{0, 50}, {0, kMaxTextFrames + 1}})},
      {"clip with extreme counts", snapshot({{kIntMin, kIntMax}})},
      {"selected row past any list", snapshot({{0, 50}}, kMaxClips + 1)},
      {"a change first", change(kAdded, 0, 1, {{0, 50}})},
  };
  for (const auto& [what, first] : firsts) {
    writeBytes(path, kMarkBytes + first + selection(0));
    EXPECT_EQ(replayJournal(path).outcome, ReplayOutcome::FirstDamaged) << what;
  }
}

TEST_F(JournalTest, ClipsABatchListHoldsReplayToTheEndsOfTheirRange) {
  // Read from a batch list, a clip may lie past 25:00:00:00 (up to 255:59:59:24): its
  // journal gives it back.
  const std::string path = folder + "/ends.bin";
  writeBytes(path, kMarkBytes + snapshot({{0, 0}, {2250000, 2700000}}, -1) +
                       change(kAdded, 2, 1, {{0, kMaxTextFrames}}) + selection(kMaxClips));
  const Replayed replayed = replayJournal(path);
  ASSERT_EQ(replayed.outcome, ReplayOutcome::Replayed);
  EXPECT_FALSE(replayed.damaged);
  ASSERT_EQ(replayed.list.clipCount(), 3);
  EXPECT_EQ(replayed.list[1].outPoint(), 2700000);
  EXPECT_EQ(replayed.list[2].duration(), kMaxTextFrames);
  EXPECT_EQ(replayed.selectedRow, kMaxClips);
}

TEST_F(JournalTest, WhatIsNoJournalOrCannotBeReadGivesNothingAndSaysWhy) {
  const std::string notJournal = folder + "/notjournal.bin";
  writeBytes(notJournal, "MRNKJRN2" + snapshot({{0, 50}}));
  EXPECT_EQ(replayJournal(notJournal).outcome, ReplayOutcome::NotJournal);
  const std::string damagedLength = folder + "/length.bin";
  std::string bytes = kMarkBytes + snapshot({{0, 50}});
  bytes[kMarkBytes.size() + 3] = '\x7F';  // a length past the file
  writeBytes(damagedLength, bytes);
  EXPECT_EQ(replayJournal(damagedLength).outcome, ReplayOutcome::FirstDamaged);
  fs::create_directory(folder + "/folder.mjl");
  EXPECT_EQ(replayJournal(folder + "/folder.mjl").outcome, ReplayOutcome::CannotRead);
}

TEST_F(JournalTest, JournalLargerThanAnyListsIsRefusedUnread) {
  // A whole journal, then a hole up to one byte past the bound: refused before a byte of
  // it is read (were it read, the hole's zeros would be a record cut short).
  const std::string path = folder + "/huge.bin";
  writeBytes(path, kMarkBytes + snapshot({{0, 50}}));
  fs::resize_file(path, kMaxJournalBytes + 1);
  EXPECT_EQ(replayJournal(path).outcome, ReplayOutcome::TooLarge);
  fs::resize_file(path, kMaxJournalBytes);
  const Replayed atTheBound = replayJournal(path);
  EXPECT_EQ(atTheBound.outcome, ReplayOutcome::Replayed);
  EXPECT_TRUE(atTheBound.damaged);
}

#ifndef _WIN32
// ---- What else may lie in the data folder under a journal's or a lock's name ----------

enum class Plant {
  JournalFolder,
  JournalFifo,
  JournalLinkToAJournalOutside,
  JournalLinkDangling,
  LockFolder,
  LockFifo,
  LockLinkOutside,
  LonelyLockLinkOutside,
};

struct Planted {
  const char* name;
  Plant plant;
};
void PrintTo(const Planted& p, std::ostream* os) { *os << p.name; }

class PlantedTest : public JournalTest, public testing::WithParamInterface<Planted> {
 protected:
  void SetUp() override {
    JournalTest::SetUp();
    data = folder + "/data";
    outside = folder + "/outside";
    fs::create_directories(data);
    fs::create_directories(outside);
    // Never to hang for ever on a pipe: the test program ends instead.
    ::alarm(60);
  }
  void TearDown() override {
    ::alarm(0);
    JournalTest::TearDown();
  }
  /// A whole journal of one clip named name at path.
  static void writeJournal(const std::string& path, const std::string& name) {
    Document document;
    Journal journal(document);
    ASSERT_EQ(journal.start(fs::path(path).parent_path().string()), JournalStatus::Ok);
    addClip(document, name);
    writeBytes(path, readBytes(journal.path()));
  }
  std::string data;
  std::string outside;
};

TEST_P(PlantedTest, IsPassedOverAndTheRealLeftoverFound) {
  const std::string journal = data + "/journal-1-1.mjl";
  const std::string lock = data + "/journal-1-1.lock";
  switch (GetParam().plant) {
    case Plant::JournalFolder:
      fs::create_directory(journal);
      break;
    case Plant::JournalFifo:
      ASSERT_EQ(::mkfifo(journal.c_str(), 0600), 0);
      break;
    case Plant::JournalLinkToAJournalOutside:
      writeJournal(outside + "/theirs.mjl", "theirs");
      fs::create_symlink(outside + "/theirs.mjl", journal);
      break;
    case Plant::JournalLinkDangling:
      fs::create_symlink(outside + "/made.mjl", journal);
      break;
    case Plant::LockFolder:
      writeJournal(journal, "behind a folder");
      fs::create_directory(lock);
      break;
    case Plant::LockFifo:
      writeJournal(journal, "behind a pipe");
      ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0);
      break;
    case Plant::LockLinkOutside:
      writeJournal(journal, "behind a link");
      fs::create_symlink(outside + "/made.lock", lock);
      break;
    case Plant::LonelyLockLinkOutside:
      fs::create_symlink(outside + "/made.lock", data + "/journal-9-9.lock");
      break;
  }
  const pid_t child = journalInChild(data, -1);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  const std::vector<std::string> planted = filesIn(data);

  std::optional<LeftoverJournal> leftover = findLeftoverJournal(data);
  ASSERT_TRUE(leftover);
  EXPECT_EQ(fs::path(leftover->path()).filename().string().find("journal-1-1"), std::string::npos)
      << leftover->path();
  const Replayed replayed = leftover->replay();
  ASSERT_EQ(replayed.outcome, ReplayOutcome::Replayed);
  EXPECT_EQ(namesOf(replayed.list), (std::vector<std::string>{"one", "two", "three"}));

  EXPECT_FALSE(fs::exists(outside + "/made.mjl")) << "nothing made through a link";
  EXPECT_FALSE(fs::exists(outside + "/made.lock")) << "nothing made through a link";
  leftover.reset();
  EXPECT_EQ(filesIn(data), planted) << "what was planted is left as it was";
  EXPECT_EQ(filesIn(outside), (GetParam().plant == Plant::JournalLinkToAJournalOutside
                                   ? std::vector<std::string>{"theirs.mjl"}
                                   : std::vector<std::string>{}));
}

INSTANTIATE_TEST_SUITE_P(
    Journal, PlantedTest,
    testing::Values(Planted{"JournalNameOnAFolder", Plant::JournalFolder},
                    Planted{"JournalNameOnAPipe", Plant::JournalFifo},
                    Planted{"JournalNameOnALinkToAJournalOutside",
                            Plant::JournalLinkToAJournalOutside},
                    Planted{"JournalNameOnALinkToNothing", Plant::JournalLinkDangling},
                    Planted{"LockNameOnAFolder", Plant::LockFolder},
                    Planted{"LockNameOnAPipe", Plant::LockFifo},
                    Planted{"LockNameOnALinkOutside", Plant::LockLinkOutside},
                    Planted{"LockWithoutJournalOnALinkOutside", Plant::LonelyLockLinkOutside}),
    [](const testing::TestParamInfo<Planted>& info) { return std::string(info.param.name); });

TEST_F(JournalTest, AnotherUsersJournalIsPassedOver) {
  const pid_t child = journalInChild(folder, -1);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  std::string journal;
  for (const std::string& name : filesIn(folder))
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".mjl") == 0)
      journal = folder + "/" + name;
  ASSERT_FALSE(journal.empty());
  // Only root can give a file away; as anyone else the journal stays this user's, and what
  // can be asserted is that a journal of one's own is still taken.
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(journal.c_str(), 65534, 65534), 0);
    EXPECT_FALSE(findLeftoverJournal(folder)) << "a journal of user 65534";
    EXPECT_TRUE(fs::exists(journal)) << "left where it is";
    ASSERT_EQ(::chown(journal.c_str(), 0, 0), 0);
  }
  std::optional<LeftoverJournal> leftover = findLeftoverJournal(folder);
  ASSERT_TRUE(leftover);
  EXPECT_EQ(leftover->path(), journal);
}

TEST_F(JournalTest, ReplayReadsTheFileFoundNotWhatTheNameLaterHolds) {
  const pid_t child = journalInChild(folder, -1);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  std::optional<LeftoverJournal> leftover = findLeftoverJournal(folder);
  ASSERT_TRUE(leftover);
  // Another journal put in its place under the same name once it was found.
  const std::string other = folder + "/other.bin";
  writeBytes(other, kMarkBytes + snapshot({{0, 50}}));
  ASSERT_EQ(::rename(other.c_str(), leftover->path().c_str()), 0);
  const Replayed replayed = leftover->replay();
  ASSERT_EQ(replayed.outcome, ReplayOutcome::Replayed);
  EXPECT_EQ(namesOf(replayed.list), (std::vector<std::string>{"one", "two", "three"}));
}
#endif

TEST_F(JournalTest, FolderIsCreatedWhenMissing) {
  Document document;
  Journal journal(document);
  EXPECT_EQ(journal.start(folder + "/a/b"), JournalStatus::Ok);
  addClip(document, "a");
  EXPECT_TRUE(fs::exists(journal.path()));
}

// ---- The rate of the list ------------------------------------------------------------

FrameRate rateNamed(std::string_view name) { return frameRateByName(name).value_or(kPal); }

std::vector<std::string> inTextsOf(const ClipList& list) {
  std::vector<std::string> texts;
  for (int i = 0; i < list.clipCount(); ++i) texts.push_back(list[i].inText());
  return texts;
}

// A list at another rate comes back at it, through its first record, the changes of rows
// (counted at the list's rate) and a change of rate either way.
TEST_F(JournalTest, TheRateOfTheListSurvivesTheCrash) {
  const FrameRate df = rateNamed("29.97df");
  Document document;
  ClipList start(df);
  start.append(ClipRecord("001", "a", 1800, 17982, "", df));  // 00:01:00;02 to 00:10:00;00
  document.apply(Change::listReplaced(start).withModified(true));
  Journal journal(document);
  ASSERT_EQ(journal.start(folder), JournalStatus::Ok);  // its first record: the list at 29.97df

  Replayed replayed = replayJournal(crashCopy(journal));
  ASSERT_EQ(replayed.outcome, ReplayOutcome::Replayed);
  EXPECT_EQ(replayed.list, document.list());
  EXPECT_EQ(replayed.list[0].inText(), "00:01:00;02");

  document.apply(Change::rowsAdded(1, {ClipRecord("001", "b", 107892, 107900, "", df)}));
  replayed = replayJournal(crashCopy(journal));
  ASSERT_FALSE(replayed.damaged);
  EXPECT_EQ(replayed.list, document.list());
  EXPECT_EQ(inTextsOf(replayed.list), (std::vector<std::string>{"00:01:00;02", "01:00:00;00"}));

  // To 60 and back to 25: each whole list with its rate, the rows after it at that rate.
  document.apply(Change::listReplaced(atRate(document.list(), rateNamed("60"))));
  replayed = replayJournal(crashCopy(journal));
  EXPECT_EQ(replayed.list.rate(), rateNamed("60"));
  EXPECT_EQ(replayed.list, document.list());
  document.apply(Change::listReplaced(atRate(document.list(), kPal)));
  document.apply(Change::rowsAdded(0, {clip("c", 250)}));
  replayed = replayJournal(crashCopy(journal));
  ASSERT_FALSE(replayed.damaged);
  EXPECT_EQ(replayed.list.rate(), kPal);
  EXPECT_EQ(replayed.list, document.list());
  EXPECT_EQ(replayed.changes, 4);

  // An empty list at a rate, as New at the setting's rate leaves it.
  document.apply(Change::listEmptied(rateNamed("23.976")));
  replayed = replayJournal(crashCopy(journal));
  EXPECT_EQ(replayed.list.clipCount(), 0);
  EXPECT_EQ(replayed.list.rate(), rateNamed("23.976"));
}

// A journal written before lists had a rate: its snapshot and its whole lists are at 25,
// exactly as they replayed then.
TEST_F(JournalTest, AJournalOfTheOldFormReplaysAt25) {
  const std::string path = folder + "/old.bin";
  writeBytes(path, kMarkBytes + snapshot({{250, 500}}) + change(kAdded, 1, 1, {{1500, 1637}}) +
                       change(3, 0, 0, {{90000, 90250}, {0, 24}}) + selection(1));
  const Replayed replayed = replayJournal(path);
  ASSERT_EQ(replayed.outcome, ReplayOutcome::Replayed);
  EXPECT_FALSE(replayed.damaged);
  EXPECT_EQ(replayed.changes, 2);
  EXPECT_EQ(replayed.list.rate(), kPal);
  EXPECT_EQ(inTextsOf(replayed.list), (std::vector<std::string>{"01:00:00:00", "00:00:00:00"}));
  EXPECT_EQ(replayed.list[1].outText(), "00:00:00:24");
  EXPECT_EQ(replayed.selectedRow, 1);
}

/// A first record at the rate named: clips r0, r1, ... at the points given.
std::string snapshotAtRate(const std::string& rate, const std::vector<Points>& clips) {
  std::string p(1, '\x05');
  putText(p, rate);
  putText(p, "");
  put32(p, 0);
  put32(p, static_cast<int64_t>(clips.size()));
  for (std::size_t i = 0; i < clips.size(); ++i) putClip(p, "r" + std::to_string(i), clips[i]);
  return framed(p);
}

/// A whole list at the rate named (kind 3, ListReplaced, unless told).
std::string listAtRate(const std::string& rate, const std::vector<Points>& clips, char kind = 3) {
  std::string p(1, '\x06');
  putText(p, rate);
  p.push_back(kind);
  put32(p, 0);
  put32(p, static_cast<int64_t>(clips.size()));
  p.push_back(0);
  put32(p, static_cast<int64_t>(clips.size()));
  for (const Points& c : clips) putClip(p, "n", c);
  return framed(p);
}

TEST_F(JournalTest, RecordsAtARateReplayAtItAndAnOldWholeListAfterThemAt25) {
  const std::string path = folder + "/rated.bin";
  // 24: 00:00:00:23 is the last frame of a second, 24 frames the next one.
  writeBytes(path, kMarkBytes + snapshotAtRate("24", {{23, 24}}) +
                       change(kAdded, 1, 1, {{48, 72}}) + listAtRate("59.94df", {{3600, 3601}}) +
                       change(3, 0, 0, {{25, 50}}));
  Replayed replayed = replayJournal(path);
  ASSERT_EQ(replayed.outcome, ReplayOutcome::Replayed);
  EXPECT_FALSE(replayed.damaged);
  EXPECT_EQ(replayed.list.rate(), kPal);
  EXPECT_EQ(inTextsOf(replayed.list), (std::vector<std::string>{"00:00:01:00"}));

  writeBytes(path, kMarkBytes + snapshotAtRate("24", {{23, 24}}) +
                       change(kAdded, 1, 1, {{48, 72}}) + listAtRate("59.94df", {{3600, 3601}}));
  replayed = replayJournal(path);
  EXPECT_EQ(replayed.list.rate(), rateNamed("59.94df"));
  EXPECT_EQ(inTextsOf(replayed.list), (std::vector<std::string>{"00:01:00;04"}));

  writeBytes(path,
             kMarkBytes + snapshotAtRate("24", {{23, 24}}) + change(kAdded, 1, 1, {{48, 72}}));
  replayed = replayJournal(path);
  EXPECT_EQ(replayed.list.rate(), rateNamed("24"));
  EXPECT_EQ(inTextsOf(replayed.list), (std::vector<std::string>{"00:00:00:23", "00:00:02:00"}));
}

TEST_F(JournalTest, AFirstRecordAtARateNoProgramKnowsGivesNothing) {
  const std::string path = folder + "/first.bin";
  for (const char* rate : {"", "29.97 DF", "26", "25.00"}) {
    writeBytes(path, kMarkBytes + snapshotAtRate(rate, {{0, 50}}));
    EXPECT_EQ(replayJournal(path).outcome, ReplayOutcome::FirstDamaged) << rate;
  }
  writeBytes(path, kMarkBytes + snapshotAtRate("24", {{0, maxTextFrames(rateNamed("24")) + 1}}));
  EXPECT_EQ(replayJournal(path).outcome, ReplayOutcome::FirstDamaged)
      << "a count past 255:59:59:23 at 24";
}

INSTANTIATE_TEST_SUITE_P(
    RatedRecords, HostileRecordTest,
    testing::Values(
        HostileRecord{"WholeListAtANameOfNoRate", listAtRate("29,97", {{0, 50}})},
        HostileRecord{"WholeListAtARatePastItsLastText",
                      listAtRate("24", {{0, maxTextFrames(FrameRate(FrameRate::Id::Fps24)) + 1}})},
        HostileRecord{"RowsAddedWithARate", listAtRate("24", {{0, 50}}, kAdded)},
        HostileRecord{"SecondSnapshotAtARate", snapshotAtRate("24", {{0, 50}})}),
    [](const testing::TestParamInfo<HostileRecord>& info) { return std::string(info.param.name); });

// ---- Media files ----

ClipRecord linkedClip(const std::string& name, int32_t in, const std::string& media,
                      FrameRate rate = kPal) {
  return ClipRecord("001", name, in, in + 50, "", rate, media);
}

// Each change that brings clips brings their media files; the clips without one stay without.
TEST_F(JournalTest, TheMediaFilesOfTheClipsSurviveTheCrash) {
  Document document;
  ClipList start;
  start.append(linkedClip("a", 0, "/видео/a.mov"));
  start.append(clip("b", 100));
  document.apply(Change::listReplaced(start).withModified(true));
  Journal journal(document);
  ASSERT_EQ(journal.start(folder), JournalStatus::Ok);

  struct Step {
    const char* what;
    std::function<void()> change;
  };
  ClipList other;
  other.append(clip("p"));
  other.append(linkedClip("q", 200, "C:\\media\\q 1.mxf"));
  const std::vector<Step> steps = {
      {"the first record", [] {}},
      {"a linked clip added",
       [&] { document.apply(Change::rowsAdded(2, {linkedClip("c", 300, "/m/c.mov")})); }},
      {"a plain clip added among them", [&] { document.apply(Change::rowsAdded(1, {clip("d")})); }},
      {"a row given a link",
       [&] { document.apply(Change::rowReplaced(1, linkedClip("d", 0, "/m/d.mov"))); }},
      {"a row's link taken away", [&] { document.apply(Change::rowReplaced(0, clip("a"))); }},
      {"a sort",
       [&] {
         document.apply(Change::listReordered({3, 2, 1, 0}));
       }},
      {"a row removed", [&] { document.apply(Change::rowsRemoved(0)); }},
      {"another rate",
       [&] {
         document.apply(Change::listReplaced(atRate(document.list(), rateNamed("29.97df"))));
       }},
      {"back to 25", [&] { document.apply(Change::listReplaced(atRate(document.list(), kPal))); }},
      {"a list replaced", [&] { document.apply(Change::listReplaced(other)); }},
  };
  for (const Step& step : steps) {
    step.change();
    const Replayed replayed = replayJournal(crashCopy(journal));
    ASSERT_EQ(replayed.outcome, ReplayOutcome::Replayed) << step.what;
    EXPECT_FALSE(replayed.damaged) << step.what;
    EXPECT_EQ(replayed.list, document.list()) << step.what;
  }
  const Replayed replayed = replayJournal(crashCopy(journal));
  EXPECT_EQ(replayed.list[1].mediaFile(), "C:\\media\\q 1.mxf");
  EXPECT_EQ(replayed.changes, 9);
}

// A journal of clips without media files is written as it was before clips had them, and one
// with them reads as the form given by linked() says.
TEST_F(JournalTest, RecordsWithoutMediaFilesAreWrittenInTheFormBeforeThem) {
  Document document;
  ClipList start;
  start.append(ClipRecord("001", "a0", 0, 50, ""));
  document.apply(Change::listReplaced(start).withModified(true));
  document.setSelectedRow(0);
  Journal journal(document);
  ASSERT_EQ(journal.start(folder), JournalStatus::Ok);
  document.apply(Change::rowsAdded(1, {ClipRecord("001", "n", 100, 150, "")}));
  EXPECT_EQ(readBytes(journal.path()),
            kMarkBytes + snapshot({{0, 50}}) + change(kAdded, 1, 1, {{100, 150}}));

  document.apply(Change::rowsAdded(2, {ClipRecord("001", "n", 200, 250, "", kPal, "/m/n.mov")}));
  EXPECT_EQ(readBytes(journal.path()),
            kMarkBytes + snapshot({{0, 50}}) + change(kAdded, 1, 1, {{100, 150}}) +
                linked({"/m/n.mov"}, change(kAdded, 2, 1, {{200, 250}})));
}

TEST_F(JournalTest, AHandWrittenRecordWithMediaFilesGivesEachClipItsOwn) {
  const std::string path = folder + "/linked.bin";
  writeBytes(path, kMarkBytes + linked({"", "/m/a1.mov"}, snapshot({{0, 50}, {100, 150}})) +
                       linked({"/m/n.mov"}, change(kReplaced, 0, 1, {{0, 25}})) + selection(1));
  const Replayed replayed = replayJournal(path);
  ASSERT_EQ(replayed.outcome, ReplayOutcome::Replayed);
  EXPECT_FALSE(replayed.damaged);
  EXPECT_EQ(replayed.changes, 1);
  ASSERT_EQ(replayed.list.clipCount(), 2);
  EXPECT_EQ(replayed.list[0].mediaFile(), "/m/n.mov");
  EXPECT_EQ(replayed.list[1].mediaFile(), "/m/a1.mov");
  EXPECT_EQ(replayed.selectedRow, 1);
}

}  // namespace
}  // namespace marnock
