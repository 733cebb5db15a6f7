#pragma once
// One interface for every interchange format the clip list is written to and read from.

#include <batchlist/cliplist.h>
#include <core/readprogress.h>
#include <file/batchlistfile.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace marnock {

/// Something an export could not write exactly. The bytes are written all the same; the
/// caller tells the user. Each kind is reported at most once per export.
enum class ExportWarning : std::uint8_t {
  /// The EDL's reel field holds at most 8 of A-Z, 0-9 and _ (and no name of black): some
  /// reels were given short forms there (the result's reelMappings); the full reel names are
  /// in the "* REEL:" comment lines.
  ReelShortened,
  /// A character the format cannot hold in a text was written as a space: a tab or a line
  /// break where the format keeps a text on one line, another control character in XML.
  CharacterReplaced,
  /// A time code from 24:00:00:00 on (frames >= 2,160,000), which SMPTE time codes do not
  /// have and other systems wrap at 24 hours; it is written as it is.
  TimeFromDay,
  /// A clip of no frames at 00:00:00:00 cannot have its last frame written (Premiere Pro's
  /// Out point is the last frame included); it was written with an Out of 00:00:00:00.
  EmptyClipAtZero,
  /// More than 999 events: CMX 3600 numbers only 3 digits; the numbers go on with 4 and 5.
  EventNumbersBeyond999,
};

/// A reel the EDL's reel field cannot hold as it is, and the short form written there
/// instead (unique in the list, the same for the same list).
struct ReelMapping {
  std::string reel;   ///< the full reel, UTF-8 (written in "* REEL:")
  std::string field;  ///< what the reel field holds
  friend bool operator==(const ReelMapping&, const ReelMapping&) = default;
};

/// What exportList wrote.
struct ExportResult {
  std::string bytes;                    ///< the whole file
  std::vector<ExportWarning> warnings;  ///< each kind once, in the order first met
  /// With ReelShortened: each reel given a short form, once, in the order first met.
  std::vector<ReelMapping> reelMappings;
};

/// What exportFile did.
struct ExportFileResult {
  WriteResult write;                      ///< the file's safe replace, as writeFileBytes gives it
  std::vector<ExportWarning> warnings;    ///< as exportList gives them, when the file is written
  std::vector<ReelMapping> reelMappings;  ///< as exportList gives them, with the warnings
};

/// Why an import refused a line or a clip.
enum class ImportFault : std::uint8_t {
  NotThisFormat,   ///< the file is not of this format at all (or not well-formed)
  UnreadableLine,  ///< a line that is none of the format's lines
  BadTimeCode,     ///< a time code that is not HH:MM:SS:FF at the file's rate
  MissingField,    ///< a field or column the clip needs is not there
  /// A clip at another rate than the file's (the rate of its first clip); the detail is the
  /// clip's rate by its name ("29.97df").
  OtherFrameRate,
  NotCut,       ///< an EDL event that is a transition, not a cut
  InAfterOut,   ///< the clip ends before it begins
  OutOfRange,   ///< IN or OUT beyond 25:00:00:00
  NameExists,   ///< the clip's name repeats one read before it
  ListFull,     ///< beyond the 32,767th clip
  OutOfMemory,  ///< the memory to read the file could not be had: nothing was read
  /// A rate the program does not know (an FPS of 250, a timebase of 31, 25 in drop-frame);
  /// the detail is the rate as the file writes it.
  UnknownFrameRate,
  /// An EDL whose frame count mode (FCM) changes inside the file: refused as a whole; the
  /// detail is the line that changes it.
  FrameRateChanges,
};

/// One refused line or clip of an import.
struct ImportProblem {
  int line = 0;  ///< 1-based line of the file where it was met; 0 for the whole file
  ImportFault fault = ImportFault::UnreadableLine;
  std::string detail;  ///< what was read there (a time code, a name, a word), UTF-8
  friend bool operator==(const ImportProblem&, const ImportProblem&) = default;
};

