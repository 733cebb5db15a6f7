#include "file/batchlistfile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "core/number.h"
#include "core/timecode.h"
#include "file/cp1251.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// io.h's _get_osfhandle gives the Win32 handle of an open stream.
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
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

/// Splits the file into lines: CR LF, a lone LF and a lone CR each end a line;
/// a last line without an end is still a line, and nothing after the last end is.
class LineReader {
 public:
  explicit LineReader(std::string_view data) : data_(data) {}

  bool next(std::string_view& line) {
    const std::size_t size = data_.size();
    if (pos_ >= size) return false;
    const char* p = data_.data();
    std::size_t i = pos_;
    while (i < size && p[i] != '\r' && p[i] != '\n') ++i;
    line = data_.substr(pos_, i - pos_);
    if (i < size) {
      if (p[i] == '\r' && i + 1 < size && p[i + 1] == '\n') ++i;
      ++i;
    }
    pos_ = i;
    return true;
  }

 private:
  std::string_view data_;
  std::size_t pos_ = 0;
};

/// Removes leading and trailing spaces (0x20 only; tabs and other blanks stay).
std::string_view trimSpaces(std::string_view s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return s.substr(b, e - b);
}

/// A frame count line: lenient decimal, half to even, 0 to 23,039,999.
std::optional<int32_t> frameCountLine(std::string_view line) {
  return roundToRange(readLeadingNumber(line), 0, kMaxTextFrames);
}

enum class Load { Ok, CannotOpen, ReadFailed };

// A full list is about 2 MB; anything past this is not a batch list, and the
// cap keeps an endless source (a device, a runaway pipe) from eating the memory.
constexpr std::size_t kMaxFileBytes = std::size_t{256} << 20;

#ifdef _WIN32
std::wstring widen(const std::string& utf8, bool& ok) {
  ok = true;
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                    static_cast<int>(utf8.size()), nullptr, 0);
  if (n <= 0) {
    ok = false;
    return {};
  }
  std::wstring w(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                      w.data(), n);
  return w;
}

std::string narrow(const std::wstring& w) {
  if (w.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0,
                                    nullptr, nullptr);
  std::string s(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  if (n > 0)
    WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr,
                        nullptr);
  return s;
}

Load loadFile(const std::string& path, std::string& bytes) {
  bool ok = false;
  const std::wstring wpath = widen(path, ok);
  if (!ok || path.find('\0') != std::string::npos) return Load::CannotOpen;
  std::FILE* f = _wfopen(wpath.c_str(), L"rb");
  if (!f) return Load::CannotOpen;
  // A device (NUL, CON, COM1, also as "con.pbl") is not a file one can open as a
  // document, and reading the console would wait for typing.
  const DWORD type = GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f))));
  if (type != FILE_TYPE_DISK && type != FILE_TYPE_PIPE) {
    std::fclose(f);
    return Load::CannotOpen;
  }
  bytes.clear();
  std::array<char, 1 << 16> chunk{};
  std::size_t got = 0;
  while ((got = std::fread(chunk.data(), 1, chunk.size(), f)) > 0 && bytes.size() <= kMaxFileBytes)
    bytes.append(chunk.data(), got);
  const bool failed = std::ferror(f) != 0 || bytes.size() > kMaxFileBytes;
  std::fclose(f);
  return failed ? Load::ReadFailed : Load::Ok;
}
#else
Load loadFile(const std::string& path, std::string& bytes) {
  if (path.find('\0') != std::string::npos) return Load::CannotOpen;
  // Without O_NONBLOCK opening a named pipe waits for a writer, for ever if none
  // comes; with it the open returns at once, and a pipe nobody writes to reads
  // as empty.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Load::CannotOpen;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode))) {
    // A folder or a device is not a file one can open as a document.
    ::close(fd);
    return Load::CannotOpen;
  }
  // Reads wait again for what a pipe's writer still has to send.
  const int openFlags = ::fcntl(fd, F_GETFL);
  if (openFlags != -1) (void)::fcntl(fd, F_SETFL, openFlags & ~O_NONBLOCK);
  // One read of the whole file; the size is only a hint (the file may grow, or
  // be a pipe), so the loop runs until the end.
  if (S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) > kMaxFileBytes) {
    ::close(fd);
    return Load::ReadFailed;
  }
  bytes.resize(S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) + 1 : 65536);
  std::size_t total = 0;
  for (;;) {
    if (total > kMaxFileBytes) {
      ::close(fd);
      bytes.clear();
      return Load::ReadFailed;
    }
    if (total == bytes.size()) bytes.resize(bytes.size() * 2);
    const ssize_t n = ::read(fd, bytes.data() + total, bytes.size() - total);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      bytes.clear();
      return Load::ReadFailed;
    }
    total += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(total);
  return Load::Ok;
}
#endif

