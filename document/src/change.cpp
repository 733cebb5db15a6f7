#include <document/change.h>

#include <utility>

namespace marnock {

Change Change::rowsAdded(int row, std::vector<ClipRecord> clips) {
  Change change(ChangeKind::RowsAdded);
  change.row_ = row;
  change.count_ = static_cast<int>(clips.size());
  change.clips_ = std::move(clips);
  return change;
}

Change Change::rowReplaced(int row, ClipRecord clip) {
  Change change(ChangeKind::RowReplaced);
  change.row_ = row;
  change.count_ = 1;
  change.clips_.push_back(std::move(clip));
  return change;
}

Change Change::rowsRemoved(int row, int count) {
  Change change(ChangeKind::RowsRemoved);
  change.row_ = row;
  change.count_ = count;
  return change;
}

Change Change::listReplaced(ClipList list) {
  Change change(ChangeKind::ListReplaced);
  change.list_ = std::move(list);
  return change;
}

Change Change::listReplaced(ClipList list, std::string path) {
  Change change = listReplaced(std::move(list));
  change.path_ = std::move(path);
  return change;
}

Change Change::listEmptied(std::string path, FrameRate rate) {
  Change change = listEmptied(rate);
  change.path_ = std::move(path);
  return change;
}

Change Change::listEmptied(FrameRate rate) {
  Change change(ChangeKind::ListReplaced);
  change.list_.emplace(rate);
  change.emptied_ = true;
  return change;
}

Change Change::listReordered(std::vector<int> order) {
  Change change(ChangeKind::ListReordered);
  change.order_ = std::move(order);
  return change;
}

Change Change::fileState(std::string path, bool modified) {
  Change change(ChangeKind::FileState);
  change.path_ = std::move(path);
  change.modified_ = modified;
  return change;
}

const ClipList& Change::list() const {
  static const ClipList kNone;
  return list_ ? *list_ : kNone;
}

}  // namespace marnock
