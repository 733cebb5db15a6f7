#include <document/editsession.h>

#include <utility>

namespace marnock {

namespace {

/// The IN + DUR aid reads both boxes through this slot, as it always has.
constexpr int kDurationSlot = 6;

}  // namespace

EditSession::EditSession(Document& document, TimeCodeState& timeCodes, const Flags& flags,
                         const Beeper& beeper, UserPrompt& prompt, const DocumentWords* words)
    : document_(document),
      timeCodes_(timeCodes),
      flags_(flags),
      beeper_(beeper),
      prompt_(prompt),
      words_(words ? *words : noDocumentWords()) {
  document_.addObserver(*this);
}

EditSession::~EditSession() { document_.removeObserver(*this); }

void EditSession::refuse(const std::string& text) {
  beeper_.playBeepPattern(beeps::warning);
  prompt_.error(text);
}

RowLoad EditSession::loadRowForEdit(const PanelTexts& panel) {
  const ClipList& list = document_.list();
  const int16_t row = document_.selectedRow();
  // A second load would overwrite the panel saved by the first.
  if (editing_) return RowLoad{LoadOutcome::AlreadyEditing, {}};
  if (!list.isClip(row)) return RowLoad{LoadOutcome::NoClip, {}};
  const ClipRecord& clip = list[row];
  // The box would show its last valid text instead, and the commit would write that back.
  const int32_t outOfRange = firstOutOfRange(list.rate());
  if (clip.inPoint() >= outOfRange || clip.outPoint() >= outOfRange) {
    refuse(words_.timeOutOfRangeText());
    return RowLoad{LoadOutcome::TimeOutOfRange, {}};
  }

  beeper_.playBeepPattern(beeps::command);
  savedPanel_ = panel;
  editing_ = true;
  editedRow_ = row;
  editedClip_ = clip;
  return RowLoad{LoadOutcome::Loaded,
                 PanelTexts{clip.reel(), clip.name(), clip.inText(), clip.outText(), clip.comment(),
                            !clip.comment().empty()}};
}

std::optional<PanelTexts> EditSession::cancelEdit() {
  if (!editing_) return std::nullopt;
  editing_ = false;
  return savedPanel_;
}

CommitResult EditSession::commitEntry(EntryInput input) {
  input.inOffsetPlus = inOffsetPlus_;
  input.outOffsetPlus = outOffsetPlus_;
  // The boxes hold time codes at the list's rate, and the clip is made at it.
  input.rate = document_.list().rate();
  return editing_ ? writeEditedRow(std::move(input)) : addNewClip(std::move(input));
}

CommitResult EditSession::addNewClip(EntryInput input) {
  const ClipList& list = document_.list();
  switch (checkAddClip(list, input.name)) {
    case AddOutcome::NameExists:
      refuse(words_.nameExistsText());
      return CommitResult{};
    case AddOutcome::ListFull:
      refuse(words_.listFullText());
      return CommitResult{};
    case AddOutcome::Added:
      break;
  }
  ValidationResult checked = validateClip(input, timeCodes_, prompt_, beeper_, words_);
  // The list is as it was; so are modified and the chrome.
  if (!checked.ok) return CommitResult{CommitOutcome::Refused, checked.focus, {}, {}};

  document_.apply(Change::rowsAdded(list.clipCount(), {std::move(checked.record)}));
  document_.setSelectedRow(static_cast<int16_t>(list.clipCount() - 1));

  CommitResult result;
  result.outcome = CommitOutcome::Added;
  result.next.name = flags_.autoIncrement != 0 ? nextClipName(input.name) : input.name;
  // The next clip goes on where this one ended.
  result.next.in = std::move(input.outText);
  result.next.out = emptyMask(list.rate());
  return result;
}

CommitResult EditSession::writeEditedRow(EntryInput input) {
  // Only the row that still holds the loaded clip may be written: after New, Open or a
  // drop the same row number may hold a clip of another list.
  if (editedRow_ < 0) {
    refuse(words_.editedRowGoneText());
    return endEdit(CommitOutcome::RowGone);
  }
  switch (checkUpdateClip(document_.list(), editedRow_, input.name)) {
    case UpdateOutcome::NameExists:
      refuse(words_.nameExistsText());
      return CommitResult{CommitOutcome::Refused, FocusTarget::NameBox, {}, {}};
    case UpdateOutcome::NoSuchRow:
      refuse(words_.editedRowGoneText());
      return endEdit(CommitOutcome::RowGone);
    case UpdateOutcome::Updated:
      break;
  }
  // The panel does not show the clip's media file: the row keeps the one it was logged with.
  input.mediaFile = editedClip_.mediaFile();
  ValidationResult checked = validateClip(input, timeCodes_, prompt_, beeper_, words_);
  // Edit mode goes on: the panel keeps what the user typed.
  if (!checked.ok) return CommitResult{CommitOutcome::Refused, checked.focus, {}, {}};

  // A row written as it was is no change: nothing to undo, nothing unsaved.
  document_.apply(Change::rowReplaced(editedRow_, std::move(checked.record)));
  return endEdit(CommitOutcome::Updated);
}

CommitResult EditSession::endEdit(CommitOutcome outcome) {
  editing_ = false;
  editedRow_ = -1;
  CommitResult result;
  result.outcome = outcome;
  result.restored = savedPanel_;
  return result;
}

FocusTarget EditSession::focusAfterEntry() const noexcept {
  return flags_.autoIncrement != 0 ? FocusTarget::InBox : FocusTarget::NameBox;
}

std::optional<std::string> EditSession::outFromDuration(const std::string& inText,
                                                        const std::string& durationText) {
  const FrameRate rate = document_.list().rate();
  const int64_t sum = int64_t{timeCodeFrames(timeCodes_, kDurationSlot, inText, rate)} +
                      timeCodeFrames(timeCodes_, kDurationSlot, durationText, rate);
  if (sum >= firstOutOfRange(rate)) return std::nullopt;
  return framesToTimeCode(static_cast<int32_t>(sum), rate);
}

bool EditSession::deleteClip() {
  beeper_.playBeepPattern(beeps::command);
  const ClipList& list = document_.list();
  const int16_t row = document_.selectedRow();
  if (!list.isClip(row)) return false;
  document_.apply(Change::rowsRemoved(row));
  if (row > list.clipCount() - 1)
    document_.setSelectedRow(static_cast<int16_t>(list.clipCount() - 1));
  return true;
}

void EditSession::sortir() {
  beeper_.playBeepPattern(beeps::command);
  // Nothing to put in order: the grid stays as it is, offsets included.
  if (document_.list().clipCount() < 2) return;
  // A sort is no edit: the list counts as saved or unsaved as it did.
  document_.apply(
      Change::listReordered(sortirOrder(document_.list())).withModified(document_.modified()));
}

int EditSession::rowAfter(const ListChanged& changed) const {
  const ClipList& list = document_.list();
  const int row = editedRow_;
  switch (changed.kind) {
    case ChangeKind::RowsAdded:
      return row >= changed.row ? row + changed.count : row;
    case ChangeKind::RowReplaced:
      return row;
    case ChangeKind::RowsRemoved:
      if (row < changed.row) return row;
      return row >= changed.row + changed.count ? row - changed.count : -1;
    case ChangeKind::ListReordered:
      for (size_t k = 0; k < changed.order.size(); ++k)
        if (changed.order[k] == row) return static_cast<int>(k);
      return -1;
    case ChangeKind::FileState:
      return row;
    case ChangeKind::ListReplaced:
      // Opening the same file again finds the clip again; any other list lacks it.
      if (list.isClip(row) && list[row] == editedClip_) return row;
      for (int i = 0; i < list.clipCount(); ++i)
        if (list[i] == editedClip_) return i;
      return -1;
  }
  return -1;
}

void EditSession::listChanged(const ListChanged& changed) {
  if (!editing_ || editedRow_ < 0) return;
  editedRow_ = rowAfter(changed);
  if (editedRow_ < 0) return;
  editedClip_ = document_.list()[editedRow_];
  // The row being edited is the selected one, so the selection follows the clip.
  document_.setSelectedRow(static_cast<int16_t>(editedRow_));
}

}  // namespace marnock
