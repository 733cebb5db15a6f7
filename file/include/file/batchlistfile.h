#pragma once
// The Adobe Premiere batch list file (.pbl): reader and writer.

#include <batchlist/cliplist.h>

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
};

struct ReadResult {
  ReadStatus status = ReadStatus::Damaged;
  /// The list read; empty unless status is Read.
  ClipList list;
  /// The folder of the path (up to and including its last separator), set once
  /// the file was opened (also when it then proved damaged), to be remembered
  /// as "openpach"; unset when the file could not be opened.
  std::optional<std::string> openFolder;
};

/// Reads a batch list file (path in UTF-8, Windows-1251 content). Lines end at
/// CR LF, a lone LF or a lone CR; a last line without an end still counts. Number
/// lines are read leniently and rounded half to even; counts must be 0 to
/// 23,039,999 frames and OUT not below IN. At most 32,767 comment sections.
/// Builds the new list apart; throws nothing.
ReadResult readBatchList(const std::string& path);

enum class WriteStatus {
  Written,
  /// A text holds a character Windows-1251 cannot hold, invalid UTF-8 or a line
  /// break, or a clip's counts are outside 0 <= IN <= OUT <= 23,039,999; nothing
  /// written, and the reason names the clip.
  CannotEncode,
  CannotWrite,  ///< the file could not be created or written; the old file is untouched
};

struct WriteResult {
  WriteStatus status = WriteStatus::CannotWrite;
  /// Why it failed, in Russian for the user (UTF-8); empty when written.
  std::string reason;
};

/// Writes list to path (UTF-8) as a batch list file, sorting it first with sortir
/// when sortOnSave. Writes a temporary file in the same folder, flushes it to disk
/// and renames it over the target, so a failure never leaves a half-written or
/// emptied file; an existing target keeps its permission bits, and a target
/// without write permission is refused. Throws nothing.
WriteResult writeBatchList(const std::string& path, ClipList& list, bool sortOnSave);

/// Writes list to path as it stands, in the same way; for a caller that puts the list in
/// order itself.
WriteResult writeBatchList(const std::string& path, const ClipList& list);

/// The bytes writeBatchList writes (after any sort): nothing on CannotEncode (a
/// character Windows-1251 lacks, invalid UTF-8, or a line break inside a text,
/// which would split its line and corrupt the file).
std::optional<std::string> formatBatchList(const ClipList& list);

/// What readFileBytes found.
enum class FileReadStatus { Read, CannotOpen, ReadFailed };

/// Reads the whole file at path (UTF-8) into bytes, as readBatchList reads a list (a named
/// pipe without a writer reads as empty; at most 256 MB). Throws nothing.
FileReadStatus readFileBytes(const std::string& path, std::string& bytes);

/// Writes bytes to path (UTF-8) with the same safe replace as writeBatchList: a temporary
/// file in the same folder, flushed and renamed over the target. Status is Written or
/// CannotWrite with its reason. Throws nothing.
WriteResult writeFileBytes(const std::string& path, std::string_view bytes);

/// The folder part of a path: up to and including its last separator ("/" and,
/// on Windows, also "\"); empty when it has none.
std::string folderOfPath(const std::string& path);

}  // namespace marnock
