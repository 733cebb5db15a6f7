#include <batchlist/cliplist.h>
#include <core/timecode.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <numeric>
#include <utility>

namespace marnock {

namespace {

/// First slot in [0, end) other than exceptRow whose name is name; -1 when none.
int firstNameMatch(const ClipList& list, std::string_view name, int end, int exceptRow) {
  for (int i = 0; i < end; ++i) {
    if (i != exceptRow && sameClipName(list[i].name(), name)) return i;
  }
  return -1;
}

/// The sort key order: reel by bytes (std::string compares as unsigned char), then inPoint.
bool keyLess(const ClipRecord& a, const ClipRecord& b) {
  const int c = a.reel().compare(b.reel());
  if (c != 0) return c < 0;
  return a.inPoint() < b.inPoint();
}

/// The time code text of a count, empty where it has none, made straight into the
/// member it initialises (reading a long list builds three per clip).
std::string timeCodeOrEmpty(int32_t frames, FrameRate rate) {
  char text[kTimeCodeLength + 1];
  return std::string(text, writeTimeCode(frames, text, rate));
}

/// OUT - IN, held at the ends of the 32-bit range where it would leave it (no list's
/// clip comes near them, but a clip is made from any two counts).
int32_t durationOf(int32_t inPoint, int32_t outPoint) {
  const int64_t frames = int64_t{outPoint} - inPoint;
  return static_cast<int32_t>(std::clamp<int64_t>(frames, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

constexpr const char* kTotalCaption = "Общее время: ";

/// The first total the caption leaves out: 98:53:20:00 at the rate (8,900,000 at 25).
int64_t firstTotalNotShown(FrameRate rate) {
  return *framesOf(TimeCodeFields{98, 53, 20, 0, FrameSeparator::Colon}, rate);
}

/// The counts of a clip's IN and OUT texts read at rate; nothing when either has none.
struct PointsAt {
  int32_t inPoint = 0;
  int32_t outPoint = 0;
};
std::optional<PointsAt> pointsAt(const ClipRecord& clip, FrameRate rate) {
  // The label counts, whatever separator the clip's own rate wrote before its frames.
  const auto labelAt = [rate](const std::string& text) -> std::optional<int32_t> {
    const std::optional<TimeCodeFields> fields = readTimeCodeFields(text);
    if (!fields) return std::nullopt;
    return framesOf(*fields, rate);
  };
  const std::optional<int32_t> in = labelAt(clip.inText());
  const std::optional<int32_t> out = labelAt(clip.outText());
  if (!in || !out) return std::nullopt;
  return PointsAt{*in, *out};
}

}  // namespace

int findNameClash(const ClipList& list, std::string_view name, int exceptRow) {
  if (list.empty()) return -1;
  const int row = firstNameMatch(list, name, list.clipCount(), exceptRow);
  if (row >= 0) return row;
  // The trailing blank record takes part, so an empty name clashes in a non-empty list.
  const int blank = list.clipCount();
  return blank != exceptRow && blankRecordClashes(name, static_cast<std::size_t>(blank)) ? blank
                                                                                         : -1;
}

ClipRecord::ClipRecord(std::string reel, std::string name, int32_t inPoint, int32_t outPoint,
                       std::string comment, FrameRate rate, std::string mediaFile)
    : reel_(std::move(reel)),
      name_(std::move(name)),
      inPoint_(inPoint),
      outPoint_(outPoint),
      duration_(durationOf(inPoint, outPoint)),
      comment_(std::move(comment)),
      inText_(timeCodeOrEmpty(inPoint_, rate)),
      outText_(timeCodeOrEmpty(outPoint_, rate)),
      durationText_(timeCodeOrEmpty(duration_, rate)),
      rate_(rate),
      mediaFile_(std::move(mediaFile)) {}

const ClipList::Slot& ClipList::blank() {
  static const Slot record = std::make_shared<const ClipRecord>();
  return record;
}

bool operator==(const ClipList& a, const ClipList& b) {
  if (a.rate_ != b.rate_) return false;
  return std::equal(a.slots_.begin(), a.slots_.end(), b.slots_.begin(), b.slots_.end(),
                    [](const ClipList::Slot& x, const ClipList::Slot& y) { return *x == *y; });
}

namespace {

/// The clips as slots that share one block of storage (shared_ptr's aliasing form):
/// one allocation for all of them, and no record is moved again.
template <typename Slot>
void appendShared(std::vector<ClipRecord> clips, std::vector<Slot>& slots) {
  const auto block = std::make_shared<const std::vector<ClipRecord>>(std::move(clips));
  for (const ClipRecord& clip : *block) slots.emplace_back(block, &clip);
}

}  // namespace

namespace {

bool allAt(const std::vector<ClipRecord>& clips, FrameRate rate) {
  return std::all_of(clips.begin(), clips.end(),
                     [rate](const ClipRecord& clip) { return clip.rate() == rate; });
}

}  // namespace

bool ClipList::assign(std::vector<ClipRecord> clips) {
  if (clips.size() > static_cast<size_t>(kMaxClips) || !allAt(clips, rate_)) return false;
  std::vector<Slot> slots;
  slots.reserve(clips.size() + 1);
  appendShared(std::move(clips), slots);
  slots.push_back(blank());
  slots_ = std::move(slots);
  return true;
}

bool ClipList::insert(int i, std::vector<ClipRecord> clips) {
  if (clips.size() > static_cast<size_t>(kMaxClips - clipCount()) || !allAt(clips, rate_))
    return false;
  std::vector<Slot> added;
  added.reserve(clips.size());
  if (clips.size() == 1) {
    added.push_back(make(std::move(clips.front())));
  } else {
    appendShared(std::move(clips), added);
  }
  slots_.insert(slots_.begin() + i, std::make_move_iterator(added.begin()),
                std::make_move_iterator(added.end()));
  return true;
}

void ClipList::reorder(const std::vector<int>& order) {
  std::vector<Slot> sorted;
  sorted.reserve(slots_.size());
  for (const int from : order) sorted.push_back(std::move(slots_[static_cast<size_t>(from)]));
  sorted.push_back(blank());
  slots_ = std::move(sorted);
}

AddOutcome checkAddClip(const ClipList& list, std::string_view candidateName) {
  if (findNameClash(list, candidateName) >= 0) return AddOutcome::NameExists;
  if (list.full()) return AddOutcome::ListFull;
  return AddOutcome::Added;
}

UpdateOutcome checkUpdateClip(const ClipList& list, int row, std::string_view candidateName) {
  if (!list.isClip(row)) return UpdateOutcome::NoSuchRow;
  // Only the other clips count here; the blank record does not.
  if (firstNameMatch(list, candidateName, list.clipCount(), row) >= 0) {
    return UpdateOutcome::NameExists;
  }
  return UpdateOutcome::Updated;
}

std::string clipCountCaption(int clipCount) {
  std::string caption = "Всего: ";
  caption += std::to_string(clipCount);
  return caption;
}

std::string totalTimeCaption(const ClipList& list) {
  int64_t sum = 0;
  for (int i = 0; i < list.clipCount(); ++i) sum += list[i].duration();
  return totalTimeCaption(list.clipCount(), sum, list.rate());
}

std::string totalTimeCaption(int clipCount, int64_t totalFrames, FrameRate rate) {
  std::string caption = kTotalCaption;
  if (clipCount <= 0) return caption;
  if (totalFrames < firstTotalNotShown(rate)) {
    if (auto text =
            framesToTimeCode(static_cast<int32_t>(std::max<int64_t>(totalFrames, -1)), rate)) {
      caption += *text;
    }
  }
  return caption;
}

std::vector<int> clipsAbsentAt(const ClipList& list, FrameRate rate) {
  std::vector<int> absent;
  for (int i = 0; i < list.clipCount(); ++i) {
    if (!pointsAt(list[i], rate)) absent.push_back(i);
  }
  return absent;
}

ClipList atRate(const ClipList& list, FrameRate rate) {
  std::vector<ClipRecord> clips;
  clips.reserve(static_cast<size_t>(list.clipCount()));
  for (int i = 0; i < list.clipCount(); ++i) {
    const ClipRecord& clip = list[i];
    const std::optional<PointsAt> points = pointsAt(clip, rate);
    clips.emplace_back(clip.reel(), clip.name(), points ? points->inPoint : clip.inPoint(),
                       points ? points->outPoint : clip.outPoint(), clip.comment(), rate,
                       clip.mediaFile());
  }
  ClipList result(rate);
  result.assign(std::move(clips));
  return result;
}

void sortirSelection(ClipList& list) {
  const int n = list.clipCount();
  if (n < 2) return;
  std::vector<int> order(static_cast<size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  auto at = [&](int k) -> const ClipRecord& { return list[order[static_cast<size_t>(k)]]; };
  for (int i = 0; i < n - 1; ++i) {
    int m = i;
    for (int j = i + 1; j < n; ++j) {
      if (keyLess(at(j), at(m))) m = j;
    }
    if (m != i) std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(m)]);
  }
  list.reorder(order);
}

void sortir(ClipList& list) {
  if (list.clipCount() < 2) return;
  list.reorder(sortirOrder(list));
}

std::vector<int> sortirOrder(const ClipList& list) {
  const int n = list.clipCount();
  std::vector<int> placed(static_cast<size_t>(n));
  std::iota(placed.begin(), placed.end(), 0);
  if (n < 2) return placed;

  // Integer ranks of the keys; equal keys share a rank.
  std::vector<int> order(static_cast<size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](int a, int b) { return keyLess(list[a], list[b]); });
  std::vector<int> rank(static_cast<size_t>(n));
  int r = 0;
  for (size_t k = 0; k < order.size(); ++k) {
    if (k > 0 && keyLess(list[order[k - 1]], list[order[k]])) ++r;
    rank[static_cast<size_t>(order[k])] = r;
  }

  // A minimum tree over positions of (rank, position): the selection sort takes the lowest
  // position among the lowest rank, which is exactly the pair minimum. Positions already
  // placed hold the sentinel.
  size_t size = 1;
  while (size < static_cast<size_t>(n)) size <<= 1;
  using Entry = std::pair<int, int>;
  const Entry sentinel{std::numeric_limits<int>::max(), std::numeric_limits<int>::max()};
  std::vector<Entry> tree(2 * size, sentinel);
  for (int p = 0; p < n; ++p)
    tree[size + static_cast<size_t>(p)] = {rank[static_cast<size_t>(p)], p};
  for (size_t v = size - 1; v >= 1; --v) tree[v] = std::min(tree[2 * v], tree[2 * v + 1]);
  auto set = [&](int p, Entry e) {
    size_t v = size + static_cast<size_t>(p);
    tree[v] = e;
    for (v >>= 1; v >= 1; v >>= 1) tree[v] = std::min(tree[2 * v], tree[2 * v + 1]);
  };

  for (int i = 0; i < n - 1; ++i) {
    const int m = tree[1].second;
    if (m != i) {
      std::swap(placed[static_cast<size_t>(i)], placed[static_cast<size_t>(m)]);
      rank[static_cast<size_t>(m)] = rank[static_cast<size_t>(i)];
      set(m, {rank[static_cast<size_t>(m)], m});
    }
    set(i, sentinel);
  }
  return placed;
}

std::string nextClipName(std::string_view text) {
  if (text.empty()) return "1";
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  if (!isDigit(text.back())) return std::string(text) + "1";
  std::string_view rest = text;
  int n = rest.back() - '0' + 1;
  rest.remove_suffix(1);
  if (n == 10 && !rest.empty() && isDigit(rest.back())) {
    n = 10 * (rest.back() - '0') + 10;
    rest.remove_suffix(1);
    if (n == 100 && !rest.empty() && isDigit(rest.back())) {
      n = 100 * (rest.back() - '0') + 100;
      rest.remove_suffix(1);
    }
  }
  return std::string(rest) + std::to_string(n);
}

}  // namespace marnock