/// Parses the bytes of a batch list. On Damaged the list is left untouched.
ReadStatus parseBatchList(std::string_view bytes, ClipList& list) {
  LineReader lines(bytes);
  std::string_view line;
  for (int i = 0; i < kHeaderLines; ++i)
    if (!lines.next(line)) return ReadStatus::Damaged;

  // A clip takes at least 40 bytes (14 lines, the tags among them), which bounds
  // the count without a pass of its own.
  std::vector<std::string> comments;
  comments.reserve(std::min<std::size_t>(bytes.size() / 40, kMaxClips));
  for (;;) {
    if (!lines.next(line)) return ReadStatus::Damaged;
    if (line == kCmnt) {
      std::string_view comment;
      if (!lines.next(comment)) return ReadStatus::Damaged;
      if (comments.size() >= static_cast<std::size_t>(kMaxClips)) return ReadStatus::Damaged;
      comments.push_back(decodeCp1251(comment));
      continue;
    }
    if (line == kBrec) break;
    if (line == kWsta) return ReadStatus::NoClips;
  }

  std::array<std::string_view, kFieldLines> field{};
  std::vector<ClipRecord> clips;
  clips.reserve(comments.size());
  for (std::string& comment : comments) {
    for (std::string_view& f : field)
      if (!lines.next(f)) return ReadStatus::Damaged;
    const std::optional<int32_t> in = frameCountLine(field[1]);
    const std::optional<int32_t> out = frameCountLine(field[4]);
    if (!in || !out || *out < *in) return ReadStatus::Damaged;
    clips.emplace_back(decodeCp1251(trimSpaces(field[8])), decodeCp1251(trimSpaces(field[10])), *in,
                       *out, std::move(comment));
    // The line after the record: the next "[BREC]" or the trailer's "[WSTA]".
    if (!lines.next(line)) return ReadStatus::Damaged;
  }
  list.assign(std::move(clips));
  return ReadStatus::Read;
}

// ---------------------------------------------------------------- writing

enum class Field { Reel, Name, Comment };

const char* fieldWhere(Field f) {
  switch (f) {
    case Field::Reel:
      return "в названии катушки";
    case Field::Name:
      return "в имени клипа";
    case Field::Comment:
      return "в комментарии";
  }
  return "";
}

std::string hexCodePoint(char32_t cp) {
  std::array<char, 16> buf{};
  std::snprintf(buf.data(), buf.size(), "U+%04X", static_cast<unsigned>(cp));
  return buf.data();
}

bool hasLineBreak(std::string_view s) {
  for (const char c : s)
    if (c == '\r' || c == '\n') return true;
  return false;
}

/// The user's name for clip i (0-based) in messages: its row number and, when
/// the name can be shown, the name.
std::string clipLabel(const ClipRecord& clip, int i) {
  std::string s = "Клип " + std::to_string(i + 1);
  if (!clip.name().empty() && !hasLineBreak(clip.name()) && fitsCp1251(clip.name()))
    s += " («" + clip.name() + "»)";
  return s;
}

