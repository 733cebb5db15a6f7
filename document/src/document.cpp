#include <document/document.h>

#include <algorithm>
#include <utility>

namespace marnock {

namespace {

int64_t durationOf(const ClipList& list, int first, int count) {
  int64_t sum = 0;
  for (int i = first; i < first + count; ++i) sum += list[i].duration();
  return sum;
}

int64_t durationOf(const std::vector<ClipRecord>& clips) {
  int64_t sum = 0;
  for (const ClipRecord& clip : clips) sum += clip.duration();
  return sum;
}

bool isPermutation(const std::vector<int>& order, int size) {
  if (order.size() != static_cast<size_t>(size)) return false;
  std::vector<bool> seen(order.size(), false);
  for (const int from : order) {
    if (from < 0 || from >= size || seen[static_cast<size_t>(from)]) return false;
    seen[static_cast<size_t>(from)] = true;
  }
  return true;
}

}  // namespace

template <typename Call>
void Document::tell(Call call) {
  for (DocumentObserver* observer : observers_) call(*observer);
}

bool Document::checkAndInvert(const Change& change, Change& undo) {
  const int clips = list_.clipCount();
  const int row = change.row();
  const int count = change.count();
  switch (change.kind()) {
    case ChangeKind::RowsAdded:
      if (row < 0 || row > clips || count < 1 || count > kMaxClips - clips) return false;
      undo = Change::rowsRemoved(row, count);
      return true;
    case ChangeKind::RowReplaced:
      if (!list_.isClip(row) || change.clips().size() != 1) return false;
      undo = Change::rowReplaced(row, list_[row]);
      return true;
    case ChangeKind::RowsRemoved: {
      if (row < 0 || count < 1 || count > clips - row) return false;
      std::vector<ClipRecord> removed;
      removed.reserve(static_cast<size_t>(count));
      for (int i = row; i < row + count; ++i) removed.push_back(list_[i]);
      undo = Change::rowsAdded(row, std::move(removed));
      return true;
    }
    case ChangeKind::ListReplaced:
      return true;  // the undo takes the old list once it has been swapped out
    case ChangeKind::FileState:
      return true;  // told to no list observer: there is nothing to take back
    case ChangeKind::ListReordered: {
      if (!isPermutation(change.order(), clips)) return false;
      std::vector<int> back(change.order().size());
      for (size_t k = 0; k < back.size(); ++k)
        back[static_cast<size_t>(change.order()[k])] = int(k);
      undo = Change::listReordered(std::move(back));
      return true;
    }
  }
  return false;
}

bool Document::changesNothing(const Change& change) const {
  if (change.documentPath() && *change.documentPath() != documentPath_) return false;
  if (change.modified() && *change.modified() != modified_) return false;
  return listStays(change);
}

bool Document::listStays(const Change& change) const {
  switch (change.kind()) {
    case ChangeKind::ListReordered: {
      const std::vector<int>& order = change.order();
      for (size_t k = 0; k < order.size(); ++k)
        if (order[k] != static_cast<int>(k)) return false;
      return order.size() == static_cast<size_t>(list_.clipCount());
    }
    case ChangeKind::RowReplaced:
      return list_.isClip(change.row()) && change.clips().size() == 1 &&
             change.clips().front() == list_[change.row()];
    case ChangeKind::ListReplaced:
      if (change.emptied() != emptied_) return false;
      return change.list_ ? *change.list_ == list_ : list_.empty();
    case ChangeKind::FileState:
      return true;
    case ChangeKind::RowsAdded:
    case ChangeKind::RowsRemoved:
      break;
  }
  return false;
}

bool Document::apply(Change change) {
  if (changesNothing(change)) return false;
  if (change.kind() != ChangeKind::FileState && listStays(change) &&
      (!change.path_ || *change.path_ == documentPath_)) {
    // Only the saved state moves (the file opened again holds the list as it stands): no
    // change of the list to tell or to take back.
    return apply(Change::fileState(documentPath_, *change.modified_));
  }
  Change undo(ChangeKind::ListReplaced);
  if (!checkAndInvert(change, undo)) return false;
  // A change of the list is unsaved unless it says otherwise.
  const bool modifiedAfter = change.modified_.value_or(true);

  switch (change.kind()) {
    case ChangeKind::RowsAdded:
      totalFrames_ += durationOf(change.clips_);
      list_.insert(change.row(), std::move(change.clips_));
      break;
    case ChangeKind::RowReplaced:
      totalFrames_ += int64_t{change.clips_.front().duration()} - list_[change.row()].duration();
      list_.replace(change.row(), std::move(change.clips_.front()));
      break;
    case ChangeKind::RowsRemoved:
      totalFrames_ -= durationOf(list_, change.row(), change.count());
      list_.remove(change.row(), change.count());
      break;
    case ChangeKind::ListReplaced: {
      // The file is named first, then its list shown.
      std::optional<std::string> pathBefore;
      if (change.path_) {
        pathBefore = documentPath_;
        setDocumentPath(std::move(*change.path_));
      }
      ClipList before = std::move(list_);
      list_ = change.list_ ? std::move(*change.list_) : ClipList{};
      totalFrames_ = durationOf(list_, 0, list_.clipCount());
      undo = emptied_ && before.empty() ? Change::listEmptied(before.rate())
                                        : Change::listReplaced(std::move(before));
      undo.path_ = std::move(pathBefore);
      break;
    }
    case ChangeKind::ListReordered:
      list_.reorder(change.order());
      break;
    case ChangeKind::FileState:
      setDocumentPath(std::move(*change.path_));
      break;
  }
  if (change.kind() != ChangeKind::FileState) {
    // A sort leaves the total and its caption as they were.
    if (change.kind() != ChangeKind::ListReordered) emptied_ = change.emptied();
    const ListChanged changed{change.kind(),  change.row(),     change.count(),
                              change.order(), change.emptied(), undo};
    tell([&](DocumentObserver& o) { o.listChanged(changed); });
  }
  // Told after the list: an observer that starts keeping the list when it becomes unsaved
  // (the journal) takes it with this change in it.
  setModified(modifiedAfter);
  return true;
}

void Document::setDocumentPath(std::string path) {
  if (path == documentPath_) return;
  documentPath_ = std::move(path);
  tell([](DocumentObserver& o) { o.documentPathChanged(); });
}

void Document::setModified(bool modified) {
  if (modified == modified_) return;
  modified_ = modified;
  tell([](DocumentObserver& o) { o.modifiedChanged(); });
}

void Document::setSelectedRow(int16_t row) {
  if (row == selectedRow_) return;
  selectedRow_ = row;
  tell([](DocumentObserver& o) { o.selectedRowChanged(); });
}

void Document::beginSave() {
  tell([](DocumentObserver& o) { o.saveStarted(); });
}

void Document::endSave(bool written) {
  tell([written](DocumentObserver& o) { o.saveEnded(written); });
}

std::string Document::totalTimeCaption() const {
  // New and an empty file leave the caption without its trailing blank.
  if (emptied_ && list_.empty()) return kEmptiedTotalCaption;
  return marnock::totalTimeCaption(list_.clipCount(), totalFrames_, list_.rate());
}

void Document::addObserver(DocumentObserver& observer) { observers_.push_back(&observer); }

void Document::removeObserver(DocumentObserver& observer) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), &observer), observers_.end());
}

}  // namespace marnock
