#pragma once
// The document commands of the main window: New, Open, Save, Save As, the drop
// of a batch list file and the hand-off to Adobe Premiere, with the question
// about unsaved data they share. Plain logic on the Document: the dialogs, the
// desktop and the window are reached through the small interfaces below.

#include <core/beep.h>
#include <core/flags.h>
#include <core/preferences.h>
#include <core/readprogress.h>
#include <core/userprompt.h>
#include <document/document.h>
#include <document/documentwords.h>
#include <file/batchlistfile.h>
#include <interchange/formats.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace marnock {

/// Which dialog: Open offers the batch list and the interchange formats; Save As the batch
/// list only; Export the interchange formats only.
enum class FileDialogKind { Open, SaveAs, Export };

/// A path chosen in a dialog with the file type chosen there.
struct ChosenFile {
  std::string path;                    ///< as chosen (UTF-8), untouched
  const ClipFormat* format = nullptr;  ///< the interchange format; nullptr: the batch list
  bool video = false;                  ///< the video files' type was chosen
};

/// Whether path names a video file the player opens: it ends in .mov, .mp4, .m4v, .mxf,
/// .mkv, .avi, .mts, .m2ts, .mpg, .mpeg, .dv or .webm, in any case.
bool isVideoPath(const std::string& path) noexcept;

/// The platform's modal file dialogs.
class FileChooser {
 public:
  virtual ~FileChooser() = default;
  /// Shows the dialog of kind with its file types, starting at initialLocation: a folder, or
  /// a file's full path (Save As of a named document), which opens its folder. Returns the
  /// path as chosen (UTF-8), untouched, with the file type chosen (a type is chosen, not
  /// typed, so "a.txt" under the batch list's type is still "a.txt.pbl"); nothing when
  /// cancelled or failed.
  virtual std::optional<ChosenFile> chooseFile(FileDialogKind kind,
                                               const std::string& initialLocation) = 0;
};

/// The desktop's "open this document with its program".
class Desktop {
 public:
  virtual ~Desktop() = default;
  /// Asks the desktop to open path with the program associated with its type.
  /// Nothing is reported back: a missing association is not the tool's concern.
  virtual void openDocument(const std::string& path) = 0;
};

/// The read of a file, which may take long: the program runs it on a thread of its own while
/// the window goes on painting, and after a moment shows its progress with a way to stop it.
class LongRead {
 public:
  virtual ~LongRead() = default;
  /// Runs work(progress) to its end and returns when it has returned; path (UTF-8) is the
  /// file being read, for the progress shown. work may run on another thread: it touches
  /// nothing but what it is given and its own result, which the caller takes afterwards on
  /// its own thread. Returns false when the user asked to stop (progress.cancel()), so the
  /// caller drops what work gave, true otherwise.
  virtual bool run(const std::string& path, const std::function<void(ReadProgress&)>& work) = 0;
};

/// What the commands need of the main window beyond the document, which it observes.
class DocumentView {
 public:
  virtual ~DocumentView() = default;
  /// Toolbar pictures and counters (the Save button follows modified()).
  virtual void refreshChrome() = 0;
  /// reel1 "001", name1 "v001".
  virtual void resetEntryNames() = 0;
};

/// The points of a save, in order, at which DocumentConfig::onSaveStep is called.
enum class SaveStep {
  Begun,             ///< modified cleared, nothing written yet
  TemporaryCreated,  ///< the replace's temporary exists
  TemporaryWritten,  ///< the list's bytes are in it, flushed
  TemporaryNamed,    ///< it has its name in the folder, just before the rename
  Replaced,          ///< the file holds the list, durably; the crash journal not yet settled
  Settled,           ///< the save is over: the journal gone (or kept, when the write failed)
};