/// Why text cannot go into its line, or nothing when it can.
std::optional<std::string> fieldFault(std::string_view text, Field f) {
  if (hasLineBreak(text)) return std::string(fieldWhere(f)) + " есть перевод строки";
  std::string scratch;
  Cp1251Fault fault;
  if (appendCp1251(scratch, text, &fault)) return std::nullopt;
  if (fault.invalidUtf8) return std::string(fieldWhere(f)) + " есть испорченный текст (не UTF-8)";
  std::size_t len = 1;
  const auto lead = static_cast<unsigned char>(text[fault.offset]);
  if (lead >= 0xF0)
    len = 4;
  else if (lead >= 0xE0)
    len = 3;
  else if (lead >= 0xC0)
    len = 2;
  return std::string(fieldWhere(f)) + " есть символ «" +
         std::string(text.substr(fault.offset, len)) + "» (" + hexCodePoint(fault.codePoint) +
         "), которого нет в кодировке Windows-1251";
}

/// The first reason, in list order, why the list cannot be written faithfully.
std::string diagnose(const ClipList& list) {
  for (int i = 0; i < list.clipCount(); ++i) {
    const ClipRecord& c = list[i];
    if (c.inPoint() < 0 || c.outPoint() < c.inPoint() || c.outPoint() > kMaxTextFrames)
      return clipLabel(c, i) + ": точки IN и OUT вне допустимого диапазона. Файл не записан.";
    for (auto [text, f] : {std::pair<std::string_view, Field>{c.reel(), Field::Reel},
                           {c.name(), Field::Name},
                           {c.comment(), Field::Comment}}) {
      if (auto fault = fieldFault(text, f))
        return clipLabel(c, i) + ": " + *fault + ". Файл не записан.";
    }
  }
  return "Список нельзя записать в кодировке Windows-1251. Файл не записан.";
}

/// Appends text and CR LF; false when the text cannot go into one line.
bool appendLine(std::string& out, std::string_view text) {
  if (hasLineBreak(text)) return false;
  if (!appendCp1251(out, text)) return false;
  out.append(kEol);
  return true;
}

void appendNumberLine(std::string& out, int32_t value) {
  std::array<char, 16> buf{};
  auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value);
  (void)ec;
  out.append(buf.data(), end);
  out.append(kEol);
}

std::optional<std::string> formatOrFail(const ClipList& list) {
  const int n = list.clipCount();
  std::size_t size = kHeader.size() + kTrailer.size();
  for (int i = 0; i < n; ++i)
    size += list[i].reel().size() + list[i].name().size() + list[i].comment().size() + 96;
  std::string out;
  out.reserve(size);
  out.append(kHeader);
  for (int i = 0; i < n; ++i) {
    out.append(kCmnt).append(kEol);
    if (!appendLine(out, list[i].comment())) return std::nullopt;
  }
  for (int i = 0; i < n; ++i) {
    const ClipRecord& c = list[i];
    // Only counts the reader takes back, so every written file reads again.
    if (c.inPoint() < 0 || c.outPoint() < c.inPoint() || c.outPoint() > kMaxTextFrames)
      return std::nullopt;
    out.append("[BREC]\r\n3\r\n");
    appendNumberLine(out, c.inPoint());
    out.append("0\r\n0\r\n");
    appendNumberLine(out, c.outPoint());
    out.append("0\r\n0\r\n0\r\n");
    if (!appendLine(out, trimSpaces(c.reel()))) return std::nullopt;
    out.append("0\r\n");
    if (!appendLine(out, trimSpaces(c.name()))) return std::nullopt;
  }
  out.append(kTrailer);
  return out;
}

// ---------------------------------------------------------------- replacing a file

WriteResult cannotWrite(const std::string& path, const std::string& why) {
  return {WriteStatus::CannotWrite, "Не удалось записать файл «" + path + "»: " + why + "."};
}

#ifdef _WIN32
std::string systemMessage(DWORD err) {
  wchar_t* buf = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, err, 0, reinterpret_cast<wchar_t*>(&buf), 0, nullptr);
  std::wstring w =
      n && buf ? std::wstring(buf, n) : std::wstring(L"ошибка ") + std::to_wstring(err);
  if (buf) LocalFree(buf);
  while (!w.empty() &&
         (w.back() == L'\r' || w.back() == L'\n' || w.back() == L' ' || w.back() == L'.'))
    w.pop_back();
  return narrow(w);
}

