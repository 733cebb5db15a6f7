#pragma once
// The words of the document layer's messages, which the application gives from its table.

#include <batchlist/validate.h>
#include <interchange/clipformat.h>

#include <string>

namespace marnock {

/// The words of the document commands' and the edit session's messages that the
/// application does not give as functions of its own (DocumentConfig), from its table of
/// messages (documentWords()); the commands only put them together. Each returns UTF-8
/// (Russian) and throws nothing.
class DocumentWords : public ClipCheckWords {
 public:
  virtual ~DocumentWords() = default;
  /// A failed save or export when writeFailureText gives nothing.
  virtual std::string saveFailedText() const = 0;
  /// A list that cannot be read when damagedFileText is unset.
  virtual std::string readFailedText() const = 0;
  /// The first line of an import that gave no clip at all.
  virtual std::string importNothingReadText() const = 0;
  /// The line before the refused lines of an import that gave clips.
  virtual std::string importPartlyReadHeading() const = 0;
  /// One refused line or clip of an import of a file read at rate.
  virtual std::string importProblemText(const ImportProblem& problem, FrameRate rate) const = 0;
  /// The same for a file at 25.
  std::string importProblemText(const ImportProblem& problem) const {
    return importProblemText(problem, kPal);
  }
  /// The line before the clips an import renamed.
  virtual std::string importRenamedHeading() const = 0;
  /// One clip an import renamed.
  virtual std::string importRenamingText(const ImportRenaming& renaming) const = 0;
  /// The sentence that line breaks in the clips' texts were read as spaces.
  virtual std::string importLineBreaksText() const = 0;
  /// The line before what an export could not write as it is in the list.
  virtual std::string exportWarningsHeading() const = 0;
  /// One such export warning.
  virtual std::string exportWarningText(ExportWarning warning) const = 0;
  /// One reel the EDL's reel field holds in a short form.
  virtual std::string reelMappingText(const ReelMapping& mapping) const = 0;

  /// The title of the questions before unsaved clips are lost.
  virtual std::string warningTitle() const = 0;
  /// Whether to save before a list replaces the unsaved one.
  virtual std::string unsavedQuestion() const = 0;
  /// Whether to save unsaved clips before the list is handed to the desktop.
  virtual std::string saveQuestion() const = 0;
  /// A file chosen in the Open dialog that is not there.
  virtual std::string noSuchFileText() const = 0;
  /// Whether Save As or Export may replace the file chosen.
  virtual std::string replaceQuestion() const = 0;
  /// A chosen path longer than the dialogs hand over.
  virtual std::string pathTooLongText() const = 0;

  /// A clip whose name another clip of the list has.
  virtual std::string nameExistsText() const = 0;
  /// A new clip for a list that holds all it can.
  virtual std::string listFullText() const = 0;
  /// A commit whose edited row has left the list.
  virtual std::string editedRowGoneText() const = 0;
  /// A clip loaded for editing whose time no box can show.
  virtual std::string timeOutOfRangeText() const = 0;

  /// The line before the clips that keep a change of the list's rate from happening (their
  /// IN or OUT is a label rate does not have).
  virtual std::string rateRefusedHeading(FrameRate rate) const = 0;
  /// One such clip: its name, IN and OUT as written.
  virtual std::string rateAbsentClipText(const ClipRecord& clip) const = 0;
};

/// Words that are all empty, for commands and sessions given none (tests).
const DocumentWords& noDocumentWords();

}  // namespace marnock
