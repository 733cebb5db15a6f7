// Runs the pbltool binary as a user would and checks what it prints and writes.

#include <gtest/gtest.h>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>
#endif

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../file/testfiles.h"

namespace marnock {
namespace {

using testing::crlfLines;
using testing::readBytes;
using testing::TempDir;
using testing::writeBytes;

struct Outcome {
  int exit = -1;
  std::string out;
  std::string err;
};

#ifdef _WIN32
std::wstring wide(const std::string& utf8) {
  std::wstring w(utf8.size(), L'\0');
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                    w.data(), static_cast<int>(w.size()));
  w.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return w;
}

/// One argument quoted so that the program's CommandLineToArgvW gives it back as it was.
std::wstring quoted(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
  std::wstring q = L"\"";
  for (std::size_t i = 0;; ++i) {
    std::size_t backslashes = 0;
    for (; i < arg.size() && arg[i] == L'\\'; ++i) ++backslashes;
    if (i == arg.size()) {
      q.append(backslashes * 2, L'\\');
      break;
    }
    q.append(arg[i] == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    q.push_back(arg[i]);
  }
  q.push_back(L'"');
  return q;
}

/// Runs the program with its output and errors going to the two files.
int spawn(std::string program, const std::vector<std::string>& args, const std::string& outPath,
          const std::string& errPath) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE out = CreateFileW(wide(outPath).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE err = CreateFileW(wide(errPath).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  std::wstring line = quoted(wide(program));
  for (const std::string& a : args) line += L" " + quoted(wide(a));
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  int exit = -1;
  if (out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE &&
      CreateProcessW(wide(program).c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                     nullptr, &startup, &process)) {
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    if (GetExitCodeProcess(process.hProcess, &code)) exit = static_cast<int>(code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
  if (err != INVALID_HANDLE_VALUE) CloseHandle(err);
  return exit;
}
#else
/// Runs the program with its output and errors going to the two files, its input
/// from inPath (when given) and a file-size limit of fileSizeLimit bytes. The exit
/// code, or 128 + the signal that ended the program.
int spawn(std::string program, const std::vector<std::string>& args, const std::string& outPath,
          const std::string& errPath, const std::string& inPath = {},
          rlim_t fileSizeLimit = RLIM_INFINITY) {
  std::vector<char*> argv;
  argv.push_back(program.data());
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int o = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int e = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(o, 1);
    ::dup2(e, 2);
    if (!inPath.empty()) {
      const int i = ::open(inPath.c_str(), O_RDONLY);
      ::dup2(i, 0);
    }
    const rlimit limit{fileSizeLimit, fileSizeLimit};
    if (fileSizeLimit != RLIM_INFINITY) ::setrlimit(RLIMIT_FSIZE, &limit);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  if (pid <= 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
#endif

Outcome pbltool(const TempDir& scratch, const std::vector<std::string>& args) {
  const std::string outPath = scratch.file(".stdout");
  const std::string errPath = scratch.file(".stderr");
  Outcome r;
  r.exit = spawn(PBLTOOL_PATH, args, outPath, errPath);
  r.out = readBytes(outPath);
  r.err = readBytes(errPath);
  std::filesystem::remove(outPath);
  std::filesystem::remove(errPath);
  return r;
}

const std::string kDamaged = "Указанный файл поврежден или имеет неправильный формат.";
// The second line of a refusal: why.
const std::string kNotPbl = "Это не список Adobe Premiere (.pbl), или он испорчен.";
const std::string kNotFound = "Файл не найден.";
const std::string kNotRegular = "Это не обычный файл, а папка, устройство или канал.";

std::string head() {
  return crlfLines({"[HEAD]", "signature=Rand", "Version=5", "dirOffset=16", "platform=PWIN"});
}
std::string cmnt(std::string_view comment) { return crlfLines({"[CMNT]", comment}); }
std::string brec(std::string_view in, std::string_view out, std::string_view reel,
                 std::string_view name) {
  return crlfLines({"[BREC]", "3", in, "0", "0", out, "0", "0", "0", reel, "0", name});
}
std::string tail() {
  return crlfLines(
      {"[WSTA]", "left=33", "top=37", "width=630", "height=123", "visible=1", "filler=-103"});
}

const std::string kExample = head() + cmnt("\xC8\xED\xF2\xE5\xF0\xE2\xFC\xFE") + cmnt("") +
                             brec("250", "500", "001", "v001") +
                             brec("1500", "1637", "001", "v002") + tail();
const std::string kEmpty = head() + tail();

class Pbltool : public ::testing::Test {
 protected:
  std::string file(std::string_view name, std::string_view bytes) {
    const std::string path = dir.file(name);
    writeBytes(path, bytes);
    return path;
  }
  Outcome run(const std::vector<std::string>& args) { return pbltool(dir, args); }
  TempDir dir;
};

TEST_F(Pbltool, ListsTheExample) {
  const Outcome r = run({"list", file("two.pbl", kExample)});
  EXPECT_EQ(r.exit, 0);
  EXPECT_EQ(r.out,
            "001\tv001\t00:00:10:00\t00:00:20:00\t00:00:10:00\tИнтервью\n"
            "001\tv002\t00:01:00:00\t00:01:05:12\t00:00:05:12\t\n"
            "Всего: 2\n"
            "Общее время: 00:00:15:12\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(Pbltool, ListsCyrillicTrimmedTextsAndLenientNumbers) {
  // IN " 12.5" reads 12, OUT "1e3" reads 1000; reel and name lose their spaces.
  const Outcome r = run(
      {"list", file("Катушки.pbl", head() + cmnt("\xF1\t\xF2") +
                                       brec(" 12.5", "1e3", "  \xCA\xE0  ", " \xEA ") + tail())});
  EXPECT_EQ(r.exit, 0);
  EXPECT_EQ(r.out,
            "Ка\tк\t00:00:00:12\t00:00:40:00\t00:00:39:13\tс\tт\n"
            "Всего: 1\n"
            "Общее время: 00:00:39:13\n");
}

TEST_F(Pbltool, ListOfAFileWithoutClipsShowsTheCaptionWithoutBlank) {
  const Outcome r = run({"list", file("empty.pbl", kEmpty)});
  EXPECT_EQ(r.exit, 0);
  EXPECT_EQ(r.out, "Всего: 0\nОбщее время:\n");
}

TEST_F(Pbltool, ListOfRecordsWithoutCommentsShowsTheCaptionWithBlank) {
  const Outcome r = run({"list", file("nocmnt.pbl", head() + brec("0", "5", "r", "n") + tail())});
  EXPECT_EQ(r.exit, 0);
  EXPECT_EQ(r.out, "Всего: 0\nОбщее время: \n");
}

TEST_F(Pbltool, ListOfAVeryLongTotalShowsNoTime) {
  const Outcome r =
      run({"list", file("long.pbl", head() + cmnt("") + brec("0", "8900000", "r", "n") + tail())});
  EXPECT_EQ(r.exit, 0);
  EXPECT_EQ(r.out, "r\tn\t00:00:00:00\t98:53:20:00\t98:53:20:00\t\nВсего: 1\nОбщее время: \n");
}

TEST_F(Pbltool, ListAcceptsLfAndCrLineEnds) {
  std::string lf;
  std::string cr;
  for (char c : kExample) {
    if (c == '\r') continue;
    lf.push_back(c);
    cr.push_back(c == '\n' ? '\r' : c);
  }
  const Outcome a = run({"list", file("lf.pbl", lf)});
  const Outcome b = run({"list", file("cr.pbl", cr)});
  const Outcome want = run({"list", file("crlf.pbl", kExample)});
  EXPECT_EQ(a.out, want.out);
  EXPECT_EQ(b.out, want.out);
  EXPECT_EQ(a.exit, 0);
  EXPECT_EQ(b.exit, 0);
}

struct Broken {
  const char* label;
  std::string bytes;             // empty label "missing" means no file at all
  std::string reason = kNotPbl;  // the second line of the message
};

void PrintTo(const Broken& c, std::ostream* os) { *os << c.label; }

class PbltoolDamaged : public Pbltool, public ::testing::WithParamInterface<Broken> {
 protected:
  /// A missing file is no damaged list: the first line says it was not read.
  std::string firstLine(const std::string& path) const {
    return std::string(GetParam().label) == "Missing" ? "Не удалось прочитать файл " + path
                                                      : kDamaged;
  }
};

TEST_P(PbltoolDamaged, ListSaysSoAndPrintsNothing) {
  const std::string path = std::string(GetParam().label) == std::string("Missing")
                               ? dir.file("missing.pbl")
                               : file("bad.pbl", GetParam().bytes);
  const Outcome r = run({"list", path});
  EXPECT_EQ(r.exit, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, firstLine(path) + "\n" + GetParam().reason + "\n");
}

TEST_P(PbltoolDamaged, RewriteCreatesNoOutput) {
  const std::string path = std::string(GetParam().label) == std::string("Missing")
                               ? dir.file("missing.pbl")
                               : file("bad.pbl", GetParam().bytes);
  const Outcome r = run({"rewrite", path, dir.file("out.pbl")});
  EXPECT_EQ(r.exit, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, firstLine(path) + "\n" + GetParam().reason + "\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("out.pbl")));
}

INSTANTIATE_TEST_SUITE_P(
    Files, PbltoolDamaged,
    ::testing::Values(Broken{"Missing", "", kNotFound}, Broken{"Empty", ""},
                      Broken{"Truncated", kExample.substr(0, 100)},
                      Broken{"EndsAfterComment", head() + crlfLines({"[CMNT]"})},
                      Broken{"OutBeforeIn", head() + cmnt("") + brec("9", "8", "r", "n") + tail()},
                      Broken{"Negative", head() + cmnt("") + brec("-1", "8", "r", "n") + tail()},
                      Broken{"TooLarge",
                             head() + cmnt("") + brec("0", "23040000", "r", "n") + tail()},
                      Broken{"MoreCommentsThanRecords",
                             head() + cmnt("") + cmnt("") + brec("0", "1", "r", "n") + tail()},
                      Broken{"NotABatchList", "hello\nworld\n"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Pbltool, ListOfAFolderIsRefused) {
  const Outcome r = run({"list", dir.path()});
  EXPECT_EQ(r.exit, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, kDamaged + "\n" + kNotRegular + "\n");
}

TEST_F(Pbltool, RewriteGivesTheSameBytes) {
  const Outcome r = run({"rewrite", file("in.pbl", kExample), dir.file("out.pbl")});
  EXPECT_EQ(r.exit, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(readBytes(dir.file("out.pbl")), kExample);
}

TEST_F(Pbltool, RewriteNormalizesLineEndsAndSpaces) {
  std::string lf;
  for (char c : kExample)
    if (c != '\r') lf.push_back(c);
  const std::string spaced = head() + cmnt("\xC8\xED\xF2\xE5\xF0\xE2\xFC\xFE") + cmnt("") +
                             brec("250.4", "500", " 001", "v001  ") +
                             brec("1500", "1637", "001 ", " v002") + tail();
  EXPECT_EQ(run({"rewrite", file("lf.pbl", lf), dir.file("a.pbl")}).exit, 0);
  EXPECT_EQ(run({"rewrite", file("sp.pbl", spaced), dir.file("b.pbl")}).exit, 0);
  EXPECT_EQ(readBytes(dir.file("a.pbl")), kExample);
  EXPECT_EQ(readBytes(dir.file("b.pbl")), kExample);
}

TEST_F(Pbltool, RewriteSortsOnlyWhenAsked) {
  const std::string unsorted = head() + cmnt("b") + cmnt("a") + brec("0", "10", "2", "y") +
                               brec("10", "20", "1", "x") + tail();
  const std::string sorted = head() + cmnt("a") + cmnt("b") + brec("10", "20", "1", "x") +
                             brec("0", "10", "2", "y") + tail();
  const std::string in = file("in.pbl", unsorted);
  EXPECT_EQ(run({"rewrite", in, dir.file("plain.pbl")}).exit, 0);
  EXPECT_EQ(run({"rewrite", in, dir.file("sorted.pbl"), "--sort"}).exit, 0);
  EXPECT_EQ(run({"rewrite", "--sort", in, dir.file("sorted2.pbl")}).exit, 0);
  EXPECT_EQ(readBytes(dir.file("plain.pbl")), unsorted);
  EXPECT_EQ(readBytes(dir.file("sorted.pbl")), sorted);
  EXPECT_EQ(readBytes(dir.file("sorted2.pbl")), sorted);
}

TEST_F(Pbltool, RewriteOfAFileWithoutClipsWritesTheEmptyList) {
  EXPECT_EQ(
      run({"rewrite", file("in.pbl", head() + cmnt("dropped") + tail()), dir.file("out.pbl")}).exit,
      0);
  EXPECT_EQ(readBytes(dir.file("out.pbl")), kEmpty);
  EXPECT_EQ(readBytes(dir.file("out.pbl")).size(), 136u);
}

TEST_F(Pbltool, RewriteInPlace) {
  std::string lf;
  for (char c : kExample)
    if (c != '\r') lf.push_back(c);
  const std::string path = file("same.pbl", lf);
  EXPECT_EQ(run({"rewrite", path, path}).exit, 0);
  EXPECT_EQ(readBytes(path), kExample);
}

TEST_F(Pbltool, RewriteFromADamagedFileLeavesAnOldOutputAlone) {
  const std::string out = file("out.pbl", kEmpty);
  const Outcome r = run({"rewrite", file("bad.pbl", head()), out});
  EXPECT_EQ(r.exit, 1);
  EXPECT_EQ(readBytes(out), kEmpty);
}

TEST_F(Pbltool, FailedWriteIsReported) {
  std::filesystem::create_directory(dir.file("folder.pbl"));
  const std::string in = file("in.pbl", kExample);
  for (const auto& [out, why] : {std::pair{dir.file("no/such/out.pbl"), "папка не найдена"},
                                 std::pair{dir.file("folder.pbl"), "это папка"}}) {
    const Outcome r = run({"rewrite", in, out});
    EXPECT_EQ(r.exit, 1) << out;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("Не удалось записать файл «" + out + "»: " + why), std::string::npos)
        << r.err;
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder.pbl")));
}

#ifndef _WIN32
TEST_F(Pbltool, ListReadsANamedPipeItsWriterFeeds) {
  const std::string pipe = dir.file("feed.pbl");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // The writer comes after the tool has started, as in "pbltool list feed.pbl & make-list >
  // feed.pbl".
  std::thread writer([&] {
    const int fd = ::open(pipe.c_str(), O_WRONLY);
    if (fd < 0) return;
    for (std::size_t at = 0; at < kExample.size(); at += 64) {
      (void)!::write(fd, kExample.data() + at, std::min<std::size_t>(64, kExample.size() - at));
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::close(fd);
  });
  const Outcome r = run({"list", pipe});
  writer.join();
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, run({"list", file("two.pbl", kExample)}).out);
}

TEST_F(Pbltool, ListReadsStandardInputFromAPipe) {
  const std::string in = file("two.pbl", kExample);
  const std::string out = dir.file(".out");
  const std::string command =
      "cat '" + in + "' | '" + PBLTOOL_PATH + "' list /dev/stdin > '" + out + "' 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(readBytes(out), run({"list", in}).out);
}

TEST_F(Pbltool, RewriteUnderAFileSizeLimitFailsWithAMessage) {
  // A list of a few hundred clips is larger than the 1 KB the limit allows.
  std::string big = head();
  for (int i = 0; i < 300; ++i) big += cmnt("Комментарий");
  for (int i = 0; i < 300; ++i) big += brec("0", "25", "001", "v" + std::to_string(i));
  big += tail();
  const std::string in = file("big.pbl", big);
  const std::string target = file("out.pbl", kEmpty);
  const std::string outPath = dir.file(".stdout");
  const std::string errPath = dir.file(".stderr");
  const int exit = spawn(PBLTOOL_PATH, {"rewrite", in, target}, outPath, errPath, {}, 1024);
  EXPECT_NE(exit, 128 + SIGXFSZ) << "the limit ended the program";
  EXPECT_EQ(exit, 1);
  EXPECT_EQ(readBytes(errPath), "Не удалось записать файл «" + target +
                                    "»: превышен допустимый размер файла (код ошибки " +
                                    std::to_string(EFBIG) + ").\n");
  EXPECT_EQ(readBytes(target), kEmpty);
}
#endif

const std::string kKnownRates =
    " (известны 23.976, 24, 25, 29.97, 29.97df, 30, 50, 59.94, 59.94df, 60)";

struct Usage {
  const char* label;
  std::vector<std::string> args;  // "FILE" stands for a readable batch list
  std::string problem;            // the line before the usage, "FILE" as in args; none: ""
};

void PrintTo(const Usage& c, std::ostream* os) { *os << c.label; }

class PbltoolUsage : public Pbltool, public ::testing::WithParamInterface<Usage> {};

TEST_P(PbltoolUsage, WrongUsageShowsTheUsage) {
  std::vector<std::string> args = GetParam().args;
  const std::string input = file("two.pbl", kExample);
  for (std::string& a : args)
    if (a == "FILE") a = input;
  const Outcome r = run(args);
  EXPECT_EQ(r.exit, 2);
  EXPECT_EQ(r.out, "");
  std::string problem = GetParam().problem;
  if (const std::size_t at = problem.find("FILE"); at != std::string::npos)
    problem.replace(at, 4, input);
  const std::string usage = "Использование:\n";
  EXPECT_EQ(r.err.substr(0, r.err.find(usage)),
            problem.empty() ? std::string() : "pbltool: " + problem + "\n");
  EXPECT_NE(r.err.find("pbltool list"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--rate"), std::string::npos) << "the usage tells of --rate";
  EXPECT_FALSE(std::filesystem::exists(dir.file("out.pbl")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("out.csv")));
}

INSTANTIATE_TEST_SUITE_P(
    Args, PbltoolUsage,
    ::testing::Values(
        Usage{"NoCommand", {}, ""}, Usage{"ListWithoutFile", {"list"}, "list ждёт один файл"},
        Usage{"ListOfTwoFiles", {"list", "FILE", "FILE"}, "list ждёт один файл"},
        Usage{"ListWithSort", {"list", "FILE", "--sort"}, "неизвестный ключ --sort"},
        Usage{"ListWithUnknownOption", {"list", "--all", "FILE"}, "неизвестный ключ --all"},
        Usage{"RewriteWithoutOutput", {"rewrite", "FILE"}, "rewrite ждёт входной и выходной файлы"},
        Usage{"RewriteWithExtraOperand",
              {"rewrite", "FILE", "out.pbl", "extra"},
              "rewrite ждёт входной и выходной файлы"},
        Usage{"RewriteWithUnknownOption",
              {"rewrite", "FILE", "out.pbl", "--sorted"},
              "неизвестный ключ --sorted"},
        Usage{"UnknownCommand", {"show", "FILE"}, "неизвестная команда show"},
        Usage{"ExportToAnUnknownFormat",
              {"export", "doc", "FILE", "out.pbl"},
              "неизвестный формат doc"},
        Usage{"ExportWithoutOutput",
              {"export", "csv", "FILE"},
              "export ждёт формат, входной и выходной файлы"},
        Usage{"ImportWithoutOutput", {"import", "FILE"}, "import ждёт входной и выходной файлы"},
        Usage{"ImportOfAnExtensionNoFormatHas",
              {"import", "FILE", "out.pbl"},
              "формат не узнать по расширению FILE, укажите --format"},
        Usage{"ImportWithFormatWithoutName",
              {"import", "FILE", "out.pbl", "--format"},
              "--format ждёт формат"},
        Usage{"ImportWithUnknownFormat",
              {"import", "FILE", "out.pbl", "--format", "doc"},
              "неизвестный формат doc"},
        Usage{"ExportWithFormatOption",
              {"export", "FILE", "out.csv", "--format", "csv"},
              "неизвестный ключ --format"},
        Usage{"ListAtACommaRate",
              {"list", "FILE", "--rate", "29,97"},
              "неизвестная частота кадров 29,97" + kKnownRates},
        Usage{"ExportAtARateOfNoName",
              {"export", "csv", "FILE", "out.csv", "--rate", "26"},
              "неизвестная частота кадров 26" + kKnownRates},
        Usage{"ImportAtADropFrameNotWrittenAsItsName",
              {"import", "FILE", "out.pbl", "--format", "csv", "--rate", "29.97DF"},
              "неизвестная частота кадров 29.97DF" + kKnownRates},
        Usage{"RateWithoutAValue", {"list", "FILE", "--rate"}, "--rate ждёт частоту кадров"},
        Usage{"RewriteTakesNoRate",
              {"rewrite", "FILE", "out.pbl", "--rate", "24"},
              "неизвестный ключ --rate"}),
    [](const auto& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------- export and import

class PbltoolFormat : public Pbltool, public ::testing::WithParamInterface<const char*> {};

TEST_P(PbltoolFormat, ExportedListImportsBackToTheSameBatchList) {
  const std::string exported = dir.file(std::string("list.") + GetParam());
  const Outcome e = run({"export", GetParam(), file("two.pbl", kExample), exported});
  EXPECT_EQ(e.exit, 0);
  EXPECT_EQ(e.out, "");
  EXPECT_EQ(e.err, "");
  const Outcome i = run({"import", exported, dir.file("back.pbl")});
  EXPECT_EQ(i.exit, 0);
  EXPECT_EQ(i.err, "");
  EXPECT_EQ(readBytes(dir.file("back.pbl")), kExample);
}

INSTANTIATE_TEST_SUITE_P(Every, PbltoolFormat, ::testing::Values("csv", "txt", "ale", "edl", "xml"),
                         [](const auto& info) { return std::string(info.param); });

// The media files beside a list go through an export and an import to the list written.
class PbltoolMediaFormat : public Pbltool, public ::testing::WithParamInterface<const char*> {};

TEST_P(PbltoolMediaFormat, ExportedListImportsBackWithItsMediaFiles) {
  const std::string side = "v002\t/видео/день 1/v002.mov\n";
  const std::string in = file("two.pbl", kExample);
  file("two.pbl.media", side);
  const std::string exported = dir.file(std::string("list.") + GetParam());
  ASSERT_EQ(run({"export", GetParam(), in, exported}).exit, 0);
  EXPECT_NE(readBytes(exported).find("v002.mov"), std::string::npos);
  const Outcome i = run({"import", exported, dir.file("back.pbl")});
  EXPECT_EQ(i.exit, 0);
  EXPECT_EQ(i.err, "");
  EXPECT_EQ(readBytes(dir.file("back.pbl")), kExample);
  EXPECT_EQ(readBytes(dir.file("back.pbl.media")), side);
}

INSTANTIATE_TEST_SUITE_P(Every, PbltoolMediaFormat, ::testing::Values("ale", "edl", "xml"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(Pbltool, RewriteKeepsTheMediaFilesBesideTheNewList) {
  const std::string unsorted = head() + cmnt("b") + cmnt("a") + brec("0", "10", "2", "y") +
                               brec("10", "20", "1", "x") + tail();
  const std::string in = file("in.pbl", unsorted);
  file("in.pbl.media", "y\t/m/y.mov\nx\t/m/x.mov\ngone\t/m/g.mov\n");
  ASSERT_EQ(run({"rewrite", in, dir.file("sorted.pbl"), "--sort"}).exit, 0);
  // In the order of the list written; a stale line is not carried on.
  EXPECT_EQ(readBytes(dir.file("sorted.pbl.media")), "x\t/m/x.mov\ny\t/m/y.mov\n");
  ASSERT_EQ(run({"rewrite", in, in}).exit, 0);
  EXPECT_EQ(readBytes(dir.file("in.pbl.media")), "y\t/m/y.mov\nx\t/m/x.mov\n");
  // A list without them gets none.
  ASSERT_EQ(run({"rewrite", file("two.pbl", kExample), dir.file("out.pbl")}).exit, 0);
  EXPECT_FALSE(std::filesystem::exists(testing::fsPath(dir.file("out.pbl.media"))));
}

TEST_F(Pbltool, ExportWritesPremiereOrderWithTheLastFrameAsOut) {
  EXPECT_EQ(run({"export", "csv", file("two.pbl", kExample), dir.file("out.csv")}).exit, 0);
  EXPECT_EQ(readBytes(dir.file("out.csv")),
            "\xEF\xBB\xBF"
            "001,00:00:10:00,00:00:19:24,v001,Интервью\r\n"
            "001,00:01:00:00,00:01:05:11,v002,\r\n");
}

TEST_F(Pbltool, ExportWarningGoesToStandardErrorOnceAndTheFileIsWritten) {
  const std::string list = head() + cmnt("a") + cmnt("b") + brec("0", "10", "\xCA\xE0\xF1", "x") +
                           brec("10", "20", "\xCA\xE0\xF1", "y") + tail();
  const Outcome r = run({"export", "edl", file("in.pbl", list), dir.file("out.edl")});
  EXPECT_EQ(r.exit, 0);
  EXPECT_EQ(r.err,
            "Поле катушки EDL вмещает до 8 знаков A–Z, 0–9 и _: названия катушек там изменены, "
            "полные названия записаны в строках «* REEL:».\n«Кас» → KAS\n");
  EXPECT_NE(readBytes(dir.file("out.edl")).find("* REEL: Кас\r\n"), std::string::npos);
}

TEST_F(Pbltool, ExportOfADamagedListCreatesNothing) {
  const Outcome r = run({"export", "xml", file("bad.pbl", head()), dir.file("out.xml")});
  EXPECT_EQ(r.exit, 1);
  EXPECT_EQ(r.err, kDamaged + "\n" + kNotPbl + "\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("out.xml")));
}

TEST_F(Pbltool, ImportListsEachRefusedLineAndEachRenamedClipAndStillSucceeds) {
  const Outcome r = run({"import",
                         file("log.csv",
                              "A,00:00:01:00,00:00:01:24,a\r\nB,00:00:02:00,2:00,b\r\n"
                              "C,00:00:03:00,00:00:03:24,a\r\nD,00:00:04:00,00:00:04:24,a\r\n"),
                         dir.file("out.pbl")});
  EXPECT_EQ(r.exit, 0);
  EXPECT_EQ(r.err,
            "Строка 2: неверный тайм-код «2:00» (нужен ЧЧ:ММ:СС:КК, 25 кадров, без пропуска "
            "кадров)\n"
            "Такие имена клипов уже были в списке, эти клипы взяты под новыми именами:\n"
            "Строка 3: «a» → «a (2)»\nСтрока 4: «a» → «a (3)»\n");
  EXPECT_EQ(run({"list", dir.file("out.pbl")}).out,
            "A\ta\t00:00:01:00\t00:00:02:00\t00:00:01:00\t\n"
            "C\ta (2)\t00:00:03:00\t00:00:04:00\t00:00:01:00\t\n"
            "D\ta (3)\t00:00:04:00\t00:00:05:00\t00:00:01:00\t\n"
            "Всего: 3\nОбщее время: 00:00:03:00\n");
}

TEST_F(Pbltool, ImportLeavesOutOnlyTheClipsWindows1251CannotHoldAndSucceeds) {
  const Outcome r = run({"import",
                         file("log.csv",
                              "A,00:00:01:00,00:00:01:24,Café\r\nB,00:00:02:00,00:00:02:24,b\r\n"
                              "C,00:00:03:00,00:00:03:24,c,\xF0\x9F\x8E\xAC\r\n"),
                         dir.file("out.pbl")});
  EXPECT_EQ(r.exit, 0);
  EXPECT_EQ(r.err,
            "Клип 1: в имени клипа есть символ «é» (U+00E9), которого нет в кодировке "
            "Windows-1251. Клип не записан в список.\n"
            "Клип 3 («c»): в комментарии есть символ «\xF0\x9F\x8E\xAC» (U+1F3AC), которого нет "
            "в кодировке Windows-1251. Клип не записан в список.\n");
  EXPECT_EQ(run({"list", dir.file("out.pbl")}).out,
            "B\tb\t00:00:02:00\t00:00:03:00\t00:00:01:00\t\nВсего: 1\nОбщее время: 00:00:01:00\n");
}

TEST_F(Pbltool, ImportThatGivesNoClipFailsAndCreatesNothing) {
  const Outcome r = run({"import", file("log.ale", "Heading\nFPS\t250\n"), dir.file("out.pbl")});
  EXPECT_EQ(r.exit, 1);
  EXPECT_EQ(r.err,
            "Строка 2: частота кадров «250» неизвестна (известны 23.976, 24, 25, 29.97, "
            "29.97df, 30, 50, 59.94, 59.94df, 60)\n"
            "В файле нет ни одного клипа, который можно прочитать.\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("out.pbl")));
}

TEST_F(Pbltool, ImportTakesTheFormatFromTheOptionWhateverTheExtension) {
  const std::string ale =
      "Heading\nFPS\t25\nColumn\nName\tStart\tEnd\tTape\nData\nv1\t00:00:10:00\t00:00:20:00\tR\n";
  EXPECT_EQ(run({"import", file("log.dat", ale), dir.file("out.pbl"), "--format", "ale"}).exit, 0);
  EXPECT_EQ(run({"list", dir.file("out.pbl")}).out,
            "R\tv1\t00:00:10:00\t00:00:20:00\t00:00:10:00\t\nВсего: 1\nОбщее время: 00:00:10:00\n");
}

TEST_F(Pbltool, ImportOfAMissingFileFails) {
  const Outcome r = run({"import", dir.file("missing.csv"), dir.file("out.pbl")});
  EXPECT_EQ(r.exit, 1);
  EXPECT_EQ(r.err,
            "Не удалось прочитать файл " + dir.file("missing.csv") + "\n" + kNotFound + "\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("out.pbl")));
}

TEST_F(Pbltool, ImportOfAFolderSaysItIsNoFile) {
  const Outcome r = run({"import", dir.path(), dir.file("out.pbl"), "--format", "csv"});
  EXPECT_EQ(r.exit, 1);
  EXPECT_EQ(r.err, "Не удалось прочитать файл " + dir.path() + "\n" + kNotRegular + "\n");
}

TEST_F(Pbltool, ImportOfAFileOverTheCapIsRefusedAtOnceAsTooLarge) {
  // Sparse: the size of a file past the cap, with no disk or time spent on its bytes.
  const std::string path = dir.file("huge.csv");
  std::filesystem::resize_file(file("huge.csv", "A,00:00:01:00,00:00:01:24,a\r\n"),
                               (std::uintmax_t{256} << 20) + 1);
  const Outcome r = run({"import", path, dir.file("out.pbl")});
  EXPECT_EQ(r.exit, 1);
  EXPECT_EQ(r.err,
            "Не удалось прочитать файл " + path +
                "\nФайл слишком большой: больше 256 МБ, списков такого размера не бывает.\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("out.pbl")));
}

TEST_F(Pbltool, ImportListsTheFirstThousandRefusedLinesAndCountsTheRest) {
  std::string csv = "A,00:00:01:00,00:00:01:24,a\r\n";
  for (int i = 0; i < 1500; ++i) csv += "x\r\n";
  const Outcome r = run({"import", file("log.csv", csv), dir.file("out.pbl")});
  EXPECT_EQ(r.exit, 0);
  std::vector<std::string> lines;
  std::istringstream err(r.err);
  for (std::string line; std::getline(err, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 1001u);
  EXPECT_EQ(lines.front(), "Строка 2: нет поля «In»");
  EXPECT_EQ(lines[999], "Строка 1001: нет поля «In»");
  EXPECT_EQ(lines.back(), "… и ещё 500 строк");
}

TEST_F(Pbltool, HelpGoesToStandardOutput) {
  const Outcome r = run({"--help"});
  EXPECT_EQ(r.exit, 0);
  EXPECT_NE(r.out.find("pbltool rewrite"), std::string::npos);
  EXPECT_EQ(r.err, "");
}

// ---------------------------------------------------------------- --rate

// The batch list holds counts: --rate says what they are. 1800 and 17982 are 00:01:12:00
// and 00:11:59:07 at 25, drop-frame labels at 29.97df.
const std::string kDropFrameCounts =
    head() + cmnt("") + brec("1800", "17982", "001", "v001") + tail();

TEST_F(Pbltool, ListWritesTheTimeCodesAtTheRateGiven) {
  const std::string input = file("df.pbl", kDropFrameCounts);
  Outcome r = run({"list", input, "--rate", "29.97df"});
  EXPECT_EQ(r.exit, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "001\tv001\t00:01:00;02\t00:10:00;00\t00:08:59;28\t\nВсего: 1\n"
            "Общее время: 00:08:59;28\n");
  r = run({"list", input, "--rate", "25"});
  EXPECT_EQ(r.out, run({"list", input}).out) << "25 is the rate without the option";
  EXPECT_EQ(r.out,
            "001\tv001\t00:01:12:00\t00:11:59:07\t00:10:47:07\t\nВсего: 1\n"
            "Общее время: 00:10:47:07\n");
}

// Export reads the list at the rate given: 22,118,400 frames is 245:45:36:00 at 25, one
// frame past the last time code at 24 (255:59:59:23), so the file is no list at 24.
TEST_F(Pbltool, ExportReadsTheListAtTheRateGiven) {
  const std::string input =
      file("long.pbl", head() + cmnt("") + brec("0", "22118400", "001", "v001") + tail());
  EXPECT_EQ(run({"export", "csv", input, dir.file("out.csv")}).exit, 0);
  std::filesystem::remove(dir.file("out.csv"));
  const Outcome r = run({"export", "csv", input, dir.file("out.csv"), "--rate", "24"});
  EXPECT_EQ(r.exit, 1);
  EXPECT_EQ(r.err, kDamaged + "\n" + kNotPbl + "\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("out.csv")));
  EXPECT_EQ(run({"list", input, "--rate", "24"}).exit, 1);
}

TEST_F(Pbltool, ImportPrintsTheRateItReadAt) {
  const std::string csv = file("log.csv", "A,00:00:01:00,00:00:01:24,a\r\n");
  for (const std::vector<std::string>& extra :
       {std::vector<std::string>{}, std::vector<std::string>{"--rate", "25"}}) {
    std::vector<std::string> args{"import", csv, dir.file("out.pbl")};
    args.insert(args.end(), extra.begin(), extra.end());
    const Outcome r = run(args);
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(r.out, "Частота кадров: 25\n");
    EXPECT_EQ(r.err, "");
  }
}

// --rate is the rate of a file that states none: the counts and the refusals follow it.
TEST_F(Pbltool, ImportReadsAFileWithoutARateAtTheRateGiven) {
  const std::string csv =
      file("log.csv", "A,00:00:01:00,00:00:01:29,a\r\nB,00:00:02:00,00:00:02:30,b\r\n");
  const Outcome r = run({"import", csv, dir.file("out.pbl"), "--rate", "30"});
  EXPECT_EQ(r.exit, 0);
  EXPECT_EQ(r.out, "Частота кадров: 30\n");
  EXPECT_EQ(r.err.find("25 кадров"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("при частоте 30"), std::string::npos) << r.err;
  const Outcome listed = run({"list", dir.file("out.pbl"), "--rate", "30"});
  EXPECT_EQ(listed.exit, 0);
  // OUT 00:00:01:29 is the last frame: the clip ends at 00:00:02:00, one second at 30.
  EXPECT_NE(listed.out.find("a\t00:00:01:00\t00:00:02:00\t00:00:01:00"), std::string::npos)
      << listed.out;
}

// ---- MARNOCK_LANG ------------------------------------------------------------------------

/// pbltool run with MARNOCK_LANG set to a language's text (for the runs of one test).
class PbltoolLanguage : public Pbltool {
 protected:
  void speak(const char* language) {
#ifdef _WIN32
    _putenv_s("MARNOCK_LANG", language);
#else
    setenv("MARNOCK_LANG", language, 1);
#endif
  }
  void TearDown() override {
#ifdef _WIN32
    _putenv_s("MARNOCK_LANG", "");
#else
    unsetenv("MARNOCK_LANG");
#endif
  }
};

TEST_F(PbltoolLanguage, ListsInEnglish) {
  speak("en");
  const Outcome r = run({"list", file("two.pbl", kExample)});
  EXPECT_EQ(r.exit, 0);
  EXPECT_EQ(r.out,
            "001\tv001\t00:00:10:00\t00:00:20:00\t00:00:10:00\tИнтервью\n"
            "001\tv002\t00:01:00:00\t00:01:05:12\t00:00:05:12\t\n"
            "Clips: 2\n"
            "Total time: 00:00:15:12\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(PbltoolLanguage, HelpInEnglish) {
  speak("en");
  const Outcome r = run({"--help"});
  EXPECT_EQ(r.exit, 0);
  EXPECT_EQ(r.out.rfind("Usage:\n  pbltool list FILE", 0), 0u) << r.out;
  // Not a word of the Russian usage is left.
  for (const char* russian : {"ФАЙЛ", "ВХОД", "ЧАСТОТА", "через"})
    EXPECT_EQ(r.out.find(russian), std::string::npos) << russian;
}

TEST_F(PbltoolLanguage, AnyOtherLanguageTextIsRussian) {
  for (const char* language : {"ru", "", "fr", "EN"}) {
    speak(language);
    const Outcome r = run({"--help"});
    EXPECT_EQ(r.out.rfind("Использование:\n", 0), 0u) << language;
  }
}

struct EnglishError {
  const char* label;
  std::vector<std::string> args;  // "FILE" stands for a readable batch list
  int exit;
  std::string err;  // "MISSING" stands for the path of a file not there
};

void PrintTo(const EnglishError& c, std::ostream* os) { *os << c.label; }

class PbltoolEnglishErrors : public PbltoolLanguage,
                             public ::testing::WithParamInterface<EnglishError> {};

TEST_P(PbltoolEnglishErrors, AreWordedInEnglish) {
  speak("en");
  std::vector<std::string> args = GetParam().args;
  const std::string input = file("two.pbl", kExample);
  const std::string missing = dir.file("missing.pbl");
  for (std::string& a : args) {
    if (a == "FILE") a = input;
    if (a == "MISSING") a = missing;
  }
  const Outcome r = run(args);
  EXPECT_EQ(r.exit, GetParam().exit);
  std::string expected = GetParam().err;
  if (const std::size_t at = expected.find("MISSING"); at != std::string::npos)
    expected.replace(at, 7, missing);
  // The first lines: the problem; a wrong use then shows the English usage.
  EXPECT_EQ(r.err.substr(0, expected.size()), expected) << r.err;
  if (GetParam().exit == 2) {
    EXPECT_NE(r.err.find("\nUsage:\n"), std::string::npos) << r.err;
  }
  EXPECT_EQ(r.err.find("Использование"), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Args, PbltoolEnglishErrors,
    ::testing::Values(
        EnglishError{"ListWithoutFile", {"list"}, 2, "pbltool: list wants one file\n"},
        EnglishError{"UnknownCommand", {"show", "FILE"}, 2, "pbltool: unknown command show\n"},
        EnglishError{
            "UnknownOption", {"list", "--all", "FILE"}, 2, "pbltool: unknown option --all\n"},
        EnglishError{"UnknownRate",
                     {"list", "FILE", "--rate", "26"},
                     2,
                     "pbltool: unknown frame rate 26 (known: 23.976, 24, 25, 29.97, 29.97df, 30, "
                     "50, 59.94, 59.94df, 60)\n"},
        EnglishError{"MissingFile",
                     {"list", "MISSING"},
                     1,
                     "Could not read the file MISSING\nFile not found.\n"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace marnock