/// The user's words for the failures a save usually meets; nothing for the rarer ones.
const char* plainReason(DWORD err) {
  switch (err) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_DRIVE:
      return "папка не найдена";
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return "нет доступа";
    case ERROR_WRITE_PROTECT:
      return "диск только для чтения";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return "на диске нет места";
    case ERROR_FILENAME_EXCED_RANGE:
      return "слишком длинное имя";
    default:
      return nullptr;
  }
}

/// The reason in plain Russian, with the system's own text after it for whoever
/// has to look further.
WriteResult failWith(const std::string& path, DWORD err) {
  const std::string system = systemMessage(err);
  const char* plain = plainReason(err);
  return cannotWrite(path, plain ? std::string(plain) + " (" + system + ")" : system);
}

WriteResult replaceFile(const std::string& path, std::string_view bytes) {
  if (path.empty()) return cannotWrite(path, "не указано имя файла");
  bool ok = false;
  const std::wstring wpath = widen(path, ok);
  if (!ok || path.find('\0') != std::string::npos) return failWith(path, ERROR_INVALID_NAME);
  const DWORD attrs = GetFileAttributesW(wpath.c_str());
  if (attrs != INVALID_FILE_ATTRIBUTES) {
    if (attrs & FILE_ATTRIBUTE_DIRECTORY) return cannotWrite(path, "это папка");
    // MoveFileEx would fail on it anyway; the desktop refuses that.
    if (attrs & FILE_ATTRIBUTE_READONLY) return failWith(path, ERROR_ACCESS_DENIED);
  }
  const std::string folder = folderOfPath(path);
  const std::string base = path.substr(folder.size());
  if (base.empty()) return cannotWrite(path, "это папка");
  // A short name of its own, 8 characters: beside a document path as long as the
  // dialogs allow (254 characters, the name at least ".pbl") the temporary's path
  // stays within the 259 characters Windows takes.
  std::wstring wtemp;
  HANDLE h = INVALID_HANDLE_VALUE;
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100 && h == INVALID_HANDLE_VALUE; ++attempt) {
    const unsigned long long seed =
        GetTickCount64() * 2654435761ull + GetCurrentProcessId() * 40503ull + ++counter;
    std::array<char, 16> name{};
    std::snprintf(name.data(), name.size(), ".m%06llx", seed & 0xFFFFFFull);
    wtemp = widen(folder + name.data(), ok);
    h = CreateFileW(wtemp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                    nullptr);
    if (h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
      return failWith(path, GetLastError());
  }
  if (h == INVALID_HANDLE_VALUE) return failWith(path, ERROR_FILE_EXISTS);
  DWORD err = 0;
  std::size_t done = 0;
  while (done < bytes.size() && !err) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    DWORD wrote = 0;
    if (!WriteFile(h, bytes.data() + done, chunk, &wrote, nullptr) || wrote == 0)
      err = GetLastError() ? GetLastError() : ERROR_WRITE_FAULT;
    done += wrote;
  }
  if (!err && !FlushFileBuffers(h)) err = GetLastError();
  if (!CloseHandle(h) && !err) err = GetLastError();
  if (!err && !MoveFileExW(wtemp.c_str(), wpath.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    err = GetLastError();
  if (err) {
    DeleteFileW(wtemp.c_str());
    return failWith(path, err);
  }
  return {WriteStatus::Written, {}};
}
#else
/// The user's words for the failures a save usually meets; nothing for the rarer ones.
const char* plainReason(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return "папка не найдена";
    case EACCES:
    case EPERM:
      return "нет доступа";
    case EROFS:
      return "диск только для чтения";
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return "на диске нет места";
    case EISDIR:
      return "это папка";
    case ENAMETOOLONG:
      return "слишком длинное имя";
    default:
      return nullptr;
  }
}

