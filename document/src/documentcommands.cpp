#include <document/documentcommands.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

namespace marnock {

namespace {

bool endsWithPbl(const std::string& path) {
  return path.size() >= 4 && path.compare(path.size() - 4, 4, ".pbl") == 0;
}

// Characters, not bytes: the dialogs' limit is on what the user sees.
std::size_t utf8Length(const std::string& text) {
  std::size_t count = 0;
  for (unsigned char c : text) {
    if ((c & 0xC0) != 0x80) ++count;
  }
  return count;
}

std::string trimBlanks(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

std::filesystem::path toPath(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// A folder at the path is not a file: opening it cannot work, and Save As must
// not offer to replace it.
bool fileExists(const std::string& path) {
  std::error_code ec;
  const auto status = std::filesystem::status(toPath(path), ec);
  return !ec && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

}  // namespace

DocumentConfig platformDocumentConfig() {
  DocumentConfig config;
#ifdef _WIN32
  config.defaultFolder = "C:\\";
  config.dropNeedsAllEffects = true;
#else
  const char* home = std::getenv("HOME");
  config.defaultFolder = (home != nullptr) ? home : "";
  if (config.defaultFolder.empty() || config.defaultFolder.back() != '/') {
    config.defaultFolder += '/';
  }
  config.dropNeedsAllEffects = false;
#endif
  return config;
}

bool FolderExists(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  // A folder that can be listed exists, even when it holds nothing yet: an
  // emptied folder is still where the user last worked.
  std::filesystem::directory_iterator it(toPath(path), ec);
  return !ec;
}

DocumentCommands::DocumentCommands(Document& document, const Flags& flags, const Beeper& beeper,
                                   UserPrompt& prompt, Preferences& settings, FileChooser& chooser,
                                   Desktop& desktop, DocumentView& view, DocumentConfig config,
                                   LongRead* longRead)
    : document_(document),
      flags_(flags),
      beeper_(beeper),
      prompt_(prompt),
      settings_(settings),
      chooser_(chooser),
      desktop_(desktop),
      view_(view),
      config_(std::move(config)),
      longRead_(longRead) {}

bool DocumentCommands::askUnsavedData() {
  if (!document_.modified()) return true;
  const Answer answer =
      prompt_.ask(PromptMessage{words().warningTitle(), words().unsavedQuestion(),
                                PromptIcon::Warning, PromptButtons::YesNoCancel, Answer::Cancel});
  if (answer == Answer::No) return true;
  if (answer != Answer::Yes) return false;
  save();
  return !document_.modified();
}

void DocumentCommands::emptyDocument(const std::string& path) {
  document_.apply(Change::listEmptied(path, settings_.rate()).withModified(false));
  view_.resetEntryNames();
}

void DocumentCommands::newList() {
  beeper_.playBeepPattern(beeps::command);
  if (!askUnsavedData()) {
    view_.refreshChrome();
    return;
  }
  document_.apply(Change::listEmptied(settings_.rate()).withModified(false));
  // After the list, so the bar is placed on the empty grid, where it stays as it was.
  document_.setSelectedRow(0);
  document_.apply(Change::fileState("", false));
  view_.resetEntryNames();
  view_.refreshChrome();
}

bool isVideoPath(const std::string& path) noexcept {
  static constexpr std::string_view kExtensions[] = {".mov", ".mp4",  ".m4v", ".mxf",
                                                     ".mkv", ".avi",  ".mts", ".m2ts",
                                                     ".mpg", ".mpeg", ".dv",  ".webm"};
  for (const std::string_view extension : kExtensions) {
    if (path.size() <= extension.size()) continue;
    const std::string_view tail(path.data() + path.size() - extension.size(), extension.size());
    bool same = true;
    for (std::size_t i = 0; i < tail.size() && same; ++i) {
      const char c = tail[i];
      same = (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == extension[i];
    }
    if (same) return true;
  }
  return false;
}

void DocumentCommands::open() {
  beeper_.playBeepPattern(beeps::command);
  if (videoOpener_) {
    openWithVideos();
    return;
  }
  if (!askUnsavedData()) {
    view_.refreshChrome();
    return;
  }
  const std::optional<ChosenFile> chosen =
      comdialFile(rememberedFolder(settings_.openFolderText()), FileDialogKind::Open);
  if (chosen) {
    if (!fileExists(chosen->path)) {
      beeper_.playBeepPattern(beeps::command);
      prompt_.error(words().noSuchFileText(), chosen->path);
    } else if (chosen->format) {
      importPath(chosen->path, *chosen->format);
    } else {
      openPath(chosen->path);
    }
  }
  view_.refreshChrome();
}

void DocumentCommands::openWithVideos() {
  // The dialog first: a video opens beside the list, which it leaves alone.
  const std::optional<ChosenFile> chosen =
      comdialFile(rememberedFolder(settings_.openFolderText()), FileDialogKind::Open);
  if (chosen && !fileExists(chosen->path)) {
    beeper_.playBeepPattern(beeps::command);
    prompt_.error(words().noSuchFileText(), chosen->path);
  } else if (chosen && chosen->video) {
    videoOpener_(chosen->path);
  } else if (chosen && askUnsavedData()) {
    if (chosen->format) {
      importPath(chosen->path, *chosen->format);
    } else {
      openPath(chosen->path);
    }
  }
  view_.refreshChrome();
}

void DocumentCommands::save() {
  const std::string path = document_.documentPath();
  if (path.empty()) {
    saveAs();
    return;
  }
  beeper_.playBeepPattern(beeps::saveCurrent);
  document_.beginSave();
  document_.apply(Change::fileState(path, false));
  view_.refreshChrome();
  writeTo(path, path);
}

void DocumentCommands::saveAs() {
  beeper_.playBeepPattern(beeps::command);
  view_.refreshChrome();
  if (document_.list().clipCount() == 0) return;

  const std::string& current = document_.documentPath();
  const std::string start =
      current.empty() ? rememberedFolder(settings_.saveFolderText()) : current;
  // A batch list whatever type a dialog gave: the other formats are Export's.
  const std::optional<std::string> chosenPath = comdial(start, false);
  if (!chosenPath) return;
  const std::string* chosen = &*chosenPath;

  // Remembered before the overwrite question: a No still keeps the folder.
  settings_.setSaveFolderText(folderOfPath(*chosen));
  if (!mayReplace(*chosen)) return;

  const std::string previousPath = document_.documentPath();
  document_.beginSave();
  document_.apply(Change::fileState(*chosen, false));
  view_.refreshChrome();
  writeTo(*chosen, previousPath);
}

bool DocumentCommands::mayReplace(const std::string& path) {
  if (!fileExists(path)) return true;
  beeper_.playBeepPattern(beeps::command);
  const Answer answer = prompt_.ask(PromptMessage{
      path, words().replaceQuestion(), PromptIcon::Warning, PromptButtons::YesNo, Answer::No});
  return answer == Answer::Yes;
}

bool DocumentCommands::writeTo(const std::string& path, const std::string& previousPath) {
  const auto step = [this](SaveStep s) {
    if (config_.onSaveStep) config_.onSaveStep(s);
  };
  step(SaveStep::Begun);
  // Sorted as a change of the document, so the grid and a row being edited follow.
  if (flags_.sortOnSave != 0 && document_.list().clipCount() >= 2)
    // Part of the save: the sorted list is the one written, so it stays saved.
    document_.apply(Change::listReordered(sortirOrder(document_.list())).withModified(false));
  ReplaceOptions options;
  if (config_.onSaveStep) {
    options.onStage = [&step](ReplaceStage stage) {
      switch (stage) {
        case ReplaceStage::Created:
          step(SaveStep::TemporaryCreated);
          break;
        case ReplaceStage::Written:
          step(SaveStep::TemporaryWritten);
          break;
        case ReplaceStage::Named:
          step(SaveStep::TemporaryNamed);
          break;
        case ReplaceStage::Flushed:
        case ReplaceStage::FolderFlushed:
          break;
      }
    };
  }
  const WriteResult result = writeBatchList(path, document_.list(), options);
  if (result.status == WriteStatus::Written) {
    step(SaveStep::Replaced);
    // Only now may the crash journal go: the file holds every clip.
    document_.endSave(true);
    step(SaveStep::Settled);
    return true;
  }

  // The file on disk is not the list: keep the document as it was before the
  // command, still unsaved, so a question that led here stops and nothing is lost.
  document_.apply(Change::fileState(previousPath, true));
  document_.endSave(false);
  step(SaveStep::Settled);
  view_.refreshChrome();
  const std::string text =
      config_.writeFailureText ? config_.writeFailureText(result.failure) : std::string();
  prompt_.error(text.empty() ? words().saveFailedText() : text, path);
  return false;
}

bool DocumentCommands::changeRate(FrameRate rate) {
  const ClipList& list = document_.list();
  if (list.rate() == rate) return true;
  const std::vector<int> absent = clipsAbsentAt(list, rate);
  if (!absent.empty()) {
    prompt_.error(words().rateRefusedHeading(rate) + absentClipLines(list, absent));
    view_.refreshChrome();
    return false;
  }
  settings_.setRate(rate);
  if (list.empty()) {
    // No clip to lose: an empty list stays as saved as it was, and so does its caption.
    const bool modified = document_.modified();
    document_.apply(document_.emptied()
                        ? Change::listEmptied(rate).withModified(modified)
                        : Change::listReplaced(ClipList(rate)).withModified(modified));
  } else {
    document_.apply(Change::listReplaced(atRate(list, rate)));
  }
  view_.refreshChrome();
  return true;
}

void DocumentCommands::handOff() {
  beeper_.playBeepPattern(beeps::command);
  if (document_.modified()) {
    const Answer answer =
        prompt_.ask(PromptMessage{words().warningTitle(), words().saveQuestion(),
                                  PromptIcon::Warning, PromptButtons::YesNo, Answer::Yes});
    if (answer != Answer::Yes) return;
    save();
    if (document_.modified()) return;
  }
  if (document_.documentPath().empty()) return;
  desktop_.openDocument(document_.documentPath());
  view_.refreshChrome();
}

void DocumentCommands::drop(const std::vector<std::string>& paths, bool allEffectsOffered) {
  if (!acceptsDropEffects(allEffectsOffered) || paths.empty()) return;
  const std::string& path = paths.front();
  if (videoOpener_ && isVideoPath(path)) {
    beeper_.playBeepPattern(beeps::command);
    videoOpener_(path);
    return;
  }
  const ClipFormat* format = endsWithPbl(path) ? nullptr : clipFormatForPath(path);
  if (!endsWithPbl(path) && !format) return;
  beeper_.playBeepPattern(beeps::command);
  if (!askUnsavedData()) return;
  if (format)
    importPath(path, *format);
  else
    openPath(path);
}

bool DocumentCommands::runRead(const std::string& path,
                               const std::function<void(ReadProgress&)>& work) {
  if (longRead_ != nullptr) return longRead_->run(path, work);
  ReadProgress progress;
  work(progress);
  return true;
}

void DocumentCommands::openPath(const std::string& path) {
  ReadResult result;
  const FrameRate rate = settings_.rate();
  const bool ran = runRead(path, [&path, &result, rate](ReadProgress& progress) {
    ReadOptions options;
    options.progress = &progress;
    options.rate = rate;
    result = readBatchList(path, options);
  });
  // Stopped: the document, its path, modified and "openpach" stay as they were.
  if (!ran || result.status == ReadStatus::Cancelled) {
    view_.refreshChrome();
    return;
  }
  applyRead(path, std::move(result));
}

void DocumentCommands::applyRead(const std::string& path, ReadResult result) {
  // The folder is remembered once the file opened, even when it proves damaged.
  if (result.openFolder) settings_.setOpenFolderText(*result.openFolder);

  switch (result.status) {
    case ReadStatus::Read:
      document_.apply(Change::listReplaced(std::move(result.list), path).withModified(false));
      view_.refreshChrome();
      break;
    case ReadStatus::NoClips:
      emptyDocument(path);
      break;
    case ReadStatus::Cancelled:
      break;
    case ReadStatus::Damaged:
      prompt_.error(withReason(damagedText(), result.fault), path);
      emptyDocument("");
      break;
  }
  view_.refreshChrome();
}

std::string DocumentCommands::damagedText() const {
  return config_.damagedFileText ? config_.damagedFileText() : words().readFailedText();
}

std::string DocumentCommands::withReason(std::string text, ReadFault fault) const {
  const std::string reason = config_.readFaultText ? config_.readFaultText(fault) : std::string();
  if (!reason.empty()) text.append("\n").append(reason);
  return text;
}

std::optional<std::string> DocumentCommands::comdial(const std::string& initialLocation,
                                                     bool openMode) {
  std::optional<ChosenFile> chosen = chooser_.chooseFile(
      openMode ? FileDialogKind::Open : FileDialogKind::SaveAs, initialLocation);
  if (!chosen) return std::nullopt;
  return checkedPath(std::move(chosen->path), nullptr);
}

std::optional<ChosenFile> DocumentCommands::comdialFile(const std::string& initialLocation,
                                                        FileDialogKind kind) {
  std::optional<ChosenFile> chosen = chooser_.chooseFile(kind, initialLocation);
  if (!chosen) return std::nullopt;
  // A video keeps its name as chosen, whatever type the dialog showed.
  const bool video = kind == FileDialogKind::Open && videoOpener_ &&
                     (chosen->video || isVideoPath(trimBlanks(chosen->path)));
  std::optional<std::string> path = video ? checkedVideoPath(std::move(chosen->path))
                                          : checkedPath(std::move(chosen->path), chosen->format);
  if (!path) return std::nullopt;
  return ChosenFile{std::move(*path), video ? nullptr : chosen->format, video};
}

std::optional<std::string> DocumentCommands::checkedPath(std::optional<std::string> raw,
                                                         const ClipFormat* format) {
  if (!raw) return std::nullopt;
  if (utf8Length(*raw) > kMaxChosenPath) {
    prompt_.error(words().pathTooLongText());
    return std::nullopt;
  }
  std::string path = trimBlanks(*raw);
  if (utf8Length(path) <= 3) return std::nullopt;
  if (format) {
    if (clipFormatForPath(path) != format) path.append(".").append(format->extension());
  } else if (!endsWithPbl(path)) {
    path += ".pbl";
  }
  return path;
}

std::optional<std::string> DocumentCommands::checkedVideoPath(std::string raw) {
  if (utf8Length(raw) > kMaxChosenPath) {
    prompt_.error(words().pathTooLongText());
    return std::nullopt;
  }
  std::string path = trimBlanks(raw);
  if (utf8Length(path) <= 3) return std::nullopt;
  return path;
}

std::string DocumentCommands::rememberedFolder(const std::string& folder) const {
  return !folder.empty() && FolderExists(folder) ? folder : config_.defaultFolder;
}

}  // namespace marnock
