#include "file/batchlistfile.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "core/number.h"
#include "core/timecode.h"
#include "file/cp1251.h"
#include "file/lines.h"
#include "file/mediafiles.h"

#ifdef _WIN32
#include "winpath.h"
// io.h's _get_osfhandle gives the Win32 handle of an open stream.
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace marnock {
namespace {

constexpr std::string_view kHeader =
    "[HEAD]\r\nsignature=Rand\r\nVersion=5\r\ndirOffset=16\r\nplatform=PWIN\r\n";
constexpr std::string_view kTrailer =
    "[WSTA]\r\nleft=33\r\ntop=37\r\nwidth=630\r\nheight=123\r\nvisible=1\r\nfiller=-103\r\n";
constexpr std::string_view kCmnt = "[CMNT]";
constexpr std::string_view kBrec = "[BREC]";
constexpr std::string_view kWsta = "[WSTA]";
constexpr std::string_view kEol = "\r\n";

constexpr int kFieldLines = 11;
constexpr int kHeaderLines = 5;

// ---------------------------------------------------------------- reading

/// Removes leading and trailing spaces (0x20 only; tabs and other blanks stay).
std::string_view trimSpaces(std::string_view s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return s.substr(b, e - b);
}

/// A frame count line: lenient decimal, half to even, 0 to 23,039,999.
std::optional<int32_t> frameCountLine(std::string_view line, int32_t maxFrames) {
  // The writer's own lines are plain digits; up to 9 of them are the whole number,
  // exactly what the lenient reading gives for them.
  if (!line.empty() && line.size() <= 9) {
    int32_t value = 0;
    std::size_t i = 0;
    for (; i < line.size(); ++i) {
      const unsigned digit = static_cast<unsigned char>(line[i]) - unsigned{'0'};
      if (digit > 9) break;
      value = value * 10 + static_cast<int32_t>(digit);
    }
    if (i == line.size()) return value <= maxFrames ? std::optional<int32_t>(value) : std::nullopt;
  }
  return roundToRange(readLeadingNumber(line), 0, maxFrames);
}

enum class Load { Ok, CannotOpen, ReadFailed, Cancelled };

/// With a progress to tell, the file is read a piece of this size at a time, each followed
/// by a look at the progress; a piece comes from the system's cache in a millisecond or two.
constexpr std::size_t kLoadPieceBytes = std::size_t{4} << 20;

/// What loadFile did, and why a file was not read.
struct Loaded {
  Load load = Load::Ok;
  ReadFault fault = ReadFault::None;
};

constexpr Loaded cannotOpen(ReadFault fault) { return {Load::CannotOpen, fault}; }
constexpr Loaded readFailed(ReadFault fault) { return {Load::ReadFailed, fault}; }
/// Stopped by the progress given: nothing read, nothing to say.
constexpr Loaded kCancelled{Load::Cancelled, ReadFault::None};

constexpr std::size_t kMaxFileBytes = kMaxReadBytes;

#ifndef _WIN32
/// The fault of a failed open(): no such file, or one that is there but may not be read.
ReadFault openFault(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return ReadFault::NotFound;
    case ENOMEM:
      return ReadFault::OutOfMemory;
    default:
      return ReadFault::NotReadable;
  }
}
#endif

#ifdef _WIN32
using detail::widen;

Loaded loadFile(const std::string& path, FileBytes& bytes, const ReadOptions& options) {
  bool ok = false;
  const std::wstring wpath = widen(path, ok);
  if (!ok || path.find('\0') != std::string::npos) return cannotOpen(ReadFault::NotFound);
  std::FILE* f = _wfopen(wpath.c_str(), L"rb");
  if (!f) {
    const int error = errno;
    // A folder cannot be opened as a file here at all (access denied): say what it is.
    const DWORD attributes = GetFileAttributesW(wpath.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
      return cannotOpen(ReadFault::NotRegular);
    return cannotOpen(error == ENOENT ? ReadFault::NotFound : ReadFault::NotReadable);
  }
  // A device (NUL, CON, COM1, also as "con.pbl") is not a file one can open as a
  // document, and reading the console would wait for typing; a pipe may wait for
  // its writer for ever.
  const DWORD type = GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f))));
  if (type != FILE_TYPE_DISK && !(type == FILE_TYPE_PIPE && options.acceptPipes)) {
    std::fclose(f);
    return cannotOpen(ReadFault::NotRegular);
  }
  bytes.clear();
  std::array<char, 1 << 16> chunk{};
  std::size_t got = 0;
  LARGE_INTEGER size{};
  const std::uint64_t whole =
      GetFileSizeEx(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f))), &size) != 0
          ? static_cast<std::uint64_t>(size.QuadPart)
          : 0;
  // A look at every 64 kB piece's end would cost too much; every 64th is every 4 MB.
  ProgressLook look(options.progress, ReadProgress::kLoadFrom, ReadProgress::kParseFrom, whole, 6);
  bool cancelled = look.stop(0);
  while (!cancelled && (got = std::fread(chunk.data(), 1, chunk.size(), f)) > 0 &&
         bytes.size() <= kMaxFileBytes) {
    bytes.append(chunk.data(), got);
    cancelled = look.stop(bytes.size());
  }
  const bool failed = std::ferror(f) != 0;
  const bool tooLarge = bytes.size() > kMaxFileBytes;
  std::fclose(f);
  if (cancelled || (!failed && !tooLarge && look.end())) {
    bytes.clear();
    return kCancelled;
  }
  if (tooLarge) return readFailed(ReadFault::TooLarge);
  return failed ? readFailed(ReadFault::NotReadable) : Loaded{};
}
#else
/// Closes the descriptor when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