/// The reason in plain Russian, with the system's own text (in the process's locale, often
/// English) after it for whoever has to look further.
WriteResult failWith(const std::string& path, int err) {
  const std::string system = std::strerror(err);
  const char* plain = plainReason(err);
  return cannotWrite(path, plain ? std::string(plain) + " (" + system + ")" : system);
}

mode_t currentUmask() {
  const mode_t m = ::umask(0);
  ::umask(m);
  return m;
}

bool writeAll(int fd, std::string_view bytes, int& err) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    if (n == 0) {
      err = ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

WriteResult replaceFile(const std::string& path, std::string_view bytes) {
  if (path.empty()) return cannotWrite(path, "не указано имя файла");
  if (path.find('\0') != std::string::npos) return failWith(path, EINVAL);

  // Replace what a symbolic link points at, not the link itself.
  std::string target = path;
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
  }

  bool exists = false;
  mode_t mode = 0;
  if (::stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return failWith(path, EISDIR);
    if (!S_ISREG(st.st_mode)) return cannotWrite(path, "это не обычный файл");
    // rename would replace a file we may not write to; the desktop refuses that.
    if (::access(target.c_str(), W_OK) != 0) return failWith(path, errno);
    exists = true;
    mode = st.st_mode & 07777;
  } else if (errno != ENOENT) {
    return failWith(path, errno);
  }

  const std::string folder = folderOfPath(target);
  const std::string base = target.substr(folder.size());
  if (base.empty()) return failWith(path, EISDIR);
  // A short name of its own: the document's name may already be as long as the
  // file system allows.
  std::string temp = folder + ".marnock-XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return failWith(path, errno);

  int err = 0;
  if (::fchmod(fd, exists ? mode : (0666 & ~currentUmask())) != 0) {
    // Not fatal: the new file keeps the temporary's private mode.
  }
  if (writeAll(fd, bytes, err) && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && !err) err = errno;
  if (!err && ::rename(temp.c_str(), target.c_str()) != 0) err = errno;
  if (err) {
    ::unlink(temp.c_str());
    return failWith(path, err);
  }
  // Make the rename itself durable; a failure here no longer risks the data.
  const std::string dir = folder.empty() ? std::string(".") : folder;
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    (void)::fsync(dfd);
    ::close(dfd);
  }
  return {WriteStatus::Written, {}};
}
#endif

}  // namespace

std::string folderOfPath(const std::string& path) {
#ifdef _WIN32
  const std::size_t cut = path.find_last_of("/\\");
#else
  const std::size_t cut = path.find_last_of('/');
#endif
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

ReadResult readBatchList(const std::string& path) {
  ReadResult result;
  std::string bytes;
  const Load load = loadFile(path, bytes);
  if (load == Load::CannotOpen) return result;
  result.openFolder = folderOfPath(path);
  if (load == Load::ReadFailed) return result;
  result.status = parseBatchList(bytes, result.list);
  if (result.status != ReadStatus::Read) result.list.reset();
  return result;
}

std::optional<std::string> formatBatchList(const ClipList& list) { return formatOrFail(list); }

FileReadStatus readFileBytes(const std::string& path, std::string& bytes) {
  bytes.clear();
  switch (loadFile(path, bytes)) {
    case Load::Ok:
      return FileReadStatus::Read;
    case Load::CannotOpen:
      return FileReadStatus::CannotOpen;
    case Load::ReadFailed:
      break;
  }
  bytes.clear();
  return FileReadStatus::ReadFailed;
}

WriteResult writeFileBytes(const std::string& path, std::string_view bytes) {
  return replaceFile(path, bytes);
}

WriteResult writeBatchList(const std::string& path, ClipList& list, bool sortOnSave) {
  if (sortOnSave) sortir(list);
  return writeBatchList(path, list);
}

WriteResult writeBatchList(const std::string& path, const ClipList& list) {
  const std::optional<std::string> bytes = formatOrFail(list);
  if (!bytes) return {WriteStatus::CannotEncode, diagnose(list)};
  return replaceFile(path, *bytes);
}

}  // namespace marnock
