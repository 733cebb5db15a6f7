#pragma once
// The open document: the clip list, the file it belongs to, whether it has unsaved
// changes and the selected row. Every change of the list passes Document::apply, which
// tells the observers what changed; that one place is where an undo history or a journal
// hooks in.

#include <batchlist/cliplist.h>
#include <document/change.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace marnock {

/// What observers are told after a change of the list. The new clips are the document's
/// own by then: read them through Document::list().
struct ListChanged {
  ChangeKind kind = ChangeKind::ListReplaced;
  /// RowsAdded, RowReplaced, RowsRemoved: the first row concerned; otherwise 0.
  int row = 0;
  /// Rows added or removed; 1 for RowReplaced; 0 for the whole-list kinds.
  int count = 0;
  /// ListReordered: order[k] is the row, before, of the clip now at row k.
  std::span<const int> order;
  /// The list was emptied by New or by a file without clips (Change::listEmptied).
  bool emptied = false;
  /// The change that gives the list back as it was before, with the clips it needs.
  const Change& undo;
};

/// Told of every change of the document, after it happened. An observer may read the
/// document and set selectedRow from inside a call, but applies no change of the list.
class DocumentObserver {
 public:
  virtual ~DocumentObserver() = default;
  virtual void listChanged(const ListChanged& changed) { (void)changed; }
  virtual void documentPathChanged() {}
  virtual void modifiedChanged() {}
  virtual void selectedRowChanged() {}
  /// A save of the list has begun: modified may be cleared before the file is written.
  virtual void saveStarted() {}
  /// The save that began has ended; written: the list as it stands is durably in the file
  /// at documentPath (renamed into place and the folder flushed).
  virtual void saveEnded(bool written) { (void)written; }
};

class Document {
 public:
  /// An empty list without a file, unmodified, row 0 selected.
  Document() = default;
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  const ClipList& list() const noexcept { return list_; }

  /// The one way the list changes: applies change and tells every observer. A change that
  /// does not fit the list (a row outside it, more than 32,767 clips, an order that is no
  /// permutation of the rows, no clips to add or remove) is refused, and so is one that
  /// changes nothing (changesNothing): false, nothing changed, nobody told. Costs O(1) beyond the
  /// clips moved for a change of rows; O(clipCount) for a replaced or reordered list.
  bool apply(Change change);
  /// A change that would leave the document as it is: a reorder that moves no clip, a row
  /// replaced by an equal clip, a list replaced by an equal one under the same path and
  /// caption, each without a path or a modified other than the document's; a fileState
  /// that gives the path and modified it has. apply does nothing for it (false, nobody told,
  /// nothing recorded or journaled); a journal written before such changes were left out still
  /// replays over it.
  bool changesNothing(const Change& change) const;

  /// documentPath: the file the list belongs to (UTF-8); empty when it has none. It changes
  /// with a list read from a file (Change::listReplaced with a path) or by a save
  /// (Change::fileState), through apply, and observers hear of it before the list.
  const std::string& documentPath() const noexcept { return documentPath_; }

  /// modified: the list has changes that have not been written. Every change applied sets it
  /// as the change says (Change::withModified; a change of the list without a word sets it),
  /// and observers hear of it after the list.
  bool modified() const noexcept { return modified_; }

  /// selectedRow: the highlighted row, 0 at first; -1 after the last clip was deleted,
  /// clipCount after a press below the last row, any value after a list got shorter. Set
  /// only as the user or a command moves it; changes of the list leave it alone.
  int16_t selectedRow() const noexcept { return selectedRow_; }
  void setSelectedRow(int16_t row);

  /// A save brackets its write with these, so an observer can tell a save's clearing of
  /// modified (the file not yet written) from one that needs no file; written: the list
  /// as it stands is durably in the file at documentPath.
  void beginSave();
  void endSave(bool written);

  /// The list was emptied by New or by a file without clips (Change::listEmptied), and no
  /// change of the list has come since but a sort.
  bool emptied() const noexcept { return emptied_; }

  /// Sum of the clips' durations in frames, kept as the list changes.
  int64_t totalFrames() const noexcept { return totalFrames_; }
  /// The caption of the total-time label: "Общее время: " and the total's time code (see
  /// totalTimeCaption in batchlist, at the list's rate), or "Общее время:" alone after listEmptied.
  /// O(1).
  std::string totalTimeCaption() const;

  /// Observers are told in the order they were added; each must be removed before it goes.
  void addObserver(DocumentObserver& observer);
  void removeObserver(DocumentObserver& observer);

 private:
  /// The change that undoes change, built before it is applied (it takes the clips that
  /// change will replace or remove). False when change does not fit the list.
  bool checkAndInvert(const Change& change, Change& undo);
  /// The list would be the same after change (its path and modified aside).
  bool listStays(const Change& change) const;
  void setDocumentPath(std::string path);
  void setModified(bool modified);
  template <typename Call>
  void tell(Call call);

  ClipList list_;
  std::string documentPath_;
  bool modified_ = false;
  int16_t selectedRow_ = 0;
  int64_t totalFrames_ = 0;
  bool emptied_ = false;
  std::vector<DocumentObserver*> observers_;
};

}  // namespace marnock
