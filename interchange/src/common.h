#pragma once
// What the formats share: time code text, the text of a file, lines, the warnings of an
// export and the checks every imported clip passes.

#include <core/timecode.h>
#include <file/lines.h>
#include <interchange/clipformat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace marnock::interchange {

/// 24:00:00:00 at the rate: from here on a time code is no SMPTE time code.
constexpr std::int64_t dayFrames(FrameRate rate) noexcept { return 24LL * framesPerHour(rate); }
/// 01:00:00:00 at the rate, where the record times of a timeline begin.
constexpr std::int64_t recordStart(FrameRate rate) noexcept { return framesPerHour(rate); }

using marnock::appendTimeCode;

/// Frames of a time code H:MM:SS:FF (1 to 3 hour digits, then exactly 2 digits each,
/// minutes and seconds below 60, frames below 25, ":" between them), spaces around it
/// allowed; nothing for anything else (";" of drop frame, "." or a count of frames).
std::optional<std::int32_t> parseTimeCode(std::string_view text);
/// The same at a rate (readTimeCode's reading: at drop-frame ";", "." or ":" before the
/// frames, frames below the timebase).
std::optional<std::int32_t> parseTimeCode(std::string_view text, FrameRate rate);

/// A whole number: optional "-", digits, spaces around it allowed; within int64.
std::optional<std::int64_t> parseInteger(std::string_view text);