Loaded loadFile(const std::string& path, FileBytes& bytes, const ReadOptions& options) {
  if (path.find('\0') != std::string::npos) return cannotOpen(ReadFault::NotFound);
  // Without O_NONBLOCK opening a named pipe waits for a writer, for ever if none
  // comes. A tool that reads pipes waits, as any reader of its input does.
  const int flags = O_RDONLY | O_CLOEXEC | (options.acceptPipes ? 0 : O_NONBLOCK);
  const Descriptor fd(::open(path.c_str(), flags));
  if (fd.get() < 0) return cannotOpen(openFault(errno));
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return cannotOpen(ReadFault::NotReadable);
  const bool regular = S_ISREG(st.st_mode);
  // A folder or a device is not a file one can open as a document, and a pipe's
  // writer may hold it open without ever writing.
  if (!regular && !(S_ISFIFO(st.st_mode) && options.acceptPipes))
    return cannotOpen(ReadFault::NotRegular);
  if (regular && static_cast<std::uintmax_t>(st.st_size) > kMaxFileBytes)
    return readFailed(ReadFault::TooLarge);
  // One read of the whole file; the size is only a hint (the file may grow, or
  // be a pipe), so the loop runs until the end.
  ReadProgress* const progress = options.progress;
  // A look after every piece of kLoadPieceBytes.
  ProgressLook look(progress, ReadProgress::kLoadFrom, ReadProgress::kParseFrom,
                    regular ? static_cast<std::uint64_t>(st.st_size) : 0, 0);
  if (look.stop(0)) return kCancelled;
  bytes.reserveMore(regular ? static_cast<std::size_t>(st.st_size) + 1 : 65536);
  for (;;) {
    if (progress != nullptr && progress->cancelled()) {
      bytes.clear();
      return kCancelled;
    }
    if (bytes.size() > kMaxFileBytes) {
      bytes.clear();
      return readFailed(ReadFault::TooLarge);
    }
    if (bytes.room() == 0) bytes.reserveMore(bytes.size());
    const std::size_t piece =
        progress != nullptr ? std::min(bytes.room(), kLoadPieceBytes) : bytes.room();
    const ssize_t n = ::read(fd.get(), bytes.reserveMore(1), piece);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      bytes.clear();
      return readFailed(ReadFault::NotReadable);
    }
    bytes.grow(static_cast<std::size_t>(n));
    look.stop(bytes.size());
  }
  if (look.end()) {
    bytes.clear();
    return kCancelled;
  }
  return {};
}
#endif

/// loadFile, with memory that cannot be had for the bytes told as such.
Loaded loadOrTell(const std::string& path, FileBytes& bytes, const ReadOptions& options) {
  try {
    return loadFile(path, bytes, options);
  } catch (const std::bad_alloc&) {
    bytes.clear();
    return readFailed(ReadFault::OutOfMemory);
  }
}

