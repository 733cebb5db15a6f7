#pragma once
// The Adobe Premiere batch list file (.pbl): reader and writer.

#include <batchlist/cliplist.h>
#include <core/readprogress.h>
#include <file/safereplace.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace marnock {

enum class ReadStatus {
  /// The file's clips were read. Usually at least one; none when record sections
  /// come with no comment section before the first "[BREC]" (a list named after
  /// the file whose total caption is "Общее время: ", the entry boxes kept).
  Read,
  NoClips,  ///< "[WSTA]" came before any "[BREC]": an empty list named after the file
  Damaged,  ///< cannot be opened or read, or breaks the format: an empty unnamed list
  /// The read was asked to stop (ReadOptions::progress) before it ended: nothing read, no
  /// folder to remember.
  Cancelled,
};

/// Why a whole file was refused: what the user is told beside the damaged-file message.
enum class ReadFault {
  None,           ///< nothing was refused
  NotFound,       ///< no file at the path (or a path no file can have)
  NotReadable,    ///< the file is there but could not be opened or read (access, an I/O error)
  NotRegular,     ///< a folder, a device or a pipe, not a regular file
  TooLarge,       ///< more than kMaxReadBytes: no list is anywhere near
  NotThisFormat,  ///< read, but not a batch list (or one broken off or damaged)
  OutOfMemory,    ///< the memory to hold or read it could not be had
};

/// The largest file read for an open or an import: 256 MiB. A full list is about 4 MB as a
/// batch list and 31 MB as XML; anything past this is no list, and the cap keeps an endless
/// source (a runaway pipe) from eating the memory.
inline constexpr std::size_t kMaxReadBytes = std::size_t{256} << 20;

struct ReadResult {
  ReadStatus status = ReadStatus::Damaged;
  /// For Damaged, why; None otherwise.
  ReadFault fault = ReadFault::None;
  /// The list read; empty unless status is Read.
  ClipList list;
  /// The folder of the path (up to and including its last separator), set once
  /// the file was opened (also when it then proved damaged), to be remembered
  /// as "openpach"; unset when the file could not be opened.
  std::optional<std::string> openFolder;
};

/// How the reader treats what is not a regular file.
struct ReadOptions {
  /// Read a pipe (a named pipe, /dev/stdin fed by a pipe) to its end, waiting for
  /// its writer as long as it takes. Off, the default of the program, a pipe is
  /// refused as damaged at once, so no file can hold the program up; a command-line
  /// tool reading its input may turn it on.
  bool acceptPipes = false;
  /// Told how far the read has come (bytes loaded, then bytes passed), and looked at for a
  /// request to stop every few megabytes and every 256 clips; none: the read runs to its end.
  ReadProgress* progress = nullptr;
  /// The rate the file's frame counts are read at: the list read is at it, and a count
  /// must be 0 to maxTextFrames(rate) (23,039,999 at 25). The file holds no rate.
  FrameRate rate{};
  /// Give the clips read their media files from the file beside the list
  /// (file/mediafiles.h); a missing or damaged one changes nothing.
  bool mediaFiles = true;
};

/// Reads a batch list file (path in UTF-8, Windows-1251 content). Lines end at
/// CR LF, a lone LF or a lone CR; a last line without an end still counts. Number
/// lines are read leniently and rounded half to even; counts must be 0 to
/// 23,039,999 frames and OUT not below IN. At most 32,767 comment sections.
/// Only a regular file is read (and, with acceptPipes, a pipe): a folder, a
/// device or a pipe is refused as damaged without being opened for reading, and
/// the reader never waits on one. Builds the new list apart; throws nothing.
ReadResult readBatchList(const std::string& path, const ReadOptions& options = {});

/// Reads the bytes of a batch list as readBatchList reads a file's (openFolder unset), the
/// counts at rate. Damaged bytes give NotThisFormat; memory that cannot be had gives
/// OutOfMemory. Throws nothing.
ReadResult readBatchListBytes(std::string_view bytes, FrameRate rate = kPal);

enum class WriteStatus {
  Written,
  /// A text holds a character Windows-1251 cannot hold, invalid UTF-8 or a line
  /// break, or a clip's counts are outside 0 <= IN <= OUT <= maxTextFrames at the list's
  /// rate (23,039,999 at 25); nothing
  /// written, and the failure names the clip.
  CannotEncode,
  CannotWrite,  ///< the file could not be created or written; the old file is untouched
};

/// The part of a clip a faithful file cannot hold.
enum class ClipField { Reel, Name, Comment, In, Out };

/// Why a clip's text or count cannot be written.
enum class EncodeProblem {
  None,
  Character,    ///< a character Windows-1251 has no byte for (codePoint)
  InvalidUtf8,  ///< the text is not valid UTF-8
  LineBreak,    ///< a CR or LF inside the text would split its line
  OutOfRange,   ///< IN below 0, OUT below IN or OUT past 23,039,999 frames
};

