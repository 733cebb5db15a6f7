#pragma once
// The Adobe Premiere batch list file (.pbl): reader and writer.

#include <batchlist/cliplist.h>

#include <optional>
#include <string>

namespace marnock {

enum class ReadStatus {
  Read,     ///< the file's clips were read (at least one)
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

/// Reads a batch list file (path in UTF-8). Lines end at CR LF, a lone LF or a
/// lone CR. Builds the new list apart; throws nothing.
ReadResult readBatchList(const std::string& path);

enum class WriteStatus {
  Written,
  CannotEncode,  ///< a text holds a character Windows-1251 cannot hold; nothing written
  CannotWrite,   ///< the file could not be created or written; the old file is untouched
};

struct WriteResult {
  WriteStatus status = WriteStatus::CannotWrite;
  /// Why it failed, in Russian for the user (UTF-8); empty when written.
  std::string reason;
};

/// Writes list to path (UTF-8) as a batch list file, sorting it first with sortir
/// when sortOnSave. Writes a temporary file in the same folder, flushes it to disk
/// and renames it over the target, so a failure never leaves a half-written or
/// emptied file. Throws nothing.
WriteResult writeBatchList(const std::string& path, ClipList& list, bool sortOnSave);

/// The bytes writeBatchList writes (after any sort): nothing on CannotEncode.
std::optional<std::string> formatBatchList(const ClipList& list);

/// The folder part of a path: up to and including its last separator ("/" and,
/// on Windows, also "\"); empty when it has none.
std::string folderOfPath(const std::string& path);

}  // namespace marnock