/// Parses the bytes of a batch list. On Damaged and Cancelled the list is left untouched.
ReadStatus parseBatchList(std::string_view bytes, ClipList& list, ReadProgress* progress,
                          FrameRate rate) {
  // The comment sections are only passed over at first, and decoded with their records; the
  // second pass is the longer one, and its share of the work is the bytes of both it covers.
  constexpr int kRecordsFrom = ReadProgress::kParseFrom + 100;
  ProgressLook look(progress, ReadProgress::kParseFrom, kRecordsFrom, bytes.size());
  LineSplitter lines(bytes);
  std::string_view line;
  for (int i = 0; i < kHeaderLines; ++i)
    if (!lines.next(line)) return ReadStatus::Damaged;

  // A clip takes at least 40 bytes (14 lines, the tags among them), which bounds
  // the count without a pass of its own. The comments stay views into the bytes
  // until their clip is built, so each is decoded once, straight into its place.
  std::vector<std::string_view> comments;
  comments.reserve(std::min<std::size_t>(bytes.size() / 40, kMaxClips));
  for (;;) {
    if (!lines.next(line)) return ReadStatus::Damaged;
    if (line == kCmnt) {
      if (look.stop(static_cast<std::size_t>(line.data() - bytes.data())))
        return ReadStatus::Cancelled;
      std::string_view comment;
      if (!lines.next(comment)) return ReadStatus::Damaged;
      if (comments.size() >= static_cast<std::size_t>(kMaxClips)) return ReadStatus::Damaged;
      comments.push_back(comment);
      continue;
    }
    if (line == kBrec) break;
    if (line == kWsta) return ReadStatus::NoClips;
  }

  const std::size_t recordsFrom = static_cast<std::size_t>(line.data() - bytes.data());
  const std::size_t commentsFrom =
      comments.empty() ? recordsFrom : static_cast<std::size_t>(comments[0].data() - bytes.data());
  ProgressLook records(progress, kRecordsFrom, ReadProgress::kWhole, bytes.size() - commentsFrom);
  std::array<std::string_view, kFieldLines> field{};
  const int32_t maxFrames = maxTextFrames(rate);
  std::vector<ClipRecord> clips;
  // One more for the blank record the list adds, so it never moves the clips.
  clips.reserve(comments.size() + 1);
  for (const std::string_view comment : comments) {
    if (records.stop(static_cast<std::size_t>(comment.data() - bytes.data()) - commentsFrom +
                     static_cast<std::size_t>(line.data() - bytes.data()) - recordsFrom))
      return ReadStatus::Cancelled;
    for (std::string_view& f : field)
      if (!lines.next(f)) return ReadStatus::Damaged;
    const std::optional<int32_t> in = frameCountLine(field[1], maxFrames);
    const std::optional<int32_t> out = frameCountLine(field[4], maxFrames);
    if (!in || !out || *out < *in) return ReadStatus::Damaged;
    clips.emplace_back(decodeCp1251(trimSpaces(field[8])), decodeCp1251(trimSpaces(field[10])), *in,
                       *out, decodeCp1251(comment), rate);
    // The line after the record: the next "[BREC]" or the trailer's "[WSTA]".
    if (!lines.next(line)) return ReadStatus::Damaged;
  }
  if (records.end()) return ReadStatus::Cancelled;
  list.reset();
  list.setRate(rate);
  list.assign(std::move(clips));
  return ReadStatus::Read;
}

// ---------------------------------------------------------------- writing

// A loop, not find_first_of, which searches the two needles anew for every byte.
bool hasLineBreak(std::string_view s) {
  for (const char c : s)
    if (c == '\r' || c == '\n') return true;
  return false;
}

bool pointsFit(const ClipRecord& c) {
  return c.inPoint() >= 0 && c.outPoint() >= c.inPoint() && c.outPoint() <= maxTextFrames(c.rate());
}

/// Why text cannot go into its line, or nothing when it can.
std::optional<EncodeFault> fieldFault(std::string_view text, ClipField field) {
  EncodeFault f;
  f.field = field;
  if (hasLineBreak(text)) {
    f.problem = EncodeProblem::LineBreak;
    return f;
  }
  std::string scratch;
  Cp1251Fault fault;
  if (appendCp1251(scratch, text, &fault)) return std::nullopt;
  f.problem = fault.invalidUtf8 ? EncodeProblem::InvalidUtf8 : EncodeProblem::Character;
  f.codePoint = fault.invalidUtf8 ? 0 : fault.codePoint;
  return f;
}

