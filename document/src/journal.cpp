#include <core/timecode.h>
#include <document/journal.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#else
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace marnock {

namespace {

constexpr char kMark[] = "MRNKJRN1";
constexpr std::size_t kMarkSize = 8;
constexpr std::size_t kHeaderSize = 8;  // length and checksum of a record
// No record of a list of 32,767 clips comes near this; a length beyond it is damage.
constexpr uint32_t kMaxPayload = 256u << 20;
constexpr const char* kPrefix = "journal-";
constexpr const char* kJournalExtension = ".mjl";
constexpr const char* kLockExtension = ".lock";

// A list at 25 is written as it always was (kSnapshot, a whole list as kChange); a list at
// another rate as kSnapshotAtRate and kListAtRate, the rate's name first, then the same
// fields. A change of rows holds no rate: its clips are at the list's.
enum RecordType : uint8_t {
  kSnapshot = 1,
  kChange = 2,
  kPath = 3,
  kSelected = 4,
  kSnapshotAtRate = 5,
  kListAtRate = 6,
  // A record whose clips have media files: the count of its clips and the media file of
  // each (empty for none) in the order its clips come, then the record itself. A record
  // whose clips have none is written without it, as before clips had media files.
  kWithMedia = 7,
};

// Eight tables for the CRC-32 taken eight bytes a step ("slicing by 8"): the same value
// as the byte-at-a-time loop, several times as fast over a large record.
using CrcTables = std::array<std::array<uint32_t, 256>, 8>;

const CrcTables& crcTables() {
  static const CrcTables tables = [] {
    CrcTables t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[0][n] = c;
    }
    for (uint32_t n = 0; n < 256; ++n)
      for (std::size_t k = 1; k < 8; ++k) t[k][n] = t[0][t[k - 1][n] & 0xFFu] ^ (t[k - 1][n] >> 8);
    return t;
  }();
  return tables;
}

uint32_t crc32(const char* data, std::size_t size) {
  const CrcTables& t = crcTables();
  const auto* p = reinterpret_cast<const unsigned char*>(data);
  uint32_t c = 0xFFFFFFFFu;
  for (; size >= 8; size -= 8, p += 8) {
    const uint32_t lo =
        c ^ (uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
    c = t[7][lo & 0xFFu] ^ t[6][(lo >> 8) & 0xFFu] ^ t[5][(lo >> 16) & 0xFFu] ^ t[4][lo >> 24] ^
        t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
  }
  for (; size > 0; --size, ++p) c = t[0][(c ^ *p) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// ---- writing ----------------------------------------------------------------------

void putU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
}
void putI32(std::string& out, int32_t v) { putU32(out, static_cast<uint32_t>(v)); }
void putText(std::string& out, const std::string& text) {
  putU32(out, static_cast<uint32_t>(text.size()));
  out += text;
}
void putClip(std::string& out, const ClipRecord& clip) {
  putText(out, clip.reel());
  putText(out, clip.name());
  putI32(out, clip.inPoint());
  putI32(out, clip.outPoint());
  putText(out, clip.comment());
}

/// payload as it is when no clip of list[from, to) has a media file, else behind kWithMedia.
std::string withMedia(std::string payload, const ClipList& list, int from, int to) {
  bool any = false;
  for (int i = from; i < to && !any; ++i) any = !list[i].mediaFile().empty();
  if (!any) return payload;
  std::string out(1, static_cast<char>(kWithMedia));
  putU32(out, static_cast<uint32_t>(to - from));
  for (int i = from; i < to; ++i) putText(out, list[i].mediaFile());
  out += payload;
  return out;
}

/// A payload of type, or of typeAtRate with the rate's name when rate is not 25.
std::string payloadStart(RecordType type, RecordType typeAtRate, FrameRate rate) {
  if (rate == kPal) return std::string(1, static_cast<char>(type));
  std::string out(1, static_cast<char>(typeAtRate));
  putText(out, std::string(rate.name()));
  return out;
}

std::string snapshotPayload(const Document& document) {
  const ClipList& list = document.list();
  std::string out = payloadStart(kSnapshot, kSnapshotAtRate, list.rate());
  putText(out, document.documentPath());
  putI32(out, document.selectedRow());
  putU32(out, static_cast<uint32_t>(list.clipCount()));
  for (int i = 0; i < list.clipCount(); ++i) putClip(out, list[i]);
  return withMedia(std::move(out), list, 0, list.clipCount());
}

// The change as it was made, read back from the document it was made to.
std::string changePayload(const ListChanged& changed, const ClipList& list) {
  std::string out = changed.kind == ChangeKind::ListReplaced
                        ? payloadStart(kChange, kListAtRate, list.rate())
                        : std::string(1, static_cast<char>(kChange));
  out.push_back(static_cast<char>(changed.kind));
  putI32(out, changed.row);
  putI32(out, changed.count);
  out.push_back(changed.emptied ? 1 : 0);
  switch (changed.kind) {
    case ChangeKind::RowsAdded:
    case ChangeKind::RowReplaced:
      putU32(out, static_cast<uint32_t>(changed.count));
      for (int i = changed.row; i < changed.row + changed.count; ++i) putClip(out, list[i]);
      break;
    case ChangeKind::RowsRemoved:
      break;
    case ChangeKind::ListReplaced:
      putU32(out, static_cast<uint32_t>(list.clipCount()));
      for (int i = 0; i < list.clipCount(); ++i) putClip(out, list[i]);
      break;
    case ChangeKind::ListReordered:
      putU32(out, static_cast<uint32_t>(changed.order.size()));
      for (const int from : changed.order) putI32(out, from);
      break;
    case ChangeKind::FileState:
      break;  // no change of the list: its observers never hear of one
  }
  switch (changed.kind) {
    case ChangeKind::RowsAdded:
    case ChangeKind::RowReplaced:
      return withMedia(std::move(out), list, changed.row, changed.row + changed.count);
    case ChangeKind::ListReplaced:
      return withMedia(std::move(out), list, 0, list.clipCount());
    default:
      return out;
  }
}

std::string record(const std::string& payload) {
  std::string out;
  out.reserve(kHeaderSize + payload.size());
  putU32(out, static_cast<uint32_t>(payload.size()));
  putU32(out, crc32(payload.data(), payload.size()));
  out += payload;
  return out;
}

// ---- reading ----------------------------------------------------------------------

class Reader {
 public:
  Reader(const char* data, std::size_t size) : data_(data), size_(size) {}
  bool u8(uint8_t& v) {
    if (size_ - pos_ < 1) return false;
    v = static_cast<uint8_t>(data_[pos_++]);
    return true;
  }
  bool u32(uint32_t& v) {
    if (size_ - pos_ < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i)
      v |= uint32_t{static_cast<unsigned char>(data_[pos_ + std::size_t(i)])} << (8 * i);
    pos_ += 4;
    return true;
  }
  bool i32(int32_t& v) {
    uint32_t u = 0;
    if (!u32(u)) return false;
    v = static_cast<int32_t>(u);
    return true;
  }
  bool text(std::string& v) {
    uint32_t n = 0;
    if (!u32(n) || size_ - pos_ < n) return false;
    v.assign(data_ + pos_, n);
    pos_ += n;
    return true;
  }
  bool clip(ClipRecord& v, FrameRate rate) {
    std::string reel, name, comment;
    int32_t in = 0, out = 0;
    if (!text(reel) || !text(name) || !i32(in) || !i32(out) || !text(comment)) return false;
    // Only what a batch list can hold: no list of the program's has any other clip.
    if (in < 0 || out < in || out > maxTextFrames(rate)) return false;
    std::string media;
    if (media_) {
      // Every clip of a record behind kWithMedia has its entry.
      if (nextMedia_ == media_->size()) return false;
      media = std::move((*media_)[nextMedia_++]);
    }
    v = ClipRecord(std::move(reel), std::move(name), in, out, std::move(comment), rate,
                   std::move(media));
    return true;
  }
  /// The media files of a kWithMedia record, which its clips then take in order.
  bool media(std::vector<std::string>& v) {
    uint32_t n = 0;
    if (!u32(n) || n > uint32_t{kMaxClips}) return false;
    v.resize(n);
    for (std::string& path : v)
      if (!text(path)) return false;
    media_ = &v;
    return true;
  }
  bool clips(std::vector<ClipRecord>& v, FrameRate rate) {
    uint32_t n = 0;
    if (!u32(n) || n > uint32_t{kMaxClips}) return false;
    v.resize(n);
    for (ClipRecord& c : v)
      if (!clip(c, rate)) return false;
    return true;
  }
  /// A rate's name; false for a name of no rate.
  bool rate(FrameRate& v) {
    std::string name;
    if (!text(name)) return false;
    const std::optional<FrameRate> named = frameRateByName(name);
    if (!named) return false;
    v = *named;
    return true;
  }
  /// The whole payload read, and every media file it held taken by a clip.
  bool done() const { return pos_ == size_ && (!media_ || nextMedia_ == media_->size()); }

 private:
  const char* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
  std::vector<std::string>* media_ = nullptr;
  std::size_t nextMedia_ = 0;
};

/// A change of the list: the clips of a change of rows at rowsRate (the list's before it),
/// a whole list at listRate (25 in a kChange record, the rate a kListAtRate names).
std::optional<Change> readChange(Reader& in, FrameRate rowsRate, FrameRate listRate) {
  uint8_t kind = 0, emptied = 0;
  int32_t row = 0, count = 0;
  if (!in.u8(kind) || !in.i32(row) || !in.i32(count) || !in.u8(emptied)) return std::nullopt;
  std::vector<ClipRecord> clips;
  switch (static_cast<ChangeKind>(kind)) {
    case ChangeKind::RowsAdded:
      if (!in.clips(clips, rowsRate)) return std::nullopt;
      return Change::rowsAdded(row, std::move(clips));
    case ChangeKind::RowReplaced:
      if (!in.clips(clips, rowsRate) || clips.size() != 1) return std::nullopt;
      return Change::rowReplaced(row, std::move(clips.front()));
    case ChangeKind::RowsRemoved:
      return Change::rowsRemoved(row, count);
    case ChangeKind::ListReplaced: {
      if (!in.clips(clips, listRate)) return std::nullopt;
      if (emptied != 0 && clips.empty()) return Change::listEmptied(listRate);
      ClipList list(listRate);
      if (!list.assign(std::move(clips))) return std::nullopt;
      return Change::listReplaced(std::move(list));
    }
    case ChangeKind::ListReordered: {
      uint32_t n = 0;
      if (!in.u32(n) || n > uint32_t{kMaxClips}) return std::nullopt;
      std::vector<int> order(n);
      for (int& from : order) {
        int32_t v = 0;
        if (!in.i32(v)) return std::nullopt;
        from = v;
      }
      return Change::listReordered(std::move(order));
    }
    case ChangeKind::FileState:
      break;  // never written as a change
  }
  return std::nullopt;
}

// A selected row the document can have: -1 after the last clip went, up to clipCount.
bool selectedFits(int32_t row) { return row >= -1 && row <= kMaxClips; }

// One payload applied to the document being rebuilt; false when it does not read or fit.
// type is the record's kind (behind kWithMedia, the record's within it).
bool replayRecord(Document& document, const char* data, std::size_t size, bool first,
                  uint8_t& type) {
  Reader in(data, size);
  if (!in.u8(type)) return false;
  std::vector<std::string> media;
  if (type == kWithMedia && (!in.media(media) || !in.u8(type) || type == kWithMedia)) return false;
  if (first != (type == kSnapshot || type == kSnapshotAtRate)) return false;
  switch (type) {
    case kSnapshot:
    case kSnapshotAtRate: {
      // A journal written before lists had a rate holds kSnapshot alone: its list is at 25.
      FrameRate rate = kPal;
      if (type == kSnapshotAtRate && !in.rate(rate)) return false;
      std::string path;
      int32_t selected = 0;
      std::vector<ClipRecord> clips;
      if (!in.text(path) || !in.i32(selected) || !selectedFits(selected) ||
          !in.clips(clips, rate) || !in.done())
        return false;
      ClipList list(rate);
      if (!list.assign(std::move(clips))) return false;
      document.apply(Change::listReplaced(std::move(list), std::move(path)));
      document.setSelectedRow(static_cast<int16_t>(selected));
      return true;
    }
    case kChange:
    case kListAtRate: {
      // A whole list in a kChange record is at 25, as every list was before lists had a rate.
      FrameRate listRate = kPal;
      if (type == kListAtRate && !in.rate(listRate)) return false;
      std::optional<Change> change = readChange(in, document.list().rate(), listRate);
      // The rate's name comes with a whole list only.
      if (type == kListAtRate && change && change->kind() != ChangeKind::ListReplaced) return false;
      // A change that changed nothing was journaled once; it is passed over, not damage.
      return change && in.done() &&
             (document.changesNothing(*change) || document.apply(std::move(*change)));
    }
    case kPath: {
      std::string path;
      if (!in.text(path) || !in.done()) return false;
      document.apply(Change::fileState(std::move(path), document.modified()));
      return true;
    }
    case kSelected: {
      int32_t selected = 0;
      if (!in.i32(selected) || !selectedFits(selected) || !in.done()) return false;
      document.setSelectedRow(static_cast<int16_t>(selected));
      return true;
    }
    default:
      return false;
  }
}

std::filesystem::path toPath(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string fromPath(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

bool endsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

#ifndef _WIN32
// A regular file of this user's: no folder, pipe, device or socket, and nothing another
// user has put there for this program to read or lock.
bool isOwnFile(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

// Opened never through a symbolic link (nothing made or read outside the folder) and
// never waiting (a pipe's open waits for its writer), then checked by what it is.
int openChecked(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  if (!isOwnFile(fd)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The lock of a journal, taken without waiting: -1 when its program still holds it (or
// the file cannot be opened, or is no regular file of this user's).
int takeLock(const std::string& lockPath) {
  const int fd = openChecked(lockPath, O_RDWR | O_CREAT);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void dropLock(const std::string& lockPath, int fd) {
  // Unlinked while still held, so no program opens the name in between and takes a lock
  // on a file about to go.
  ::unlink(lockPath.c_str());
  ::close(fd);
}

bool writeAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool flushFile(int fd) {
#if defined(__APPLE__)
  return ::fsync(fd) == 0;
#else
  return ::fdatasync(fd) == 0;
#endif
}

void flushFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// ---- the file operations the journal needs, one set per platform

long long processId() { return ::getpid(); }
std::uint32_t lastSystemError() { return static_cast<std::uint32_t>(errno); }

/// The journal file, created empty for appending: -1 when it cannot be.
int createJournalFile(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC | O_NOFOLLOW,
                0600);
}

/// A journal to read: -1 when it cannot be opened or is no regular file of this user's.
int openJournalFile(const std::string& path) { return openChecked(path, O_RDONLY); }

bool fileSize(int fd, std::uint64_t& size) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_size < 0) return false;
  size = static_cast<std::uint64_t>(st.st_size);
  return true;
}

/// Up to n bytes from fd: how many, 0 at the end, -1 when the read fails.
long long readSome(int fd, char* to, std::size_t n) {
  for (;;) {
    const ssize_t got = ::read(fd, to, n);
    if (got >= 0 || errno != EINTR) return got;
  }
}

void closeFile(int fd) { ::close(fd); }
bool deleteFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }
bool renameFile(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}
#else
// Handles are kept as C runtime descriptors, so the journal's state is the same
// whatever the platform; closing the descriptor closes the handle.
int toFd(HANDLE handle) {
  if (handle == INVALID_HANDLE_VALUE) return -1;
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
  if (fd < 0) ::CloseHandle(handle);
  return fd;
}

HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

std::wstring widen(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int n = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                      static_cast<int>(utf8.size()), nullptr, 0);
  if (n <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                        wide.data(), n);
  return wide;
}

// The lock of a journal, taken without waiting: the lock file opened with no sharing at
// all, which the system lets go when its program ends however it ends. -1 when its
// program still holds it (or the file cannot be opened).
// A file on disk that is no folder and no reparse point (a symbolic link or a junction,
// opened as itself, never followed). The folder is the user's own profile's, so no owner
// is asked for here.
bool isOwnFile(HANDLE handle) {
  if (::GetFileType(handle) != FILE_TYPE_DISK) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle, &info)) return false;
  constexpr DWORD kNotPlain =
      FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
  return (info.dwFileAttributes & kNotPlain) == 0;
}

int checkedFd(HANDLE handle) {
  if (handle == INVALID_HANDLE_VALUE) return -1;
  if (!isOwnFile(handle)) {
    ::CloseHandle(handle);
    return -1;
  }
  return toFd(handle);
}

int takeLock(const std::string& lockPath) {
  const std::wstring wide = widen(lockPath);
  if (wide.empty()) return -1;
  return checkedFd(::CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
                                 OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                                 nullptr));
}

void dropLock(const std::string& lockPath, int fd) {
  // Marked for deletion while still held, so no program opens the name in between and
  // takes a lock on a file about to go.
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = TRUE;
  const bool marked = ::SetFileInformationByHandle(handleOf(fd), FileDispositionInfo, &disposition,
                                                   sizeof disposition) != 0;
  ::_close(fd);
  if (!marked) ::DeleteFileW(widen(lockPath).c_str());
}

bool writeAll(int fd, const std::string& bytes) {
  const HANDLE handle = handleOf(fd);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(handle, bytes.data() + done, chunk, &written, nullptr) || written == 0)
      return false;
    done += written;
  }
  return true;
}

