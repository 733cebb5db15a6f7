#pragma once
// The undo history of the document: every change of the list, as Document tells it,
// kept as the change that takes it back. An undo applies that change through
// Document::apply, and what the document then tells (the change that takes the undo
// back) becomes the redo, so a step holds one change at a time and no list is copied
// except the one a replaced list hands over. modified follows the states that were last
// saved or opened.

#include <document/document.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace marnock {

class History final : private DocumentObserver {
 public:
  /// Steps kept before the oldest is forgotten.
  static constexpr std::size_t kDefaultLimit = 1000;

  /// Observes document from now on; document must outlive the history. limit: steps kept,
  /// at least 1.
  explicit History(Document& document, std::size_t limit = kDefaultLimit);
  ~History() override;
  History(const History&) = delete;
  History& operator=(const History&) = delete;

  bool canUndo() const noexcept { return !undo_.empty(); }
  bool canRedo() const noexcept { return !redo_.empty(); }
  std::size_t undoCount() const noexcept { return undo_.size(); }
  std::size_t redoCount() const noexcept { return redo_.size(); }

  /// Takes the last change back: the list (and for a replaced list its documentPath and
  /// selection) as before it, modified clear exactly when that state was saved or opened.
  /// Returns the row that changed, now selected (-1 for an emptied list); nothing, and
  /// nothing changed, when there is nothing to undo. O(clips the step moves).
  std::optional<int> undo();
  /// Makes the last undone change again; as undo.
  std::optional<int> redo();

  /// The present state of the document: a number of its own for each state a change led to,
  /// the same again when an undo or redo comes back to it.
  uint64_t state() const noexcept { return state_; }

  /// Forgets every step; the present state counts as saved when modified is clear.
  void clear();

 private:
  struct Step {
    Change change;
    /// The state applying change leads to.
    uint64_t leadsTo = 0;
    /// ListReplaced: the documentPath, selectedRow and saved states of the list change
    /// brings back.
    std::string path;
    int16_t selected = 0;
    std::vector<uint64_t> saved;
  };

  void listChanged(const ListChanged& changed) override;
  void modifiedChanged() override;
  std::optional<int> step(std::deque<Step>& from, std::deque<Step>& to);
  bool isSaved(uint64_t state) const;

  Document& document_;
  std::size_t limit_;
  std::deque<Step> undo_;
  std::deque<Step> redo_;
  uint64_t state_ = 0;
  uint64_t nextState_ = 1;
  /// The states whose list is the one last saved or opened (a sort of a saved list counts
  /// as saved, as it leaves modified clear).
  std::vector<uint64_t> saved_{0};
  /// While an undo or redo applies its change: what the document tells is not a new step.
  bool replaying_ = false;
  std::optional<Change> inverse_;
};

}  // namespace marnock