/// The first clip, in list order and within it IN and OUT, reel, name, comment,
/// that cannot be written faithfully.
EncodeFault diagnose(const ClipList& list) {
  for (int i = 0; i < list.clipCount(); ++i) {
    const ClipRecord& c = list[i];
    std::optional<EncodeFault> fault;
    if (!pointsFit(c)) {
      fault = EncodeFault{};
      fault->field = c.inPoint() < 0 ? ClipField::In : ClipField::Out;
      fault->problem = EncodeProblem::OutOfRange;
    }
    if (!fault) fault = fieldFault(c.reel(), ClipField::Reel);
    if (!fault) fault = fieldFault(c.name(), ClipField::Name);
    if (!fault) fault = fieldFault(c.comment(), ClipField::Comment);
    if (fault) {
      fault->clip = i;
      fault->clipName = c.name();
      return *fault;
    }
  }
  return {};
}

/// Writes the file into a buffer sized once for the largest it can be (every byte
/// of a UTF-8 text gives at most one byte of Windows-1251), left uncleared, so
/// only the part written is ever touched.
class Formatter {
 public:
  explicit Formatter(std::size_t capacity) : p_(out_.reserveMore(capacity)) {}

  void put(std::string_view fixed) {
    std::memcpy(p_, fixed.data(), fixed.size());
    p_ += fixed.size();
  }
  /// The text and CR LF; false when the text cannot go into one line.
  bool line(std::string_view text) {
    char* end = encodeCp1251Into(p_, text, true);
    if (!end) return false;
    p_ = end;
    put(kEol);
    return true;
  }
  void numberLine(int32_t value) {
    p_ = std::to_chars(p_, p_ + 11, value).ptr;
    put(kEol);
  }
  /// The bytes written.
  FileBytes finish() {
    out_.grow(static_cast<std::size_t>(p_ - out_.data()));
    return std::move(out_);
  }

 private:
  FileBytes out_;
  char* p_;
};

// Per clip besides its texts: "[CMNT]" and "[BREC]" (12), the seven fixed lines
// (7), two counts of at most 8 digits (16) and 14 line ends (28).
constexpr std::size_t kFixedBytesPerClip = 12 + 7 + 16 + 28;

std::optional<FileBytes> formatOrFail(const ClipList& list) {
  const int n = list.clipCount();
  std::size_t size = kHeader.size() + kTrailer.size();
  for (int i = 0; i < n; ++i)
    size += list[i].reel().size() + list[i].name().size() + list[i].comment().size() +
            kFixedBytesPerClip;
  Formatter out(size);
  out.put(kHeader);
  for (int i = 0; i < n; ++i) {
    out.put("[CMNT]\r\n");
    if (!out.line(list[i].comment())) return std::nullopt;
  }
  for (int i = 0; i < n; ++i) {
    const ClipRecord& c = list[i];
    // Only counts the reader takes back, so every written file reads again.
    if (!pointsFit(c)) return std::nullopt;
    out.put("[BREC]\r\n3\r\n");
    out.numberLine(c.inPoint());
    out.put("0\r\n0\r\n");
    out.numberLine(c.outPoint());
    out.put("0\r\n0\r\n0\r\n");
    if (!out.line(trimSpaces(c.reel()))) return std::nullopt;
    out.put("0\r\n");
    if (!out.line(trimSpaces(c.name()))) return std::nullopt;
  }
  out.put(kTrailer);
  return out.finish();
}

}  // namespace

