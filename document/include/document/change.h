#pragma once
// One change of the clip list, complete with the clips it needs: what Document::apply
// takes, and what an undo history or a journal keeps.

#include <batchlist/cliplist.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace marnock {

enum class ChangeKind {
  RowsAdded,      ///< clips put in before a row (at clipCount: appended)
  RowReplaced,    ///< the clip at a row replaced by another
  RowsRemoved,    ///< clips taken out from a row on; the rows after them move up
  ListReplaced,   ///< every clip replaced: New, Open, a drop, the list named on the command line
  ListReordered,  ///< the same clips in another order: a sort
  FileState,      ///< the list stays; documentPath and modified change: a save, or one that failed
};

/// A change of the list as a value. Rows are 0-based slots of the list (0 ... 32,766).
class Change {
 public:
  /// clips (at least one) go in before row, 0 ... clipCount; the rows from row on move down.
  static Change rowsAdded(int row, std::vector<ClipRecord> clips);
  /// The clip at row, 0 ... clipCount - 1, becomes clip.
  static Change rowReplaced(int row, ClipRecord clip);
  /// count clips (at least one) from row on are taken out.
  static Change rowsRemoved(int row, int count = 1);
  /// The whole list becomes list.
  static Change listReplaced(ClipList list);
  /// The whole list becomes list, and documentPath becomes path (UTF-8) just before it:
  /// a list read from a file. Its undo gives the old path back with the old list.
  static Change listReplaced(ClipList list, std::string path);
  /// The whole list emptied by New, or by a file that held no clips or proved damaged: an
  /// empty listReplaced whose total caption is "Общее время:", without the trailing blank
  /// an emptied list otherwise shows.
  /// The empty list is at rate.
  static Change listEmptied(FrameRate rate = kPal);
  /// listEmptied, documentPath becoming path just before it.
  static Change listEmptied(std::string path, FrameRate rate = kPal);
  /// The clips in a new order: order is a permutation of 0 ... clipCount - 1, and order[k] is
  /// the row, before the change, of the clip that goes to row k.
  static Change listReordered(std::vector<int> order);
  /// The list stays as it is; documentPath becomes path and modified becomes modified: a save
  /// (modified cleared, under a new name for Save As), or a save that failed (the old name and
  /// modified back). Observers hear of the path and of modified only, never of the list; it is
  /// no step of the undo history.
  static Change fileState(std::string path, bool modified);

  /// What modified becomes with this change. Unless a change says otherwise, a change of the
  /// list leaves the document modified (it is not what the file holds), and fileState gives
  /// its own. A list read from a file, or one a save sorts, says false.
  Change&& withModified(bool modified) && {
    modified_ = modified;
    return std::move(*this);
  }
  /// ListReplaced: documentPath becomes path just before the list (as listReplaced(list, path)).
  Change&& withPath(std::string path) && {
    path_ = std::move(path);
    return std::move(*this);
  }
  /// withModified's value, when the change was given one.
  const std::optional<bool>& modified() const noexcept { return modified_; }

  ChangeKind kind() const noexcept { return kind_; }
  /// RowsAdded, RowReplaced, RowsRemoved: the first row concerned; otherwise 0.
  int row() const noexcept { return row_; }
  /// Rows added or removed; 1 for RowReplaced; 0 for the whole-list kinds.
  int count() const noexcept { return count_; }
  /// RowsAdded: the clips; RowReplaced: the one clip; empty otherwise.
  const std::vector<ClipRecord>& clips() const noexcept { return clips_; }
  /// ListReplaced: the new list (empty for the other kinds).
  const ClipList& list() const;
  /// ListReordered: the permutation; empty otherwise.
  const std::vector<int>& order() const noexcept { return order_; }
  /// True for listEmptied.
  bool emptied() const noexcept { return emptied_; }
  /// ListReplaced: the documentPath that comes with the list, when it brings one;
  /// FileState: the new documentPath.
  const std::optional<std::string>& documentPath() const noexcept { return path_; }

 private:
  friend class Document;  // applying moves the clips into the document
  explicit Change(ChangeKind kind) : kind_(kind) {}

  ChangeKind kind_ = ChangeKind::ListReplaced;
  int row_ = 0;
  int count_ = 0;
  std::vector<ClipRecord> clips_;
  std::optional<ClipList> list_;
  std::vector<int> order_;
  bool emptied_ = false;
  std::optional<std::string> path_;
  std::optional<bool> modified_;
};

}  // namespace marnock
