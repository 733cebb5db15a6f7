#include <document/history.h>

#include <algorithm>
#include <utility>

namespace marnock {

History::History(Document& document, std::size_t limit)
    : document_(document), limit_(std::max<std::size_t>(limit, 1)) {
  if (document_.modified()) saved_.clear();
  document_.addObserver(*this);
}

History::~History() { document_.removeObserver(*this); }

bool History::isSaved(uint64_t state) const {
  return std::find(saved_.begin(), saved_.end(), state) != saved_.end();
}

void History::clear() {
  undo_.clear();
  redo_.clear();
  saved_.clear();
  if (!document_.modified()) saved_.push_back(state_);
}

void History::listChanged(const ListChanged& changed) {
  if (replaying_) {
    inverse_ = changed.undo;
    return;
  }
  Step step{changed.undo, state_, {}, 0, {}};
  const uint64_t before = state_;
  state_ = nextState_++;
  if (changed.kind == ChangeKind::ListReplaced) {
    // The list that goes belongs to its own file: its path, selection and saved states
    // come back with it. The new list counts as opened while modified stays clear (New
    // and Open clear it, or leave it clear); setting modified says otherwise.
    // A list read from a file named its file just before it came: the old path is the
    // one its undo carries.
    const std::optional<std::string>& pathBefore = changed.undo.documentPath();
    step.path = pathBefore ? *pathBefore : document_.documentPath();
    step.selected = document_.selectedRow();
    step.saved = std::move(saved_);
    saved_.clear();
    if (!document_.modified()) saved_.push_back(state_);
  } else if (changed.kind == ChangeKind::ListReordered && !document_.modified() &&
             isSaved(before)) {
    // A sort leaves modified clear (the sort before a save runs once modified is clear):
    // the sorted list counts as saved too.
    saved_.push_back(state_);
  }
  redo_.clear();
  undo_.push_back(std::move(step));
  if (undo_.size() > limit_) undo_.pop_front();
}

void History::modifiedChanged() {
  if (replaying_) return;
  if (!document_.modified()) {
    saved_.assign(1, state_);
  } else if (isSaved(state_)) {
    // Marked unsaved again without a change of the list: a write that failed.
    saved_.clear();
  }
}

std::optional<int> History::undo() { return step(undo_, redo_); }

std::optional<int> History::redo() { return step(redo_, undo_); }

std::optional<int> History::step(std::deque<Step>& from, std::deque<Step>& to) {
  if (from.empty()) return std::nullopt;
  Step step = std::move(from.back());
  from.pop_back();

  const ChangeKind kind = step.change.kind();
  const int row = step.change.row();
  const int16_t selectedBefore = document_.selectedRow();
  const std::string pathBefore = document_.documentPath();
  std::vector<int> order;
  if (kind == ChangeKind::ListReordered) order = step.change.order();

  // The list that comes back brings its own path and saved states; any other change keeps them.
  const bool savedAfter =
      kind == ChangeKind::ListReplaced
          ? std::find(step.saved.begin(), step.saved.end(), step.leadsTo) != step.saved.end()
          : isSaved(step.leadsTo);
  Change change = kind == ChangeKind::ListReplaced
                      ? std::move(step.change).withPath(step.path).withModified(!savedAfter)
                      : std::move(step.change).withModified(!savedAfter);

  replaying_ = true;
  inverse_.reset();
  const bool applied = document_.apply(std::move(change));
  if (!applied || !inverse_) {
    // A step that no longer fits the list (it cannot happen while every change passes
    // here): the history is of no use past it.
    replaying_ = false;
    undo_.clear();
    redo_.clear();
    return std::nullopt;
  }
  Step back{std::move(*inverse_), state_, {}, 0, {}};
  inverse_.reset();
  state_ = step.leadsTo;

  int select = row;
  const int clips = document_.list().clipCount();
  switch (kind) {
    case ChangeKind::RowsAdded:
    case ChangeKind::RowReplaced:
      break;
    case ChangeKind::RowsRemoved:
      select = std::min(row, clips - 1);
      break;
    case ChangeKind::ListReordered: {
      // The selected clip is followed to its new row.
      const auto it = std::find(order.begin(), order.end(), int{selectedBefore});
      select = it != order.end() ? int(it - order.begin()) : selectedBefore;
      break;
    }
    case ChangeKind::FileState:
      break;  // never a step
    case ChangeKind::ListReplaced:
      back.path = pathBefore;
      back.selected = selectedBefore;
      back.saved = std::move(saved_);
      saved_ = std::move(step.saved);
      select = step.selected;
      break;
  }
  document_.setSelectedRow(static_cast<int16_t>(select));
  replaying_ = false;

  to.push_back(std::move(back));
  if (to.size() > limit_) to.pop_front();
  return select;
}

}  // namespace marnock