/// Platform rules the commands depend on, injectable so both are testable.
struct DocumentConfig {
  /// Where the dialogs start when no remembered folder exists: "C:\" on
  /// Windows, the user's home folder with a trailing "/" elsewhere.
  std::string defaultFolder;
  /// Accept a drop only when copy, move and link are all offered (Windows'
  /// file manager does; other desktops offer fewer for the same file drag).
  bool dropNeedsAllEffects = true;
  /// The words for a failed save, from the application's table of messages
  /// (writeFailureText); unset, the message is words->saveFailedText().
  std::function<std::string(const WriteFailure&)> writeFailureText;
  /// The words for a list that cannot be opened or read, from the same table
  /// (damagedFileText); unset, the message is words->readFailedText().
  std::function<std::string()> damagedFileText;
  /// Called at each step of a save that writes a batch list; lets tests stop a save
  /// half-way (a child process killed there). Must not throw.
  std::function<void(SaveStep)> onSaveStep;
  /// Why a whole file was refused, from the same table (readFaultText): the second line of
  /// the damaged-file message and of an import's refusal; unset, there is no second line.
  std::function<std::string(ReadFault)> readFaultText;
  /// The line that ends a list of refused lines cut short, from the same table
  /// (moreRefusalsText); unset, "…" and N.
  std::function<std::string(std::size_t)> moreRefusalsText;
  /// The rest of the words, from the same table (documentWords()); it outlives the
  /// commands. Unset, those words are empty (the counts and the lists' own data remain).
  const DocumentWords* words = nullptr;
};

/// The config of this platform; the home folder comes from $HOME ("/" when unset).
DocumentConfig platformDocumentConfig();

/// True when path names a folder that can be listed, empty or not; false when
/// it is missing, not a folder or cannot be listed (a drive without medium).
/// Throws nothing.
bool FolderExists(const std::string& path);

/// Longest path, in characters, the dialogs hand over (their 255-character
/// buffer with its terminator).
inline constexpr std::size_t kMaxChosenPath = 254;

/// The commands acting on the document as a whole. They change the document (its list,
/// documentPath and modified) through Document, so the window sees every change as its
/// observer. Remembered folders are the settings "openpach" and "savepach".
class DocumentCommands {
 public:
  DocumentCommands(Document& document, const Flags& flags, const Beeper& beeper, UserPrompt& prompt,
                   Preferences& settings, FileChooser& chooser, Desktop& desktop,
                   DocumentView& view, DocumentConfig config = platformDocumentConfig(),
                   LongRead* longRead = nullptr);

  /// New (new3): empties the list after the unsaved-data question.
  void newList();
  /// Open (open3): the unsaved-data question, the Open dialog, then the file. With a video
  /// opener set the dialog comes first: a video (isVideoPath, or the video type chosen) goes
  /// to the opener and leaves the document alone, without a question; a list or an
  /// interchange file then has the unsaved-data question.
  void open();
  /// What opens a video file beside the list (the window's player); none: videos are not
  /// offered and are read as any other file.
  void setVideoOpener(std::function<void(const std::string& path)> opener) {
    videoOpener_ = std::move(opener);
  }
  bool opensVideo() const { return static_cast<bool>(videoOpener_); }
  /// Save (save3): writes to documentPath, or runs Save As when there is none.
  void save();
  /// Save As (saveas3): the Save As dialog, the overwrite question, the write of a batch
  /// list (other formats are written by exportCopy). An empty list is not saved under a
  /// new name.
  void saveAs();
  /// Export (the grid's "Экспорт…"): the Export dialog, the overwrite question and the
  /// copy in the chosen format; documentPath and modified stay as they were. Warnings of
  /// the format are told in one message. An empty list is not exported.
  void exportCopy();
  /// The list's rate becomes rate (the "Частота кадров…" dialog): every clip keeps its IN
  /// and OUT as written, counted anew at rate (atRate), in one change of the document, so
  /// one undo brings the list back at its old rate; a list with clips becomes modified, an
  /// empty one keeps modified as it was. The setting "rate" becomes rate, for the lists
  /// made and opened next. The same rate changes nothing. When a clip's IN or OUT is a
  /// label rate does not have (clipsAbsentAt) nothing changes, the setting included, and
  /// the message names those clips. True when the list is at rate afterwards.
  bool changeRate(FrameRate rate);
  /// Hand-off (premier3): offers to save, then asks the desktop to open the file.
  void handOff();
  /// A drop on the main window: paths are the dropped local files in order
  /// (empty when the drop carried none); only the first counts, and only when it
  /// ends in ".pbl" exactly or in an interchange format's extension (imported), or is a
  /// video while a video opener is set (opened beside the list, asking nothing).
  void drop(const std::vector<std::string>& paths, bool allEffectsOffered);
  /// Whether a drag offering these effects may be dropped (for the window's
  /// drag-enter handling).
  bool acceptsDropEffects(bool allEffectsOffered) const noexcept {
    return allEffectsOffered || !config_.dropNeedsAllEffects;
  }

