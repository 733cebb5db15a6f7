#pragma once
// Replacing a file's whole content safely: the bytes go to a temporary file in the
// same folder, are flushed to disk and the temporary is renamed over the target,
// so the target is either the old file or the new one, never half of either.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace marnock {

/// The step of a replace that failed.
enum class ReplaceStep {
  Done,              ///< nothing failed: the target holds the new bytes
  NoPath,            ///< the path is empty
  BadPath,           ///< the path cannot name a file (a NUL inside, not UTF-8 on Windows)
  InspectTarget,     ///< what stands at the path could not be looked at
  TargetIsFolder,    ///< a folder stands at the path (or the path ends in a separator)
  TargetNotRegular,  ///< a device, a pipe or the like stands at the path
  Permission,        ///< the target exists and may not be written
  CreateTemporary,   ///< the temporary file could not be created
  Write,             ///< writing the bytes failed
  Flush,             ///< flushing them to disk failed
  Close,             ///< closing the temporary failed (a late write error)
  Rename,            ///< the temporary could not take the target's place
};

/// What the system said, in categories the user has words for.
enum class SystemFault {
  None,          ///< no system error (a step that failed on its own, such as NoPath)
  NotFound,      ///< the folder (or a folder on the way) does not exist
  AccessDenied,  ///< no permission, or the file is in use or locked
  ReadOnlyDisk,  ///< the file system is mounted read-only or the medium is protected
  DiskFull,      ///< no space left (or the user's quota is used up)
  FileTooLarge,  ///< the file would exceed the size a process may write (ulimit -f)
  NameTooLong,   ///< a name or the path is longer than the file system takes
  IsFolder,      ///< a folder stands where the file should be
  Other,         ///< anything else; systemError tells which
};

/// The outcome of replaceFileContents.
struct ReplaceResult {
  ReplaceStep step = ReplaceStep::Done;
  SystemFault fault = SystemFault::None;
  /// The system's error code at the failed step: errno on POSIX systems,
  /// GetLastError() on Windows; 0 when the step failed without one.
  std::uint32_t systemError = 0;

  bool ok() const noexcept { return step == ReplaceStep::Done; }
};

/// The category of a system error code (errno on POSIX systems, GetLastError() on
/// Windows), for anything else that writes files and reports in the same words.
SystemFault systemFaultOf(std::uint32_t systemError);

/// Points of a replace at which onStage is called.
enum class ReplaceStage {
  Created,        ///< the temporary exists (unnamed where the file system allows)
  Flushed,        ///< the system has said the bytes are on disk (fsync, FlushFileBuffers)
  Written,        ///< the bytes are written and flushed to disk
  Named,          ///< the temporary has a name in the folder, just before it is renamed
  FolderFlushed,  ///< the rename is on disk too (the folder flushed; on Windows, written
                  ///< through); only after a replace that succeeded
};

struct ReplaceOptions {
  /// Refuse an existing target the process may not write to (a rename would
  /// replace it anyway, which the desktop never does).
  bool refuseReadOnlyTarget = true;
  /// On Linux, first try an unnamed temporary (O_TMPFILE) that vanishes by itself
  /// when the process dies before the rename; false uses a named one at once.
  bool allowUnnamedTemporary = true;
  /// Called at each stage; lets tests stop a save half-way (a child process
  /// killed there). Must not throw.
  std::function<void(ReplaceStage)> onStage;
};

/// Replaces the whole content of the file at path (UTF-8) with bytes, creating it
/// when missing. A symbolic link is followed: what it points at is replaced. An
/// existing target keeps its permission bits; a new one gets 0666 less the umask.
/// On failure the target is as it was and no temporary is left behind. Before
/// creating its temporary, it removes the temporaries that earlier saves of the
/// program left in the folder when they were killed (only those whose process is
/// gone, or that are over an hour old and carry no process id). A file-size limit
/// (SIGXFSZ) shows as a FileTooLarge failure, never as the end of the process.
/// Throws nothing.
ReplaceResult replaceFileContents(const std::string& path, std::string_view bytes,
                                  const ReplaceOptions& options = {});

}  // namespace marnock