/// The first clip, in list order, that cannot be written.
struct EncodeFault {
  /// 0-based index of the clip in the list as written (after any sort).
  int clip = -1;
  /// The clip's name as held (UTF-8, possibly the broken text itself).
  std::string clipName;
  ClipField field = ClipField::Reel;
  EncodeProblem problem = EncodeProblem::None;
  /// The character without a byte; meaningful only for Character.
  char32_t codePoint = 0;
};

/// What went wrong with a write, in data: the words for the user come from the
/// application's table of messages.
struct WriteFailure {
  WriteStatus status = WriteStatus::CannotWrite;  ///< CannotEncode or CannotWrite
  /// The path the writer was given (UTF-8).
  std::string path;
  /// For CannotEncode: which clip, field and character.
  EncodeFault encode;
  /// For CannotWrite: the step that failed and the system's error code.
  ReplaceResult replace;
};

struct WriteResult {
  WriteStatus status = WriteStatus::CannotWrite;
  /// What failed; status is Written when nothing did.
  WriteFailure failure;
};

/// Writes list to path (UTF-8) as a batch list file, sorting it first with sortir
/// when sortOnSave. Replaces the file with replaceFileContents: a temporary in the
/// same folder, flushed to disk and renamed over the target, so a failure never
/// leaves a half-written or emptied file; an existing target keeps its permission
/// bits, and a target without write permission is refused. Once the list is in place the
/// clips' media files are written beside it (writeMediaFiles in file/mediafiles.h; the file
/// removed when no clip has one); a failure there is CannotWrite with the side file's path,
/// the list written. Throws nothing.
WriteResult writeBatchList(const std::string& path, ClipList& list, bool sortOnSave);

/// Writes list to path as it stands, in the same way; for a caller that puts the list in
/// order itself. options go to the replace (a test stops a save half-way through them).
WriteResult writeBatchList(const std::string& path, const ClipList& list,
                           const ReplaceOptions& options = {});

/// The bytes writeBatchList writes (after any sort): nothing on CannotEncode (a
/// character Windows-1251 lacks, invalid UTF-8, or a line break inside a text,
/// which would split its line and corrupt the file), and then, when fault is
/// given, the first clip that cannot be written and why.
std::optional<std::string> formatBatchList(const ClipList& list, EncodeFault* fault = nullptr);

/// What readFileBytes found. CannotOpen: nothing was opened (no file, no access, not a regular
/// file); ReadFailed: the file opened but was not read (too large, a read failed, no memory).
enum class FileReadStatus {
  Read,
  CannotOpen,
  ReadFailed,
  Cancelled,  ///< the progress given was cancelled before the whole file was read
};

/// The bytes of a file, in a buffer that is not cleared before it is read into: a file of a
/// full list may be tens of megabytes, and clearing them first costs as much as a third of
/// reading them.
class FileBytes {
 public:
  std::string_view view() const { return {data_.get(), size_}; }
  char* data() { return data_.get(); }
  std::size_t size() const { return size_; }
  /// Room for at least n more bytes after the ones held, at the returned place.
  char* reserveMore(std::size_t n);
  std::size_t room() const { return capacity_ - size_; }
  void grow(std::size_t n) { size_ += n; }
  void append(const char* bytes, std::size_t n) {
    std::memcpy(reserveMore(n), bytes, n);
    size_ += n;
  }
  void clear() { size_ = 0; }

 private:
  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

/// Reads the whole file at path (UTF-8) into bytes, as readBatchList reads a list (only a
/// regular file, never blocking on a pipe; at most kMaxReadBytes, a larger file refused
/// before it is read). Throws nothing; bytes is empty unless the file was read. progress,
/// when given, is told of the bytes loaded (its stage from ReadProgress::kLoadFrom to
/// kParseFrom) and stops the read when cancelled.
FileReadStatus readFileBytes(const std::string& path, FileBytes& bytes,
                             ReadProgress* progress = nullptr);

/// The same, with why it was not read in fault (None when it was or was stopped).
FileReadStatus readFileBytes(const std::string& path, FileBytes& bytes, ReadFault& fault,
                             ReadProgress* progress = nullptr);

/// Writes bytes to path (UTF-8) with the same safe replace as writeBatchList: a temporary
/// file in the same folder, flushed and renamed over the target. Status is Written or
/// CannotWrite with what failed. Throws nothing.
WriteResult writeFileBytes(const std::string& path, std::string_view bytes);

/// The folder part of a path: up to and including its last separator ("/" and,
/// on Windows, also "\"); empty when it has none.
std::string folderOfPath(const std::string& path);

}  // namespace marnock
