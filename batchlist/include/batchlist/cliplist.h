#pragma once
// The clip list: the document the main window edits.

#include <core/framerate.h>

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marnock {

/// One clip, a value that keeps itself consistent: it is made from its reel, name,
/// IN, OUT and comment; the duration and the three time code texts follow from
/// them. Counts are frames at the record's rate (25 unless told); a text is the
/// framesToTimeCode form of its count at that rate (empty where that count has none;
/// HH:MM:SS;FF at drop-frame). Texts are UTF-8. The default value is the blank record:
/// empty texts and zero counts, at 25.
class ClipRecord {
 public:
  ClipRecord() = default;
  /// inPoint and outPoint in frames at rate; the duration is outPoint - inPoint. mediaFile
  /// is the video file the clip was logged from (a UTF-8 path; empty for none).
  ClipRecord(std::string reel, std::string name, int32_t inPoint, int32_t outPoint,
             std::string comment, FrameRate rate = kPal, std::string mediaFile = {});

  const std::string& reel() const noexcept { return reel_; }
  const std::string& name() const noexcept { return name_; }
  int32_t inPoint() const noexcept { return inPoint_; }
  int32_t outPoint() const noexcept { return outPoint_; }
  int32_t duration() const noexcept { return duration_; }
  const std::string& comment() const noexcept { return comment_; }
  const std::string& inText() const noexcept { return inText_; }
  const std::string& outText() const noexcept { return outText_; }
  const std::string& durationText() const noexcept { return durationText_; }
  /// The rate of the counts and texts.
  FrameRate rate() const noexcept { return rate_; }
  /// The video file the clip was logged from (UTF-8 path), empty when it has none. The
  /// batch list cannot hold it; the media file beside the list and the interchange
  /// formats do.
  const std::string& mediaFile() const noexcept { return mediaFile_; }

  friend bool operator==(const ClipRecord&, const ClipRecord&) = default;

 private:
  std::string reel_;
  std::string name_;
  int32_t inPoint_ = 0;
  int32_t outPoint_ = 0;
  int32_t duration_ = 0;
  std::string comment_;
  std::string inText_;
  std::string outText_;
  std::string durationText_;
  FrameRate rate_{};
  std::string mediaFile_;
};

inline constexpr int16_t kMaxClips = 32767;

/// The clips in list order (slots 0 .. clipCount-1) followed by one trailing blank
/// record, so the storage always has clipCount + 1 slots. The list has a rate (25 unless
/// set) and every clip is at it: a clip at another rate is refused by append, insert,
/// assign and replace. The trailing blank record is the same at every rate.
class ClipList {
 public:
  ClipList() : slots_(1, blank()) {}
  /// An empty list at rate.
  explicit ClipList(FrameRate rate) : slots_(1, blank()), rate_(rate) {}

  /// The rate of every clip of the list.
  FrameRate rate() const noexcept { return rate_; }
  /// Sets the rate of an empty list; false, and nothing changed, when the list holds
  /// clips (atRate re-makes them at another rate).
  bool setRate(FrameRate rate) noexcept {
    if (!empty()) return false;
    rate_ = rate;
    return true;
  }

  int16_t clipCount() const noexcept { return static_cast<int16_t>(slots_.size() - 1); }
  bool empty() const noexcept { return slots_.size() == 1; }

  /// Slot i, 0 <= i <= clipCount (clipCount is the trailing blank record).
  const ClipRecord& operator[](int i) const { return *slots_[static_cast<size_t>(i)]; }
  /// Puts clip in place of clip i (isClip(i)); false, and nothing changed, when the clip is
  /// at another rate than the list.
  bool replace(int i, ClipRecord clip) {
    if (clip.rate() != rate_) return false;
    slots_[static_cast<size_t>(i)] = make(std::move(clip));
    return true;
  }
  /// True when i names a clip (0 <= i < clipCount).
  bool isClip(int i) const noexcept { return i >= 0 && i < clipCount(); }

  /// Empties the list: one blank slot; the rate stays.
  void reset() { slots_.assign(1, blank()); }
  /// Appends a clip before the trailing blank record; false, and nothing
  /// changed, when the list already holds kMaxClips clips or the clip is at another rate.
  bool append(ClipRecord clip) {
    if (full() || clip.rate() != rate_) return false;
    slots_.insert(slots_.end() - 1, make(std::move(clip)));
    return true;
  }
  /// True when the list holds kMaxClips clips.
  bool full() const noexcept { return clipCount() >= kMaxClips; }
  /// Removes clip i (isClip(i)); the following slots move up by one.
  void remove(int i) { slots_.erase(slots_.begin() + i); }
  /// Removes count clips from first on (0 <= first, first + count <= clipCount); the
  /// following slots move up by count.
  void remove(int first, int count) {
    slots_.erase(slots_.begin() + first, slots_.begin() + first + count);
  }
  /// Puts clips in before slot i (0 <= i <= clipCount; clipCount appends); the following
  /// slots move down. False, and nothing changed, when the list would then hold more than
  /// kMaxClips clips or a clip is at another rate.
  bool insert(int i, std::vector<ClipRecord> clips);

  using Slot = std::shared_ptr<const ClipRecord>;

  /// All slots seen as records, the trailing blank record last: a view of the list
  /// (valid while the list is unchanged), with random-access iterators.
  class Records {
   public:
    class iterator {
     public:
      using iterator_category = std::random_access_iterator_tag;
      using value_type = ClipRecord;
      using difference_type = std::ptrdiff_t;
      using pointer = const ClipRecord*;
      using reference = const ClipRecord&;
      iterator() = default;
      explicit iterator(std::vector<Slot>::const_iterator at) : at_(at) {}
      reference operator*() const { return **at_; }
      pointer operator->() const { return at_->get(); }
      reference operator[](difference_type n) const { return *at_[n]; }
      iterator& operator++() {
        ++at_;
        return *this;
      }
      iterator operator++(int) { return iterator(at_++); }
      iterator& operator--() {
        --at_;
        return *this;
      }
      iterator operator--(int) { return iterator(at_--); }
      iterator& operator+=(difference_type n) {
        at_ += n;
        return *this;
      }
      iterator& operator-=(difference_type n) {
        at_ -= n;
        return *this;
      }
      friend iterator operator+(iterator i, difference_type n) { return i += n; }
      friend iterator operator+(difference_type n, iterator i) { return i += n; }
      friend iterator operator-(iterator i, difference_type n) { return i -= n; }
      friend difference_type operator-(const iterator& a, const iterator& b) {
        return a.at_ - b.at_;
      }
      friend bool operator==(const iterator& a, const iterator& b) { return a.at_ == b.at_; }
      friend auto operator<=>(const iterator& a, const iterator& b) { return a.at_ <=> b.at_; }

     private:
      std::vector<Slot>::const_iterator at_;
    };
    using const_iterator = iterator;
    using value_type = ClipRecord;

    explicit Records(const std::vector<Slot>& all) : slots_(&all) {}
    iterator begin() const { return iterator(slots_->begin()); }
    iterator end() const { return iterator(slots_->end()); }
    std::size_t size() const { return slots_->size(); }
    const ClipRecord& operator[](std::size_t i) const { return *(*slots_)[i]; }
    const ClipRecord& back() const { return *slots_->back(); }
    friend bool operator==(const Records& a, const Records& b) {
      return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const Records& a, const std::vector<ClipRecord>& b) {
      return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

   private:
    const std::vector<Slot>* slots_;
  };

  /// All slots, the trailing blank record last.
  Records records() const { return Records(slots_); }
  /// Replaces every clip with clips (at most kMaxClips, each at the list's rate; false,
  /// and nothing changed, otherwise). The trailing blank record is added here.
  bool assign(std::vector<ClipRecord> clips);
  /// Puts the clips in the order given by order, a permutation of 0 .. clipCount-1
  /// (order[k] is the index of the clip that goes to slot k).
  void reorder(const std::vector<int>& order);

  /// The same rate and the same clips in the same order.
  friend bool operator==(const ClipList& a, const ClipList& b);

 private:
  // Each clip is an immutable value held by pointer, so inserting, removing and
  // reordering rows moves pointers, not records, and a copy of the list (an undo
  // step, a journal) shares the records instead of copying every text.
  static Slot make(ClipRecord clip) { return std::make_shared<const ClipRecord>(std::move(clip)); }
  static const Slot& blank();

  std::vector<Slot> slots_;
  FrameRate rate_{};
};

/// The indexes (in list order) of the clips whose IN or OUT text does not exist at rate:
/// frames at or above its timebase, a label its drop-frame skips, or a count without a
/// text. Empty when every clip can keep its texts at rate.
std::vector<int> clipsAbsentAt(const ClipList& list, FrameRate rate);

/// The list at rate: every clip re-made so its IN and OUT texts stay as written (the counts
/// read from them at rate; reel, name and comment unchanged), in the same order. The
/// caller refuses the change when clipsAbsentAt(list, rate) is not empty; a clip absent at
/// rate would keep its counts, its texts written anew.
ClipList atRate(const ClipList& list, FrameRate rate);

/// The rule of what counts as the same clip name, for every check of a name: the same
/// bytes exactly (case, spaces and all). A table of names hashes their bytes for it.
inline bool sameClipName(std::string_view a, std::string_view b) noexcept { return a == b; }

/// Whether a new clip's empty name clashes with the trailing blank record of a list of
/// clipCount clips: only the first clip of a list may have no name.
inline bool blankRecordClashes(std::string_view name, std::size_t clipCount) noexcept {
  return clipCount > 0 && name.empty();
}

/// Index of the first slot from 0 to clipCount (the blank record included) whose
/// name equals name exactly, skipping exceptRow; -1 when there is none. An empty
/// list has no clash (no check at all).
int findNameClash(const ClipList& list, std::string_view name, int exceptRow = -1);

/// What checkAddClip found.
enum class AddOutcome {
  Added,       ///< a clip of that name may become the new last row
  NameExists,  ///< the name repeats a clip's name
  ListFull,    ///< the list already holds kMaxClips clips
};

/// The list's checks of a typed clip before it is added: the name (findNameClash, only
/// when the list is not empty), then ListFull at kMaxClips clips. Changes nothing.
AddOutcome checkAddClip(const ClipList& list, std::string_view candidateName);

/// What checkUpdateClip found.
enum class UpdateOutcome { Updated, NameExists, NoSuchRow };

/// The list's checks of a typed clip before it replaces row: NoSuchRow when row names no
/// clip, then the name against every other clip (the trailing blank record not included).
/// Changes nothing.
UpdateOutcome checkUpdateClip(const ClipList& list, int row, std::string_view candidateName);

/// Caption of the total-time label: "Общее время: " followed by the time code at the
/// list's rate of the sum of all durations (summed in 64 bits) when that sum is below
/// 98:53:20:00 at the rate (8,900,000 frames at 25), else nothing after the blank; an
/// empty list gives "Общее время: ". At drop-frame the time code has ";" before the frames.
std::string totalTimeCaption(const ClipList& list);

/// The same caption for a list of clipCount clips (0 ... 32,767) whose durations add up
/// to totalFrames frames at rate, for a caller that keeps the sum as the list changes.
std::string totalTimeCaption(int clipCount, int64_t totalFrames, FrameRate rate = kPal);

/// The total-time caption after the list was emptied by New or by a file that held
/// no clips: "Общее время:", without the blank that follows it otherwise.
inline constexpr const char* kEmptiedTotalCaption = "Общее время:";

/// Caption of the row-count label Label4: "Всего: " followed directly by clipCount
/// in decimal digits.
std::string clipCountCaption(int clipCount);

/// Sorts by reel (ordinal byte order, case-sensitive) then inPoint, giving exactly
/// the order of the classic selection sort (first minimum taken, exchange at
/// every step, not stable), in O(n log n). Fewer than 2 clips: unchanged.
void sortir(ClipList& list);

/// The order sortir gives: element k is the index of the clip that goes to slot k
/// (a permutation of 0 .. clipCount-1; the identity for fewer than 2 clips).
std::vector<int> sortirOrder(const ClipList& list);

/// The reference selection sort (O(n^2)); same result as sortir.
void sortirSelection(ClipList& list);

/// The clip name after text: the last one to three trailing digits counted up
/// (A001 -> A002, A099 -> A100, A1999 -> A11000, clip -> clip1). Empty text gives
/// "1".
std::string nextClipName(std::string_view text);

}  // namespace marnock
