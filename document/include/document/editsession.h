#pragma once
// The editing session of the entry panel: the offset signs, edit mode with the row loaded
// into the panel and the panel as it was before, and what a commit, a delete and a sort do.
// It changes the document only through Document::apply and follows the edited clip
// through every change of the list. The panel's controls stay in the window: the session
// is given their texts and says what they show next.

#include <batchlist/validate.h>
#include <core/beep.h>
#include <core/flags.h>
#include <core/timecode.h>
#include <core/userprompt.h>
#include <document/document.h>
#include <document/documentwords.h>

#include <optional>
#include <string>

namespace marnock {

/// The texts of the entry panel and its Log Comment switch (UTF-8).
struct PanelTexts {
  std::string reel;         ///< reel1
  std::string name;         ///< name1
  std::string in;           ///< the IN box
  std::string out;          ///< the OUT box
  std::string comment;      ///< Text1
  bool logComment = false;  ///< Check4
  friend bool operator==(const PanelTexts&, const PanelTexts&) = default;
};

enum class LoadOutcome {
  Loaded,          ///< edit mode: the panel shows the row
  NoClip,          ///< selectedRow names no clip (an empty list, the margin below the rows)
  AlreadyEditing,  ///< a row is loaded already; the panel saved by its load stays
  TimeOutOfRange,  ///< IN or OUT is 25:00:00:00 (at the list's rate) or later, which no time
                   ///< code box can show
};

struct RowLoad {
  LoadOutcome outcome = LoadOutcome::NoClip;
  /// Loaded: what the panel shows now: the row's texts, Log Comment on when it has a comment.
  PanelTexts shown;
};

enum class CommitOutcome {
  Added,    ///< a new clip is the last row
  Updated,  ///< the edited row was written; edit mode is over
  Refused,  ///< nothing changed: a repeated name, a full list or the clip check said no
  RowGone,  ///< the edited clip is no longer in the list: nothing written, edit mode is over
};

/// The panel after a new clip went in.
struct NextClip {
  std::string name;  ///< the clip's name, advanced when autoIncrement is on
  std::string in;    ///< the last OUT text
  std::string out;   ///< the empty mask
};

struct CommitResult {
  CommitOutcome outcome = CommitOutcome::Refused;
  /// Refused: the box the user is sent to; None leaves the focus where it is.
  FocusTarget focus = FocusTarget::None;
  NextClip next;        ///< Added
  PanelTexts restored;  ///< Updated, RowGone: the panel as it was before the row was loaded
};

class EditSession final : private DocumentObserver {
 public:
  /// Everything given must outlive the session; flags is read at each commit. words: the
  /// refusals' words, from the application's table (documentWords()); none, they are empty.
  EditSession(Document& document, TimeCodeState& timeCodes, const Flags& flags,
              const Beeper& beeper, UserPrompt& prompt, const DocumentWords* words = nullptr);
  ~EditSession() override;
  EditSession(const EditSession&) = delete;
  EditSession& operator=(const EditSession&) = delete;

  /// inOffsetPlus, outOffsetPlus: true adds the IN+ (OUT+) offset, false subtracts it.
  bool inOffsetPlus() const noexcept { return inOffsetPlus_; }
  bool outOffsetPlus() const noexcept { return outOffsetPlus_; }
  void flipInSign() noexcept { inOffsetPlus_ = !inOffsetPlus_; }
  void flipOutSign() noexcept { outOffsetPlus_ = !outOffsetPlus_; }

  /// editing: a row is loaded into the panel.
  bool editing() const noexcept { return editing_; }
  /// savedPanel: what the panel showed before the row was loaded.
  const PanelTexts& savedPanel() const noexcept { return savedPanel_; }
  /// The row that holds the clip being edited, followed through sorts and other changes;
  /// -1 when no row is loaded or the clip has left the list.
  int editedRow() const noexcept { return editing_ ? editedRow_ : -1; }

  /// loadRowForEdit: the clip at selectedRow goes into the panel, which showed panel;
  /// beeps::command first. A clip with a time no box can show is refused with beeps::warning
  /// and a message, so an edit never rewrites a time the user did not touch.
  RowLoad loadRowForEdit(const PanelTexts& panel);
  /// cancelEdit: leaves edit mode without writing; the panel to put back, nothing when no
  /// row was loaded.
  std::optional<PanelTexts> cancelEdit();
  /// commitEntry: appends the clip the panel holds, or writes it over the edited row. The
  /// input's offset signs are the session's, and its rate the list's (the boxes' texts and
  /// the limits are time codes at it). Refusals beep (beeps::warning) and show their
  /// message; a new clip sets selectedRow to the new last row; a written row or a new clip
  /// sets modified. A new clip takes the input's media file; a written row keeps the one
  /// of the clip loaded (the panel does not show it), whatever the input says.
  CommitResult commitEntry(EntryInput input);
  /// Where the focus goes after Enter ends an entry (a commit, also a refused one) or an
  /// edit ends: the IN box while autoIncrement is on, else the name box.
  FocusTarget focusAfterEntry() const noexcept;

  /// The IN + DUR aid: the OUT text for IN plus DUR (both read through slot 6, an invalid
  /// text counting 0) when the sum is below 25:00:00:00, texts at the list's rate; nothing
  /// otherwise.
  std::optional<std::string> outFromDuration(const std::string& inText,
                                             const std::string& durationText);

  /// deleteClip: beeps::command, then the clip at selectedRow goes; selectedRow stays, or
  /// moves to the new last row (-1 for an emptied list); modified is set. False, and only
  /// the beep, when selectedRow names no clip.
  bool deleteClip();
  /// sortir: beeps::command, then the list sorted (a list of fewer than 2 clips is left as
  /// it is and nobody is told). Neither selectedRow nor modified changes, except that the
  /// selection follows a clip being edited.
  void sortir();

 private:
  void listChanged(const ListChanged& changed) override;
  /// Where the edited clip stands after changed, -1 when it has gone.
  int rowAfter(const ListChanged& changed) const;
  void refuse(const std::string& text);
  CommitResult addNewClip(EntryInput input);
  CommitResult writeEditedRow(EntryInput input);
  CommitResult endEdit(CommitOutcome outcome);

  Document& document_;
  TimeCodeState& timeCodes_;
  const Flags& flags_;
  const Beeper& beeper_;
  UserPrompt& prompt_;
  const DocumentWords& words_;

  bool inOffsetPlus_ = false;
  bool outOffsetPlus_ = false;
  bool editing_ = false;
  PanelTexts savedPanel_;
  ClipRecord editedClip_;
  int editedRow_ = -1;
};

}  // namespace marnock