bool flushFile(int fd) { return ::FlushFileBuffers(handleOf(fd)) != 0; }

// ---- the file operations the journal needs, one set per platform

long long processId() { return ::GetCurrentProcessId(); }
std::uint32_t lastSystemError() { return static_cast<std::uint32_t>(::GetLastError()); }

/// The journal file, created empty for appending: -1 when it cannot be. Readers may copy
/// it while it is written; a finder may rename it once its owner has gone.
int createJournalFile(const std::string& path) {
  return toFd(::CreateFileW(widen(path).c_str(), FILE_APPEND_DATA | SYNCHRONIZE,
                            FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
}

/// A journal to read, shared with a writer that may still append to it and with a finder
/// that renames it: -1 when it cannot be opened or is no plain file.
int openJournalFile(const std::string& path) {
  const std::wstring wide = widen(path);
  if (wide.empty()) return -1;
  return checkedFd(::CreateFileW(
      wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
}

bool fileSize(int fd, std::uint64_t& size) {
  LARGE_INTEGER bytes{};
  if (!::GetFileSizeEx(handleOf(fd), &bytes) || bytes.QuadPart < 0) return false;
  size = static_cast<std::uint64_t>(bytes.QuadPart);
  return true;
}

/// Up to n bytes from fd: how many, 0 at the end, -1 when the read fails.
long long readSome(int fd, char* to, std::size_t n) {
  DWORD got = 0;
  const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30));
  if (!::ReadFile(handleOf(fd), to, chunk, &got, nullptr)) return -1;
  return static_cast<long long>(got);
}

void closeFile(int fd) { ::_close(fd); }
bool deleteFile(const std::string& path) { return ::DeleteFileW(widen(path).c_str()) != 0; }
bool renameFile(const std::string& from, const std::string& to) {
  return ::MoveFileExW(widen(from).c_str(), widen(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// There is no flush of a folder's entries to ask for here.
void flushFolder(const std::string&) {}
#endif

}  // namespace

// ---- Journal --------------------------------------------------------------------------

Journal::Journal(Document& document) : document_(document) { document_.addObserver(*this); }

Journal::~Journal() {
  stop();
  document_.removeObserver(*this);
}

JournalStatus Journal::start(const std::string& folder) {
  if (started()) return status_;
  folder_ = folder;
  std::error_code ec;
  std::filesystem::create_directories(toPath(folder), ec);
  const auto madeError = static_cast<std::uint32_t>(ec.value());
  if (ec && !std::filesystem::is_directory(toPath(folder), ec)) {
    fail(JournalStatus::NoFolder, madeError);
    return status_;
  }
  const auto stamp = std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
  // The process and the moment: a later program given the same process number never
  // takes this journal for its own.
  const std::string stem = fromPath(toPath(folder) / kPrefix) + std::to_string(processId()) + "-" +
                           std::to_string(stamp);
  lockPath_ = stem + kLockExtension;
  lockFd_ = takeLock(lockPath_);
  if (lockFd_ < 0) {
    fail(JournalStatus::CannotLock, lastSystemError());
    lockPath_.clear();
    return status_;
  }
  path_ = stem + kJournalExtension;
  status_ = JournalStatus::Ok;
  systemError_ = 0;
  if (document_.modified()) begin();
  return status_;
}

void Journal::stop() {
  if (!started()) return;
  remove();
  dropLock(lockPath_, lockFd_);
  lockFd_ = -1;
}

void Journal::begin() {
  fd_ = createJournalFile(path_);
  if (fd_ < 0) {
    fail(JournalStatus::CannotWrite, lastSystemError());
    return;
  }
  onDisk_ = true;
  bytes_ = 0;
  append(std::string(kMark, kMarkSize) + record(snapshotPayload(document_)), true);
  // The new name itself must survive a power cut.
  if (fd_ >= 0) flushFolder(fromPath(toPath(path_).parent_path()));
}

void Journal::remove() {
  if (fd_ >= 0) {
    closeFile(fd_);
    fd_ = -1;
  }
  // Also a journal whose writing stopped: a later start must not offer its old clips.
  if (onDisk_) {
    deleteFile(path_);
    onDisk_ = false;
  }
  // Nothing is unsaved now; the next change tries a journal of its own again.
  if (status_ == JournalStatus::CannotWrite && started()) {
    status_ = JournalStatus::Ok;
    systemError_ = 0;
  }
}

void Journal::fail(JournalStatus status, std::uint32_t systemError) {
  status_ = status;
  systemError_ = systemError;
  if (fd_ >= 0) {
    closeFile(fd_);
    fd_ = -1;
  }
}

JournalFailure Journal::failure() const {
  if (status_ == JournalStatus::Ok)
    return JournalFailure{JournalStatus::Ok, SystemFault::None, 0, folder_};
  return JournalFailure{status_,
                        systemError_ != 0 ? systemFaultOf(systemError_) : SystemFault::None,
                        systemError_, folder_};
}

void Journal::append(const std::string& bytes, bool flush) {
  if (fd_ < 0) return;
  if (writeAll(fd_, bytes)) {
    bytes_ += bytes.size();
    if (!flush) return;
    if (flushFile(fd_)) {
      if (flushed_) flushed_(bytes_);
      return;
    }
  }
  // What is on disk can no longer be trusted to follow the document: the journal stops,
  // and what it holds up to here stays for a recovery.
  fail(JournalStatus::CannotWrite, lastSystemError());
}

void Journal::listChanged(const ListChanged& changed) {
  // Written while the document is modified, and through a save until its file is on disk
  // (the sort before the write is a change too).
  if (fd_ < 0) return;
  append(record(changePayload(changed, document_.list())), true);
}

void Journal::documentPathChanged() {
  if (fd_ < 0) return;
  std::string payload(1, static_cast<char>(kPath));
  putText(payload, document_.documentPath());
  append(record(payload), true);
}

void Journal::selectedRowChanged() {
  if (fd_ < 0) return;
  std::string payload(1, static_cast<char>(kSelected));
  putI32(payload, document_.selectedRow());
  // The selection is no change of the list: written for the next flush to take along.
  append(record(payload), false);
}

void Journal::modifiedChanged() {
  if (!started()) return;
  if (!document_.modified()) {
    // A save clears modified before it writes: its journal goes once the file is on
    // disk (saveEnded), never before.
    if (!saving_) remove();
    return;
  }
  if (fd_ < 0 && status_ == JournalStatus::Ok) begin();
}

void Journal::saveStarted() { saving_ = true; }

void Journal::saveEnded(bool written) {
  saving_ = false;
  (void)written;  // a failed write has marked the document modified again
  if (started() && !document_.modified()) remove();
}

// ---- replay -------------------------------------------------------------------------------

namespace {

bool typeFits(char type, bool first) {
  const auto t = static_cast<uint8_t>(type);
  if (t == kWithMedia) return true;  // the kind within it is looked at as it is read
  return first ? t == kSnapshot || t == kSnapshotAtRate
               : t == kChange || t == kListAtRate || t == kPath || t == kSelected;
}

/// The journal's bytes read in order through its descriptor, never more than limit of them
/// (its size when it was opened: what a writer adds meanwhile is not waited for).
class Source {
 public:
  Source(int fd, std::uint64_t limit) : fd_(fd), left_(limit) {}
  /// Reads n bytes into to; how many arrived (fewer at the end or on a failure).
  std::size_t read(char* to, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
      if (at_ == end_ && !fill()) break;
      const std::size_t take = std::min(n - done, end_ - at_);
      std::copy(buffer_.data() + at_, buffer_.data() + at_ + take, to + done);
      at_ += take;
      done += take;
    }
    return done;
  }
  /// Bytes still to come, at most.
  std::uint64_t left() const { return left_ + (end_ - at_); }
  bool failed() const { return failed_; }

 private:
  bool fill() {
    if (left_ == 0 || failed_) return false;
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left_, kChunk));
    const long long got = readSome(fd_, buffer_.data(), want);
    if (got <= 0) {
      failed_ = got < 0;
      left_ = 0;
      return false;
    }
    at_ = 0;
    end_ = static_cast<std::size_t>(got);
    left_ -= static_cast<std::uint64_t>(got);
    return true;
  }

  static constexpr std::size_t kChunk = std::size_t{1} << 20;
  int fd_;
  std::uint64_t left_;
  std::vector<char> buffer_ = std::vector<char>(kChunk);
  std::size_t at_ = 0;
  std::size_t end_ = 0;
  bool failed_ = false;
};

uint32_t u32At(const char* bytes) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
  return v;
}

// The journal open at fd, record by record: one record in memory at a time.
Replayed replayFrom(int fd) {
  Replayed result;
  std::uint64_t size = 0;
  if (fd < 0 || !fileSize(fd, size)) return result;
  if (size > kMaxJournalBytes) {
    result.outcome = ReplayOutcome::TooLarge;
    return result;
  }
  Source in(fd, size);
  char mark[kMarkSize];
  if (in.read(mark, kMarkSize) != kMarkSize || std::string_view(mark, kMarkSize) != kMark) {
    result.outcome = in.failed() ? ReplayOutcome::CannotRead : ReplayOutcome::NotJournal;
    return result;
  }

  Document document;
  std::string payload;
  bool first = true;
  for (;;) {
    char header[kHeaderSize];
    const std::size_t got = in.read(header, kHeaderSize);
    if (got == 0 && !in.failed()) break;  // the end, after a whole record
    const uint32_t length = got == kHeaderSize ? u32At(header) : 0;
    // A length past what is left is a record cut short: nothing is made room for it.
    if (got != kHeaderSize || length > kMaxPayload || length > in.left()) {
      result.damaged = true;
      break;
    }
    // The kind of record first: one that cannot stand here is damage before the rest of it
    // is read or summed.
    char type = 0;
    if (length == 0 || in.read(&type, 1) != 1 || !typeFits(type, first)) {
      result.damaged = true;
      break;
    }
    payload.resize(length);
    payload[0] = type;
    uint8_t kind = 0;
    if (in.read(payload.data() + 1, length - 1) != length - 1 ||
        crc32(payload.data(), length) != u32At(header + 4) ||
        !replayRecord(document, payload.data(), length, first, kind)) {
      result.damaged = true;
      break;
    }
    if (!first && (kind == kChange || kind == kListAtRate)) ++result.changes;
    first = false;
  }
  if (first) {
    result.outcome = in.failed() ? ReplayOutcome::CannotRead : ReplayOutcome::FirstDamaged;
    result.damaged = false;
    return result;
  }
  result.outcome = ReplayOutcome::Replayed;
  result.list = document.list();
  result.documentPath = document.documentPath();
  result.selectedRow = document.selectedRow();
  return result;
}

}  // namespace

