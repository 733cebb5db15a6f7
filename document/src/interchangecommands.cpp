// The document commands' side of the interchange formats: the import of a file as a new
// document and the export of a copy.

#include <document/documentcommands.h>

#include <algorithm>
#include <string>

namespace marnock {
namespace {

/// At most this many refused lines are named in the message; the rest are counted.
constexpr std::size_t kListedProblems = 20;

}  // namespace

const DocumentWords& DocumentCommands::words() const {
  return config_.words ? *config_.words : noDocumentWords();
}

std::string DocumentCommands::moreLine(std::size_t count) const {
  return config_.moreRefusalsText ? config_.moreRefusalsText(count)
                                  : "\u2026 " + std::to_string(count);
}

std::string DocumentCommands::problemLines(const ImportResult& result) const {
  const std::vector<ImportProblem>& problems = result.problems;
  std::string text;
  for (std::size_t i = 0; i < problems.size() && i < kListedProblems; ++i)
    text.append("\n").append(words().importProblemText(problems[i], result.list.rate()));
  const std::size_t listed = std::min(problems.size(), kListedProblems);
  const std::size_t rest = problems.size() - listed + result.moreProblems;
  if (rest > 0) text.append("\n").append(moreLine(rest));
  return text;
}

std::string DocumentCommands::renamedLines(const ImportResult& result) const {
  const std::vector<ImportRenaming>& renamed = result.renamed;
  std::string text;
  for (std::size_t i = 0; i < renamed.size() && i < kListedProblems; ++i)
    text.append("\n").append(words().importRenamingText(renamed[i]));
  const std::size_t listed = std::min(renamed.size(), kListedProblems);
  const std::size_t rest = renamed.size() - listed + result.moreRenamed;
  if (rest > 0) text.append("\n").append(moreLine(rest));
  return text;
}

std::string DocumentCommands::absentClipLines(const ClipList& list,
                                              const std::vector<int>& indexes) const {
  std::string text;
  for (std::size_t i = 0; i < indexes.size() && i < kListedProblems; ++i)
    text.append("\n").append(words().rateAbsentClipText(list[indexes[i]]));
  if (indexes.size() > kListedProblems)
    text.append("\n").append(moreLine(indexes.size() - kListedProblems));
  return text;
}

void DocumentCommands::importPath(const std::string& path, const ClipFormat& format) {
  FileReadStatus read = FileReadStatus::CannotOpen;
  ReadFault fault = ReadFault::None;
  ImportResult result;
  const bool ran = runRead(path, [&](ReadProgress& progress) {
    FileBytes bytes;
    read = readFileBytes(path, bytes, fault, &progress);
    // The file's bytes go once the list is built: the memory may be needed.
    // A file that states no rate is read at the document's.
    if (read == FileReadStatus::Read)
      result = format.importBytes(bytes.view(), document_.list().rate(), &progress);
  });
  // Stopped: nothing changes, not even "openpach".
  if (!ran || read == FileReadStatus::Cancelled || result.cancelled) {
    view_.refreshChrome();
    return;
  }
  if (read != FileReadStatus::CannotOpen) settings_.setOpenFolderText(folderOfPath(path));
  if (read != FileReadStatus::Read) {
    prompt_.error(withReason(damagedText(), fault), path);
    view_.refreshChrome();
    return;
  }
  if (result.list.empty()) {
    prompt_.error(words().importNothingReadText() + problemLines(result), path);
    view_.refreshChrome();
    return;
  }
  // A new document: saving it must ask for a name, so the imported file is never replaced
  // by a batch list.
  // The path goes with the list, so an undo brings back the file the old list belonged to.
  document_.apply(Change::listReplaced(std::move(result.list), std::string()).withModified(true));
  view_.refreshChrome();
  // One message for all that was not read as it stands: the refused lines, the renamed
  // clips, the line breaks read as spaces.
  std::string text;
  if (!result.problems.empty()) text = words().importPartlyReadHeading() + problemLines(result);
  if (!result.renamed.empty()) {
    if (!text.empty()) text.append("\n\n");
    text.append(words().importRenamedHeading()).append(renamedLines(result));
  }
  if (result.lineBreaksReplaced) {
    if (!text.empty()) text.append("\n\n");
    text.append(words().importLineBreaksText());
  }
  if (!text.empty())
    prompt_.ask(PromptMessage{path, text, PromptIcon::Warning, PromptButtons::Ok, Answer::Ok});
}

void DocumentCommands::exportCopy() {
  beeper_.playBeepPattern(beeps::command);
  view_.refreshChrome();
  if (document_.list().clipCount() == 0) return;
  const std::string& current = document_.documentPath();
  const std::optional<ChosenFile> chosen = comdialFile(
      current.empty() ? rememberedFolder(settings_.saveFolderText()) : folderOfPath(current),
      FileDialogKind::Export);
  if (!chosen || !chosen->format) return;
  settings_.setSaveFolderText(folderOfPath(chosen->path));
  if (!mayReplace(chosen->path)) return;
  exportTo(chosen->path, *chosen->format);
}

void DocumentCommands::exportTo(const std::string& path, const ClipFormat& format) {
  const std::string& current = document_.documentPath();
  const ExportFileResult result =
      format.exportFile(document_.list(), titleOfPath(current.empty() ? path : current), path);
  const WriteResult& written = result.write;
  view_.refreshChrome();
  if (written.status != WriteStatus::Written) {
    const std::string text =
        config_.writeFailureText ? config_.writeFailureText(written.failure) : std::string();
    prompt_.error(text.empty() ? words().saveFailedText() : text, path);
    return;
  }
  if (result.warnings.empty()) return;
  std::string text = words().exportWarningsHeading();
  for (ExportWarning w : result.warnings) {
    text.append("\n").append(words().exportWarningText(w));
    if (w == ExportWarning::ReelShortened)
      for (const ReelMapping& mapping : result.reelMappings)
        text.append("\n").append(words().reelMappingText(mapping));
  }
  prompt_.ask(PromptMessage{path, text, PromptIcon::Warning, PromptButtons::Ok, Answer::Ok});
}

}  // namespace marnock