/// The usual number, 1 to 18 digits and nothing else; nothing for anything else, which
/// parseInteger may still read.
inline std::optional<std::int64_t> parseDigits(std::string_view text) {
  if (text.empty() || text.size() > 18) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : text) {
    const unsigned digit = static_cast<unsigned char>(c) - unsigned{'0'};
    if (digit > 9) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

/// Removes spaces and tabs at both ends.
std::string_view trim(std::string_view s);

/// The start of the first line of s (spaces around it removed) for a report: at most 40 bytes, cut
/// between characters, "…" added where it was cut.
std::string excerpt(std::string_view s);

/// A text read from a file for a report as it stands, but at most kMaxDetailBytes, cut between
/// characters with "…" added where it was cut: a field may be as long as its file.
std::string detailOf(std::string_view s);
inline constexpr std::size_t kMaxDetailBytes = 200;

/// The most fields of a line that a reader keeps: far more columns than any list has, and
/// a line of millions of delimiters must not make millions of fields.
inline constexpr std::size_t kMaxFields = 1024;

/// True when a and b are equal without regard to ASCII case. Inline: the readers compare
/// a few words of every line with it.
inline bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

/// True when bytes are valid UTF-8 (no overlong forms, surrogates or code points beyond
/// U+10FFFF).
bool isUtf8(std::string_view bytes);

/// Whether bytes begin with a UTF-16 byte order mark (FF FE little-endian, FE FF big-endian);
/// if so, out is the text after it as UTF-8, a lone surrogate as U+FFFD, an odd last byte
/// dropped.
bool decodeUtf16(std::string_view bytes, std::string& out);

/// The text of a file as UTF-8: UTF-16 with its byte order mark is converted; a UTF-8 byte
/// order mark is dropped; bytes that are not
/// valid UTF-8 are read as Windows-1251 into storage. The view is into bytes or storage.
std::string_view decodeFileText(std::string_view bytes, std::string& storage);

/// Splits text into lines at CR LF, LF or CR; a last line without an end counts.
using Lines = LineSplitter;

/// The warnings of one export, each kind once; its times are at rate.
class Warnings {
 public:
  explicit Warnings(FrameRate rate = kPal) : day_(dayFrames(rate)) {}
  void add(ExportWarning w);
  /// Adds TimeFromDay when frames is 24:00:00:00 or later.
  void checkDay(std::int64_t frames) {
    if (frames >= day_) add(ExportWarning::TimeFromDay);
  }
  std::vector<ExportWarning> take() { return std::move(list_); }

 private:
  std::vector<ExportWarning> list_;
  unsigned seen_ = 0;
  std::int64_t day_;
};

/// Builds the list of an import apart, clip by clip, with the checks of a typed clip. Keeps
/// the first kMaxImportProblems refusals and counts the rest.
class ClipAdmission {
 public:
  /// For a text of textBytes bytes: the room for its clips and their names is sized from it
  /// (a clip takes at least 20 bytes of any format's text), so a small file costs little
  /// and a full list's text still finds its room at once; more is made if it is short. The
  /// clips are counted at rate.
  explicit ClipAdmission(std::size_t textBytes = 0, FrameRate rate = kPal);

  /// The rate of the clips; setRate changes it while no clip has joined (a reader that learns
  /// its file's rate from the first clip).
  FrameRate rate() const { return rate_; }
  void setRate(FrameRate rate) {
    if (!clips_.empty()) return;
    rate_ = rate;
    firstOutOfRange_ = firstOutOfRange(rate);
  }

  /// Offers one clip read at line; it joins the list or is listed as refused.
  void offer(int line, std::string reel, std::string name, std::int32_t inPoint,
             std::int32_t outPoint, std::string comment, std::string mediaFile = {}) {
    offer([line] { return line; }, std::move(reel), std::move(name), inPoint, outPoint,
          std::move(comment), std::move(mediaFile));
  }
  /// As offer, the line found by lineOf() only when the clip is refused: finding a line
  /// in a large file costs more than the checks.
  template <class LineOf>
  void offer(const LineOf& lineOf, std::string reel, std::string name, std::int32_t inPoint,
             std::int32_t outPoint, std::string comment, std::string mediaFile = {}) {
    oneLineText(reel);
    oneLineText(name);
    oneLineText(comment);
    if (const std::optional<ImportFault> fault = check(name, inPoint, outPoint)) {
      if (*fault != ImportFault::NameExists) return refuse(lineOf(), *fault, std::move(name));
      if (clips_.size() >= static_cast<std::size_t>(kMaxClips))
        return refuse(lineOf(), ImportFault::ListFull, std::move(name));
      std::string unique = freeName(name);
      noteRenamed(lineOf(), std::move(name), unique);
      name = std::move(unique);
    }
    add(std::move(reel), std::move(name), inPoint, outPoint, std::move(comment),
        std::move(mediaFile));
  }
  void refuse(int line, ImportFault fault, std::string detail = {});
  /// Counts n refusals that come after kMaxImportProblems others and are not kept.
  void countRefused(std::size_t n) { moreProblems_ += n; }
  /// Whether a problem refused the whole file.
  bool hasClips() const { return !clips_.empty(); }
  std::size_t clipCount() const { return clips_.size(); }
  ImportResult finish();

 private:
  /// text with each CR LF, CR and LF as one space, told in the result.
  void oneLineText(std::string& text);
  /// The first of "name (2)", "name (3)", ... that no clip has yet.
  std::string freeName(const std::string& name);
  void noteRenamed(int line, std::string from, const std::string& to);
  /// Why a clip of these cannot join the list; nothing when it can.
  std::optional<ImportFault> check(std::string_view name, std::int32_t inPoint,
                                   std::int32_t outPoint);
  void add(std::string reel, std::string name, std::int32_t inPoint, std::int32_t outPoint,
           std::string comment, std::string mediaFile);
  /// Looks a name up in names_ as a view, without a copy.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const noexcept {
      return std::hash<std::string_view>{}(name);
    }
  };

  std::vector<ClipRecord> clips_;
  /// The names of clips_, byte for byte as sameClipName compares them.
  std::unordered_set<std::string, NameHash, std::equal_to<>> names_;
  std::vector<ImportProblem> problems_;
  std::size_t moreProblems_ = 0;
  std::vector<ImportRenaming> renamed_;
  std::size_t moreRenamed_ = 0;
  /// For a name renamed before, the number its next renaming tries first: a file of one
  /// name thousands of times costs no more than one of distinct names.
  std::unordered_map<std::string, int> nextNumber_;
  bool lineBreaks_ = false;
  FrameRate rate_;
  std::int32_t firstOutOfRange_;
};

}  // namespace marnock::interchange