  /// "Данные будут потеренны. Сохранить на диске?" when modified: true when the
  /// caller may go on (not modified, No, or Yes and the save left it clear);
  /// false on Cancel or when the save did not happen. Also for closing.
  bool askUnsavedData();

  /// Reads the file through the long read and applies the outcome (start-up, Open, drop). A
  /// read the user stopped changes nothing and says nothing.
  void openPath(const std::string& path);
  /// Imports the file in format as a new document without a path, marked modified; the
  /// lines and clips refused are listed in one message. A file that gives no clip, or
  /// cannot be read, changes nothing; nor does a read the user stopped, which says nothing.
  void importPath(const std::string& path, const ClipFormat& format);
  /// Applies a reader outcome for path: the list, documentPath, the entry names,
  /// modified, "openpach", and the damaged-file message.
  void applyRead(const std::string& path, ReadResult result);

  /// The dialog wrapper: shows the dialog at initialLocation and returns the
  /// chosen path with blanks trimmed and ".pbl" (case-sensitive) appended when
  /// missing; nothing when cancelled, 3 characters or shorter, or longer than
  /// kMaxChosenPath characters (refused with a message).
  std::optional<std::string> comdial(const std::string& initialLocation, bool openMode);
  /// comdial for a dialog with file types: for an interchange format the path gets the
  /// format's extension (compared without regard to case) instead of ".pbl".
  std::optional<ChosenFile> comdialFile(const std::string& initialLocation, FileDialogKind kind);

 private:
  /// folder as remembered ("openpach" or "savepach"), or the default folder
  /// when it is empty or does not list.
  std::string rememberedFolder(const std::string& folder) const;
  /// Writes the list to path, sorted first (a change of the document) when
  /// sortOnSave is set; on failure puts documentPath and modified back as they
  /// were before the command and reports the writer's reason. previousPath is
  /// what documentPath held before. True when written.
  bool writeTo(const std::string& path, const std::string& previousPath);
  /// The list emptied, documentPath becoming path with it, modified clear.
  void emptyDocument(const std::string& path);
  /// open() with a video opener: the dialog, then a video to the opener or a list read.
  void openWithVideos();
  /// comdial's checks of a chosen video's path: its length, blanks trimmed, as named.
  std::optional<std::string> checkedVideoPath(std::string raw);
  /// comdial's checks of a chosen path: format's extension, or ".pbl" for none.
  std::optional<std::string> checkedPath(std::optional<std::string> raw, const ClipFormat* format);
  /// The overwrite question for path when a file is there; true when it may be written.
  bool mayReplace(const std::string& path);
  /// Writes the list to path in format and tells its warnings or its failure.
  void exportTo(const std::string& path, const ClipFormat& format);
  /// Runs work through the long read (on this thread when there is none); false when the
  /// user stopped it.
  bool runRead(const std::string& path, const std::function<void(ReadProgress&)>& work);
  /// text and, on a line of its own, why the file was refused (when the words are given).
  std::string withReason(std::string text, ReadFault fault) const;
  /// The words for a file that cannot be read as a whole (Config::damagedFileText).
  std::string damagedText() const;
  /// The refused lines of an import for its message: the first few, and a line counting
  /// the rest.
  std::string problemLines(const ImportResult& result) const;
  /// The renamed clips of an import for its message, one a line, the same cap.
  std::string renamedLines(const ImportResult& result) const;
  /// The clips of list at indexes for the refused change of rate, the same cap.
  std::string absentClipLines(const ClipList& list, const std::vector<int>& indexes) const;
  /// The line counting the refused lines or renamed clips beyond those named.
  std::string moreLine(std::size_t count) const;
  /// Config::words, or words that are all empty when it is unset.
  const DocumentWords& words() const;

  std::function<void(const std::string& path)> videoOpener_;
  Document& document_;
  const Flags& flags_;
  const Beeper& beeper_;
  UserPrompt& prompt_;
  Preferences& settings_;
  FileChooser& chooser_;
  Desktop& desktop_;
  DocumentView& view_;
  DocumentConfig config_;
  LongRead* longRead_;
};

}  // namespace marnock