std::string folderOfPath(const std::string& path) {
#ifdef _WIN32
  const std::size_t cut = path.find_last_of("/\\");
#else
  const std::size_t cut = path.find_last_of('/');
#endif
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

namespace {

/// The result of a read that ran out of memory: made once what the read held is let go.
ReadResult outOfMemory() {
  ReadResult result;
  result.fault = ReadFault::OutOfMemory;
  return result;
}

/// The bytes of a batch list read, progress (when given) told and looked at.
ReadResult parseBytes(std::string_view bytes, ReadProgress* progress, FrameRate rate) {
  try {
    ReadResult result;
    result.status = parseBatchList(bytes, result.list, progress, rate);
    if (result.status == ReadStatus::Damaged) result.fault = ReadFault::NotThisFormat;
    if (result.status != ReadStatus::Read) result.list.reset();
    return result;
  } catch (const std::bad_alloc&) {
    return outOfMemory();
  }
}

}  // namespace

ReadResult readBatchList(const std::string& path, const ReadOptions& options) {
  try {
    ReadResult result;
    FileBytes bytes;
    const Loaded loaded = loadOrTell(path, bytes, options);
    result.fault = loaded.fault;
    if (loaded.load == Load::CannotOpen) return result;
    if (loaded.load == Load::Cancelled) {
      result.status = ReadStatus::Cancelled;
      return result;
    }
    result.openFolder = folderOfPath(path);
    if (loaded.load == Load::ReadFailed) return result;
    ReadResult parsed = parseBytes(bytes.view(), options.progress, options.rate);
    result.status = parsed.status;
    result.fault = parsed.fault;
    result.list = std::move(parsed.list);
    if (result.status == ReadStatus::Read && options.mediaFiles)
      result.list = withMediaFilesBeside(result.list, path);
    // Stopped by the user: as if the file had never been opened.
    if (result.status == ReadStatus::Cancelled) result.openFolder.reset();
    return result;
  } catch (const std::bad_alloc&) {
    return outOfMemory();
  }
}

ReadResult readBatchListBytes(std::string_view bytes, FrameRate rate) {
  return parseBytes(bytes, nullptr, rate);
}

namespace {

/// The bytes of the list, or nothing with fault (when given) set.
std::optional<FileBytes> format(const ClipList& list, EncodeFault* fault) {
  std::optional<FileBytes> bytes = formatOrFail(list);
  // The formatter stops at the first fault in file order; the user is told the
  // first in list order.
  if (!bytes && fault) *fault = diagnose(list);
  return bytes;
}

}  // namespace

std::optional<std::string> formatBatchList(const ClipList& list, EncodeFault* fault) {
  const std::optional<FileBytes> bytes = format(list, fault);
  if (!bytes) return std::nullopt;
  return std::string(bytes->view());
}

FileReadStatus readFileBytes(const std::string& path, FileBytes& bytes, ReadProgress* progress) {
  ReadFault fault = ReadFault::None;
  return readFileBytes(path, bytes, fault, progress);
}

FileReadStatus readFileBytes(const std::string& path, FileBytes& bytes, ReadFault& fault,
                             ReadProgress* progress) {
  bytes.clear();
  ReadOptions options;
  options.progress = progress;
  const Loaded loaded = loadOrTell(path, bytes, options);
  fault = loaded.fault;
  switch (loaded.load) {
    case Load::Ok:
      return FileReadStatus::Read;
    case Load::CannotOpen:
      return FileReadStatus::CannotOpen;
    case Load::Cancelled:
      bytes.clear();
      return FileReadStatus::Cancelled;
    case Load::ReadFailed:
      break;
  }
  bytes.clear();
  return FileReadStatus::ReadFailed;
}

WriteResult writeFileBytes(const std::string& path, std::string_view bytes) {
  WriteResult result;
  result.failure.path = path;
  result.failure.replace = replaceFileContents(path, bytes);
  result.status = result.failure.status =
      result.failure.replace.ok() ? WriteStatus::Written : WriteStatus::CannotWrite;
  return result;
}

WriteResult writeBatchList(const std::string& path, ClipList& list, bool sortOnSave) {
  if (sortOnSave) sortir(list);
  return writeBatchList(path, static_cast<const ClipList&>(list));
}

WriteResult writeBatchList(const std::string& path, const ClipList& list,
                           const ReplaceOptions& options) {
  WriteResult result;
  result.failure.path = path;
  const std::optional<FileBytes> bytes = format(list, &result.failure.encode);
  if (!bytes) {
    result.status = result.failure.status = WriteStatus::CannotEncode;
    return result;
  }
  result.failure.replace = replaceFileContents(path, bytes->view(), options);
  result.status = result.failure.status =
      result.failure.replace.ok() ? WriteStatus::Written : WriteStatus::CannotWrite;
  // The clips' media files beside the list, once the list itself is in place.
  if (result.status == WriteStatus::Written) return writeMediaFiles(path, list, options);
  return result;
}

char* FileBytes::reserveMore(std::size_t n) {
  if (capacity_ - size_ < n) {
    const std::size_t capacity = std::max(size_ + n, capacity_ * 2);
    std::unique_ptr<char[]> grown(new char[capacity]);
    if (size_ > 0) std::memcpy(grown.get(), data_.get(), size_);
    data_ = std::move(grown);
    capacity_ = capacity;
  }
  return data_.get() + size_;
}

}  // namespace marnock
