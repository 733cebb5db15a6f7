#pragma once
// The clip list: the document the main window edits.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace marnock {

/// One clip. Counts are frames at 25 per second; the three texts are the
/// framesToTimeCode forms of the counts beside them. Texts are UTF-8.
struct ClipRecord {
  std::string reel;
  std::string name;
  int32_t inPoint = 0;
  int32_t outPoint = 0;
  int32_t duration = 0;
  std::string comment;
  std::string inText;
  std::string outText;
  std::string durationText;
  friend bool operator==(const ClipRecord&, const ClipRecord&) = default;
};

inline constexpr int16_t kMaxClips = 32767;

/// The clips in list order (slots 0 .. clipCount-1) followed by one trailing blank
/// record, so the storage always has clipCount + 1 slots.
class ClipList {
 public:
  ClipList() : slots_(1) {}

  int16_t clipCount() const noexcept { return static_cast<int16_t>(slots_.size() - 1); }
  bool empty() const noexcept { return slots_.size() == 1; }

  /// Slot i, 0 <= i <= clipCount (clipCount is the trailing blank record).
  const ClipRecord& operator[](int i) const { return slots_[static_cast<size_t>(i)]; }
  ClipRecord& operator[](int i) { return slots_[static_cast<size_t>(i)]; }
  /// True when i names a clip (0 <= i < clipCount).
  bool isClip(int i) const noexcept { return i >= 0 && i < clipCount(); }

  /// Empties the list: one blank slot.
  void reset() { slots_.assign(1, ClipRecord{}); }
  /// Appends a clip before the trailing blank record.
  void append(ClipRecord clip) { slots_.insert(slots_.end() - 1, std::move(clip)); }
  /// Removes the last clip (the trailing blank record stays).
  void removeLast() {
    if (!empty()) slots_.erase(slots_.end() - 2);
  }
  /// Removes clip i (isClip(i)); the following slots move up by one.
  void remove(int i) { slots_.erase(slots_.begin() + i); }

  /// All slots, the trailing blank record last.
  std::vector<ClipRecord>& records() noexcept { return slots_; }
  const std::vector<ClipRecord>& records() const noexcept { return slots_; }

 private:
  std::vector<ClipRecord> slots_;
};

/// Index of the first slot from 0 to clipCount (the blank record included) whose
/// name equals name exactly, skipping exceptRow; -1 when there is none. An empty
/// list has no clash (no check at all).
int findNameClash(const ClipList& list, std::string_view name, int exceptRow = -1);

/// What addClip did.
enum class AddOutcome {
  Added,       ///< the clip is the new last row
  NameExists,  ///< the name repeats a clip's name; nothing changed
  ListFull,    ///< the list already holds kMaxClips clips; nothing changed
  Refused,     ///< the builder refused the clip; nothing changed
};

/// The list side of adding a typed clip: the name check (findNameClash, only when the
/// list is not empty), then ListFull at kMaxClips clips, then a new blank slot whose
/// record the builder writes (it returns false to refuse, and then the list is as before).
AddOutcome addClip(ClipList& list, std::string_view candidateName,
                   const std::function<bool(ClipRecord& slot)>& buildRecord);

/// What updateClip did.
enum class UpdateOutcome { Updated, NameExists, Refused, NoSuchRow };

/// The list side of replacing row with a typed clip: the name check against every
/// other clip (the trailing blank record not included), then the builder writes a copy
/// of the row that replaces it only when the builder accepts. A row that names no clip
/// is refused as NoSuchRow with nothing written.
UpdateOutcome updateClip(ClipList& list, int row, std::string_view candidateName,
                         const std::function<bool(ClipRecord& slot)>& buildRecord);

/// The list side of deleting the selected row: when selectedRow names a clip it is
/// removed and selectedRow is kept, or moved to the new last row when the last row
/// went (-1 when the list became empty); returns true. Otherwise nothing changes
/// and it returns false.
bool deleteClip(ClipList& list, int16_t& selectedRow);

/// Caption of the total-time label: "Общее время: " followed by the time code of
/// the sum of all durations (summed in 64 bits) when that sum is below 8,900,000
/// frames, else nothing after the blank; an empty list gives "Общее время: ".
std::string totalTimeCaption(const ClipList& list);

/// Sorts by reel (ordinal byte order, case-sensitive) then inPoint, giving exactly
/// the order of the classic selection sort (first minimum taken, exchange at
/// every step, not stable), in O(n log n). Fewer than 2 clips: unchanged.
void sortir(ClipList& list);

/// The reference selection sort (O(n^2)); same result as sortir.
void sortirSelection(ClipList& list);

/// The clip name after text: the last one to three trailing digits counted up
/// (A001 -> A002, A099 -> A100, A1999 -> A11000, clip -> clip1). Empty text gives
/// "1".
std::string nextClipName(std::string_view text);

}  // namespace marnock
