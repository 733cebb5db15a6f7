#pragma once
// The crash journal: while the document has unsaved changes, every change of it is
// appended to a file of this program's own in the per-user data folder and flushed to
// disk before the call that made it returns, so the window never shows a change the disk
// does not hold. The journal starts with the document as it was when it became
// modified, and goes when the document is saved or the program ends normally. A
// journal whose program is no longer running is found at the next start and can be
// replayed up to the first damaged record.
//
// Record layout, after the 8-byte file mark "MRNKJRN1": a 32-bit little-endian payload
// length, the CRC-32 of the payload, then the payload. Each running program holds a lock
// on a lock file beside its journal (flock; on Windows the file opened unshared), so a
// live owner is told from a dead one.

#include <batchlist/cliplist.h>
#include <document/document.h>
#include <file/safereplace.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace marnock {

enum class JournalStatus {
  Ok,
  NoFolder,     ///< the folder could not be created
  CannotLock,   ///< the lock file could not be created or locked
  CannotWrite,  ///< the journal could not be written or flushed; journaling stops
  Unsupported,  ///< no journal on this platform
};

/// Why the journal does not protect the document, as the system said it.
struct JournalFailure {
  JournalStatus status = JournalStatus::Ok;
  SystemFault fault = SystemFault::None;
  /// errno, or GetLastError() on Windows; 0 when there is none.
  std::uint32_t systemError = 0;
  /// The data folder (UTF-8).
  std::string folder;
};

class Journal final : private DocumentObserver {
 public:
  /// Observes document from now on, but writes nothing until start.
  explicit Journal(Document& document);
  /// Ends journaling as a normal end of the program: the journal and its lock go.
  ~Journal() override;
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  /// Starts journaling into folder (UTF-8 path; created when missing) under a name of
  /// this process and moment, taking its lock. A document already modified is written
  /// at once.
  JournalStatus start(const std::string& folder);
  /// Ends journaling: the journal and the lock file are removed.
  void stop();

  bool started() const noexcept { return lockFd_ >= 0; }
  /// The journal's path (it exists only while the document is modified); empty before
  /// start.
  const std::string& path() const noexcept { return path_; }
  /// Ok, or the failure that stopped the writing. A save that writes the list clears a
  /// CannotWrite: the next change tries a new journal.
  JournalStatus status() const noexcept { return status_; }
  /// The failure with what the system said; status Ok while the journal protects.
  JournalFailure failure() const;
  /// Called each time the system has said that the journal's records so far are on disk
  /// (fdatasync; FlushFileBuffers on Windows), with the journal's size then; for the tests
  /// of that promise. Must not throw.
  void setFlushObserver(std::function<void(std::uint64_t bytesOnDisk)> observer) {
    flushed_ = std::move(observer);
  }

 private:
  void listChanged(const ListChanged& changed) override;
  void documentPathChanged() override;
  void modifiedChanged() override;
  void selectedRowChanged() override;
  void saveStarted() override;
  void saveEnded(bool written) override;
  /// Creates the journal with the whole document as its first record.
  void begin();
  void remove();
  void append(const std::string& payload, bool flush);
  /// Journaling stops for status, with the system's error code of the moment.
  void fail(JournalStatus status, std::uint32_t systemError);

  Document& document_;
  std::string path_;
  std::string lockPath_;
  int lockFd_ = -1;
  int fd_ = -1;
  /// The journal file is on disk (also after a failed write stopped the appending).
  bool onDisk_ = false;
  /// Between saveStarted and saveEnded: a cleared modified does not remove the journal.
  bool saving_ = false;
  JournalStatus status_ = JournalStatus::Ok;
  std::uint32_t systemError_ = 0;
  std::string folder_;
  std::uint64_t bytes_ = 0;  // written to the journal file so far
  std::function<void(std::uint64_t)> flushed_;
};

/// Why a journal gave back what it did.
enum class ReplayOutcome {
  Replayed,      ///< the first record and what followed it up to the end or the damage
  CannotRead,    ///< missing, no regular file of this user's, or a read failed
  NotJournal,    ///< the file does not begin with the journal's mark
  TooLarge,      ///< larger than any journal of a list the program can hold (kMaxJournalBytes)
  FirstDamaged,  ///< the mark, but no whole first record that reads and fits
};

/// The largest journal replayed; a larger one is refused before anything is read. A
/// record is at most 256 MB (the largest batch list the program reads, 256 MB, never
/// comes near it as a record of its list), so this is one whole list at that bound and
/// as much again of changes.
inline constexpr std::uint64_t kMaxJournalBytes = std::uint64_t{512} << 20;

/// What a journal gave back.
struct Replayed {
  ReplayOutcome outcome = ReplayOutcome::CannotRead;
  /// The rest holds something only when outcome is Replayed.
  ClipList list;
  std::string documentPath;
  int16_t selectedRow = 0;
  /// Changes applied after the first record.
  int changes = 0;
  /// The journal ended in a record cut short or damaged (or one that did not fit the
  /// list); everything before it was replayed.
  bool damaged = false;
};

/// Replays the journal at path, opened as findLeftoverJournal opens one (a regular file
/// of this user's, never through a symbolic link, never waiting on a pipe). Records are
/// read one at a time: memory beyond the list rebuilt is one record. A record whose
/// clips no batch list could hold (IN or OUT outside 0 ... kMaxTextFrames, OUT before
/// IN), whose selected row lies outside -1 ... 32,767, or whose change does not fit the
/// list is damage.
Replayed replayJournal(const std::string& path);

/// A journal left by a program that is no longer running, held (its lock taken) so that
/// no other program starting now takes it too. Releasing it without settling leaves the
/// journal where it was.
class LeftoverJournal {
 public:
  LeftoverJournal(LeftoverJournal&& other) noexcept;
  LeftoverJournal& operator=(LeftoverJournal&& other) noexcept;
  ~LeftoverJournal();

  const std::string& path() const noexcept { return path_; }
  /// Replays the journal through the descriptor opened and checked when it was found,
  /// never by its name again; once only (CannotRead after that, or once settled).
  Replayed replay();
  /// Sets the journal aside: renamed (to its name and ".aside"), never deleted.
  bool setAside();
  /// Removes the journal, once what it held is safe elsewhere.
  bool remove();

 private:
  friend std::optional<LeftoverJournal> findLeftoverJournal(const std::string& folder);
  LeftoverJournal(std::string path, std::string lockPath, int lockFd, int fd);
  void release();
  void closeJournal();

  std::string path_;
  std::string lockPath_;
  int lockFd_ = -1;
  int fd_ = -1;  ///< the journal, opened and checked
};

/// The first journal in folder whose program is no longer running; journals of running
/// programs are left alone. Anything named like a journal or a lock that is not a regular
/// file of this user's (a folder, a pipe, a device, a symbolic link, another user's file)
/// is passed over: never followed, never opened so that it could block, never read. Lock
/// files left without a journal by programs that ended are cleared on the way.
std::optional<LeftoverJournal> findLeftoverJournal(const std::string& folder);

}  // namespace marnock