Replayed replayJournal(const std::string& path) {
  const int fd = openJournalFile(path);
  Replayed result = replayFrom(fd);
  if (fd >= 0) closeFile(fd);
  return result;
}

// ---- leftovers ------------------------------------------------------------------------------

LeftoverJournal::LeftoverJournal(std::string path, std::string lockPath, int lockFd, int fd)
    : path_(std::move(path)), lockPath_(std::move(lockPath)), lockFd_(lockFd), fd_(fd) {}

LeftoverJournal::LeftoverJournal(LeftoverJournal&& other) noexcept
    : path_(std::move(other.path_)),
      lockPath_(std::move(other.lockPath_)),
      lockFd_(std::exchange(other.lockFd_, -1)),
      fd_(std::exchange(other.fd_, -1)) {}

LeftoverJournal& LeftoverJournal::operator=(LeftoverJournal&& other) noexcept {
  if (this != &other) {
    LeftoverJournal gone(std::move(*this));
    path_ = std::move(other.path_);
    lockPath_ = std::move(other.lockPath_);
    lockFd_ = std::exchange(other.lockFd_, -1);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

LeftoverJournal::~LeftoverJournal() {
  closeJournal();
  // Not settled: the journal stays, its lock file too, for the next start.
  if (lockFd_ >= 0) closeFile(lockFd_);
}

void LeftoverJournal::closeJournal() {
  if (fd_ >= 0) closeFile(std::exchange(fd_, -1));
}

Replayed LeftoverJournal::replay() {
  Replayed result = replayFrom(fd_);
  closeJournal();
  return result;
}

void LeftoverJournal::release() {
  if (lockFd_ < 0) return;
  dropLock(lockPath_, lockFd_);
  lockFd_ = -1;
}

bool LeftoverJournal::setAside() {
  if (lockFd_ < 0) return false;
  closeJournal();  // a file held open cannot be renamed everywhere
  const bool renamed = renameFile(path_, path_ + ".aside");
  if (renamed) release();
  return renamed;
}

bool LeftoverJournal::remove() {
  if (lockFd_ < 0) return false;
  closeJournal();
  const bool removed = deleteFile(path_);
  if (removed) release();
  return removed;
}

std::optional<LeftoverJournal> findLeftoverJournal(const std::string& folder) {
  std::error_code ec;
  std::vector<std::string> journals;
  std::vector<std::string> locks;
  for (std::filesystem::directory_iterator it(toPath(folder), ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = fromPath(it->path().filename());
    if (name.rfind(kPrefix, 0) != 0) continue;
    if (endsWith(name, kJournalExtension)) journals.push_back(fromPath(it->path()));
    if (endsWith(name, kLockExtension)) locks.push_back(fromPath(it->path()));
  }
  std::sort(journals.begin(), journals.end());

  for (const std::string& lock : locks) {
    const std::string stem = lock.substr(0, lock.size() - std::string(kLockExtension).size());
    if (std::find(journals.begin(), journals.end(), stem + kJournalExtension) != journals.end())
      continue;
    // A lock without a journal: its program saved and then ended without tidying up.
    const int fd = takeLock(lock);
    if (fd >= 0) dropLock(lock, fd);
  }

  for (const std::string& journal : journals) {
    const std::string lock =
        journal.substr(0, journal.size() - std::string(kJournalExtension).size()) + kLockExtension;
    const int fd = takeLock(lock);
    if (fd < 0) continue;  // its program is running (or the lock is none of ours)
    // Opened once the lock is held: the journal may have gone between the listing and the
    // lock (its program saved), and what is no regular file of this user's is passed over.
    const int journalFd = openJournalFile(journal);
    if (journalFd < 0) {
      dropLock(lock, fd);
      continue;
    }
    return LeftoverJournal(journal, lock, fd, journalFd);
  }
  return std::nullopt;
}

}  // namespace marnock