/// A clip whose name was taken by a clip read before it: it joined the list under a new name,
/// the first of "name (2)", "name (3)", ... not yet taken ("(2)", ... for an empty name).
struct ImportRenaming {
  int line = 0;      ///< 1-based line of the file where the clip was met
  std::string from;  ///< the name in the file, UTF-8
  std::string to;    ///< the name in the list
  friend bool operator==(const ImportRenaming&, const ImportRenaming&) = default;
};

/// At most this many refused lines and clips are kept in an import's problems; the rest are
/// only counted, so a file of bad lines costs no more than a file of clips.
inline constexpr std::size_t kMaxImportProblems = 1000;

/// What importBytes read: the clips that passed every check, in file order, and the lines
/// and clips refused. A file that gives no clip gives an empty list. The list is at the rate
/// read from the file (the caller's where the file states none).
struct ImportResult {
  ClipList list;
  /// The first kMaxImportProblems refusals, in file order.
  std::vector<ImportProblem> problems;
  /// The read was asked to stop before it ended: no clips and no problems.
  bool cancelled = false;

  /// The result of a read asked to stop.
  static ImportResult cancelledRead() {
    ImportResult r;
    r.cancelled = true;
    return r;
  }

  /// How many more were refused after those.
  std::size_t moreProblems = 0;
  /// The first kMaxImportProblems clips that joined the list under a new name, in file order.
  std::vector<ImportRenaming> renamed;
  /// How many more were renamed after those.
  std::size_t moreRenamed = 0;
  /// A line break (CR LF, CR or LF) in a reel, name or comment was read as a space: a clip's
  /// texts are one line each.
  bool lineBreaksReplaced = false;
};

/// One interchange format. Times are frames at the list's rate (ClipList::rate); a clip covers
/// the frames IN ... OUT - 1, and each format writes its own out-point convention for the same
/// frames.
class ClipFormat {
 public:
  virtual ~ClipFormat() = default;
  /// The short name pbltool takes: "csv", "txt", "ale", "edl", "xml".
  virtual std::string_view id() const = 0;
  /// The file name extension without its dot, lower case.
  virtual std::string_view extension() const = 0;
  /// The file for list at its rate; title (UTF-8) names the list where the format has room
  /// for it. Never fails: what the format cannot hold exactly is told in the warnings.
  virtual ExportResult exportList(const ClipList& list, std::string_view title) const = 0;
  /// Writes the file exportList gives to path with writeFileBytes. A format whose files are
  /// large may write its text as it is made rather than after.
  virtual ExportFileResult exportFile(const ClipList& list, std::string_view title,
                                      const std::string& path) const;
  /// Reads a whole file (UTF-8 with or without a byte order mark, or Windows-1251). The
  /// clips pass the checks a typed clip passes: IN not after OUT, IN and OUT from 0 to
  /// 2,250,000 frames, at most 32,767 clips; a name taken before is renamed (see renamed), and
  /// a line break in a text is read as a space. Memory that cannot be
  /// had gives no clips and the one problem OutOfMemory. Throws nothing.
  /// A file that states no rate is read at 25.
  ImportResult importBytes(std::string_view bytes) const {
    return importBytes(bytes, kPal, nullptr);
  }
  /// As importBytes; progress, when given, is told how far the reading is (its stage from
  /// ReadProgress::kParseFrom to kWhole) and is looked at every few hundred lines or clips:
  /// once cancelled, the reading stops there with a cancelled result.
  ImportResult importBytes(std::string_view bytes, ReadProgress* progress) const {
    return importBytes(bytes, kPal, progress);
  }
  /// As importBytes, a file that states no rate read at fallback: a CSV or TXT list always,
  /// an EDL for its timebase (its FCM says drop-frame or not), an XML clip with no rate of its
  /// own or around it, an ALE without FPS or VIDEO_FORMAT.
  ImportResult importBytes(std::string_view bytes, FrameRate fallback,
                           ReadProgress* progress = nullptr) const;

 protected:
  /// The format's reading of importBytes; may throw std::bad_alloc.
  virtual ImportResult readBytes(std::string_view bytes, FrameRate fallback,
                                 ReadProgress* progress) const = 0;
};

}  // namespace marnock
