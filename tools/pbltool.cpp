// pbltool: lists and rewrites Adobe Premiere batch list files (.pbl) from the
// command line, with the same reader and writer as the program.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batchlist/cliplist.h"
#include "file/batchlistfile.h"
#include "interchange/formats.h"
#include "messages/failuretexts.h"
#include "messages/language.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// shellapi.h builds on the types windows.h declares, so it comes after it.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#endif

namespace {

using marnock::ReadResult;
using marnock::ReadStatus;

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

void put(std::FILE* to, std::string_view text) { std::fwrite(text.data(), 1, text.size(), to); }

int usage(std::string_view problem) {
  if (!problem.empty()) {
    put(stderr, "pbltool: ");
    put(stderr, problem);
    put(stderr, "\n");
  }
  put(stderr, marnock::pbltoolUsageText());
  return kExitUsage;
}

/// Reads path; on failure writes the program's damaged-file message to stderr, its first
/// line as it always was (so scripts can match it exactly) and why on a second line; a file
/// that is not there is told as not read, with why.
bool readOrComplain(const std::string& path, ReadResult& result,
                    marnock::FrameRate rate = marnock::kPal) {
  // The input may be a pipe (/dev/stdin, a named pipe): a tool waits for its writer.
  result = marnock::readBatchList(path, marnock::ReadOptions{.acceptPipes = true, .rate = rate});
  if (result.status != ReadStatus::Damaged) return true;
  // A file that is not there is no damaged list.
  if (result.fault == marnock::ReadFault::NotFound)
    put(stderr, marnock::unreadFileText(path) + "\n" + marnock::readFaultText(result.fault));
  else
    put(stderr, marnock::refusedFileText(result.fault));
  put(stderr, "\n");
  return false;
}

int list(const std::string& path, marnock::FrameRate rate) {
  ReadResult r;
  if (!readOrComplain(path, r, rate)) return kExitFailed;
  std::string out;
  out.reserve(static_cast<std::size_t>(r.list.clipCount()) * 96 + 64);
  for (int i = 0; i < r.list.clipCount(); ++i) {
    const marnock::ClipRecord& c = r.list[i];
    for (const std::string* field :
         {&c.reel(), &c.name(), &c.inText(), &c.outText(), &c.durationText()}) {
      out += *field;
      out += '\t';
    }
    out += c.comment();
    out += '\n';
  }
  out += marnock::captionText(marnock::clipCountCaption(r.list.clipCount()));
  out += '\n';
  // The caption the program's total-time label shows after opening the file.
  out += marnock::captionText(r.status == ReadStatus::NoClips
                                  ? std::string(marnock::kEmptiedTotalCaption)
                                  : marnock::totalTimeCaption(r.list));
  out += '\n';
  put(stdout, out);
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return kExitOk;
  put(stderr, "pbltool: " + marnock::pbltoolNotPrintedText() + "\n");
  return kExitFailed;
}

int rewrite(const std::string& in, const std::string& out, bool sort) {
  ReadResult r;
  if (!readOrComplain(in, r)) return kExitFailed;
  const marnock::WriteResult w = marnock::writeBatchList(out, r.list, sort);
  if (w.status == marnock::WriteStatus::Written) return kExitOk;
  put(stderr, marnock::writeFailureText(w.failure));
  put(stderr, "\n");
  return kExitFailed;
}

void putLine(std::string_view text) {
  put(stderr, text);
  put(stderr, "\n");
}

int exportList(const std::string& formatId, const std::string& in, const std::string& out,
               marnock::FrameRate rate) {
  const marnock::ClipFormat* format = marnock::clipFormatById(formatId);
  if (!format) return usage(marnock::pbltoolUnknownFormatText(formatId));
  ReadResult r;
  if (!readOrComplain(in, r, rate)) return kExitFailed;
  const marnock::ExportFileResult e = format->exportFile(r.list, marnock::titleOfPath(in), out);
  const marnock::WriteResult& w = e.write;
  if (w.status != marnock::WriteStatus::Written) {
    putLine(marnock::writeFailureText(w.failure));
    return kExitFailed;
  }
  for (marnock::ExportWarning warning : e.warnings) {
    putLine(marnock::describeExportWarning(warning));
    if (warning == marnock::ExportWarning::ReelShortened)
      for (const marnock::ReelMapping& mapping : e.reelMappings)
        putLine(marnock::describeReelMapping(mapping));
  }
  return kExitOk;
}

/// The clips of a file in format; the list is at the rate the file states, or at rate for a
/// file that states none.
marnock::ImportResult importAt(const marnock::ClipFormat& format, std::string_view bytes,
                               marnock::FrameRate rate) {
  return format.importBytes(bytes, rate);
}

int importList(const std::string& in, const std::string& out, const std::string& formatId,
               marnock::FrameRate rate) {
  const marnock::ClipFormat* format =
      formatId.empty() ? marnock::clipFormatForPath(in) : marnock::clipFormatById(formatId);
  if (!format)
    return usage(formatId.empty() ? marnock::pbltoolNoFormatForText(in)
                                  : marnock::pbltoolUnknownFormatText(formatId));
  marnock::FileBytes bytes;
  marnock::ReadFault fault = marnock::ReadFault::None;
  if (marnock::readFileBytes(in, bytes, fault) != marnock::FileReadStatus::Read) {
    putLine(marnock::unreadFileText(in));
    putLine(marnock::readFaultText(fault));
    return kExitFailed;
  }
  marnock::ImportResult result = importAt(*format, bytes.view(), rate);
  bytes = marnock::FileBytes();
  // A clip the batch list cannot hold (a character Windows-1251 lacks) is left out alone.
  std::string leftOut;
  if (!result.list.empty() && !marnock::formatBatchList(result.list)) {
    std::vector<marnock::ClipRecord> kept;
    for (int i = 0; i < result.list.clipCount(); ++i) {
      marnock::ClipList one(result.list.rate());
      one.assign({result.list[i]});
      marnock::EncodeFault fault;
      if (marnock::formatBatchList(one, &fault)) {
        kept.push_back(result.list[i]);
        continue;
      }
      fault.clip = i;
      leftOut.append(marnock::clipLeftOutText(fault)).append("\n");
    }
    result.list.assign(std::move(kept));
  }
  // One write for all the lines: a line each would be a system call each.
  std::string lines;
  for (const marnock::ImportProblem& problem : result.problems)
    lines.append(marnock::describeImportProblem(problem, result.list.rate())).append("\n");
  if (result.moreProblems > 0)
    lines.append(marnock::moreRefusalsText(result.moreProblems)).append("\n");
  if (!result.renamed.empty()) {
    lines.append(marnock::importRenamedHeading()).append("\n");
    for (const marnock::ImportRenaming& renaming : result.renamed)
      lines.append(marnock::describeImportRenaming(renaming)).append("\n");
    if (result.moreRenamed > 0)
      lines.append(marnock::moreRefusalsText(result.moreRenamed)).append("\n");
  }
  if (result.lineBreaksReplaced) lines.append(marnock::importLineBreaksText()).append("\n");
  lines += leftOut;
  put(stderr, lines);
  if (result.list.empty()) {
    putLine(marnock::importNothingReadText());
    return kExitFailed;
  }
  put(stdout, marnock::pbltoolRateText(result.list.rate()) + "\n");
  std::fflush(stdout);
  const marnock::WriteResult w = marnock::writeBatchList(out, result.list);
  if (w.status == marnock::WriteStatus::Written) return kExitOk;
  putLine(marnock::writeFailureText(w.failure));
  return kExitFailed;
}

int run(const std::vector<std::string>& args) {
  // The words follow MARNOCK_LANG: "en" for English, Russian otherwise.
  const char* language = std::getenv("MARNOCK_LANG");
  marnock::setMessageLanguage(marnock::languageFromName(language != nullptr ? language : ""));
  if (args.empty()) return usage("");
  const std::string& command = args[0];
  if (command == "--help" || command == "-h") {
    put(stdout, marnock::pbltoolUsageText());
    return kExitOk;
  }
  std::vector<std::string> operands;
  bool sort = false;
  std::string formatId;
  marnock::FrameRate rate = marnock::kPal;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--sort" && command == "rewrite")
      sort = true;
    else if (args[i] == "--format" && command == "import") {
      if (i + 1 >= args.size()) return usage(marnock::pbltoolFormatWantedText());
      formatId = args[++i];
    } else if (args[i] == "--rate" &&
               (command == "list" || command == "export" || command == "import")) {
      if (i + 1 >= args.size()) return usage(marnock::pbltoolRateWantedText());
      const std::optional<marnock::FrameRate> named = marnock::frameRateByName(args[++i]);
      if (!named) return usage(marnock::pbltoolUnknownRateText(args[i]));
      rate = *named;
    } else if (args[i].size() > 1 && args[i][0] == '-' && args[i] != "-")
      return usage(marnock::pbltoolUnknownOptionText(args[i]));
    else
      operands.push_back(args[i]);
  }
  if (command == "list") {
    if (operands.size() != 1) return usage(marnock::pbltoolOperandsText(command));
    return list(operands[0], rate);
  }
  if (command == "rewrite") {
    if (operands.size() != 2) return usage(marnock::pbltoolOperandsText(command));
    return rewrite(operands[0], operands[1], sort);
  }
  if (command == "export") {
    if (operands.size() != 3) return usage(marnock::pbltoolOperandsText(command));
    return exportList(operands[0], operands[1], operands[2], rate);
  }
  if (command == "import") {
    if (operands.size() != 2) return usage(marnock::pbltoolOperandsText(command));
    return importList(operands[0], operands[1], formatId, rate);
  }
  return usage(marnock::pbltoolUnknownCommandText(command));
}

}  // namespace

#ifdef _WIN32
// The console gets UTF-8 and the arguments come in as UTF-16, so paths with
// Cyrillic names work whatever the system's code page is.
int main() {
  SetConsoleOutputCP(CP_UTF8);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::vector<std::string> args;
  for (int i = 1; argv && i < argc; ++i) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
    std::string s(n > 0 ? static_cast<std::size_t>(n - 1) : 0, '\0');
    if (n > 1) WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, s.data(), n, nullptr, nullptr);
    args.push_back(std::move(s));
  }
  if (argv) LocalFree(argv);
  return run(args);
}
#else
int main(int argc, char** argv) {
  // A write past the file-size limit (ulimit -f) fails with its message instead of
  // ending the tool.
  std::signal(SIGXFSZ, SIG_IGN);
  return run(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
