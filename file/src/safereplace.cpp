#include "file/safereplace.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cwchar>
#include <string_view>

#include "file/batchlistfile.h"  // folderOfPath

#ifdef _WIN32
#include "winpath.h"
#else
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#endif

namespace marnock {
namespace {

// A save takes moments; a temporary this old whose writer cannot be told was
// left by a save that died.
constexpr std::int64_t kStaleSeconds = 3600;

ReplaceResult failed(ReplaceStep step, SystemFault fault = SystemFault::None,
                     std::uint32_t systemError = 0) {
  return {step, fault, systemError};
}

/// Characters of the temporaries' names after the process id: letters and digits.
constexpr std::string_view kNameChars =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

/// A fresh value for each attempt at a name, different across calls and processes.
std::uint64_t nameSeed() {
  static std::atomic<std::uint64_t> counter{0};
  const auto now =
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  std::uint64_t x = now ^ ((counter.fetch_add(1) + 1) * 0x9E3779B97F4A7C15ull);
  // splitmix64's finaliser spreads neighbouring seeds over all the bits.
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

#ifdef _WIN32
// ---------------------------------------------------------------- Windows

using detail::widen;

bool isHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

SystemFault faultOf(DWORD err) {
  switch (err) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_DRIVE:
      return SystemFault::NotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return SystemFault::AccessDenied;
    case ERROR_WRITE_PROTECT:
      return SystemFault::ReadOnlyDisk;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return SystemFault::DiskFull;
    case ERROR_FILE_TOO_LARGE:
      return SystemFault::FileTooLarge;
    case ERROR_FILENAME_EXCED_RANGE:
      return SystemFault::NameTooLong;
    case ERROR_DIRECTORY:
      return SystemFault::IsFolder;
    default:
      return SystemFault::Other;
  }
}

ReplaceResult failedWith(ReplaceStep step, DWORD err) {
  return failed(step, faultOf(err), static_cast<std::uint32_t>(err));
}

// The new temporaries carry their writer's process id: ".m", 8 hex digits of the
// id, 3 of a counter (13 characters). Older ones were ".m" and 6 hex digits.
constexpr std::size_t kNameLength = 13;
constexpr std::size_t kOldNameLength = 8;

std::wstring temporaryName(std::uint64_t seed) {
  std::array<char, 32> name{};
  std::snprintf(name.data(), name.size(), ".m%08lx%03x",
                static_cast<unsigned long>(GetCurrentProcessId()),
                static_cast<unsigned>(seed & 0xFFFu));
  bool ok = false;
  return widen(name.data(), ok);
}

bool processIsGone(DWORD pid) {
  HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!h) return GetLastError() == ERROR_INVALID_PARAMETER;
  DWORD code = 0;
  const bool ended = GetExitCodeProcess(h, &code) && code != STILL_ACTIVE;
  CloseHandle(h);
  return ended;
}

/// A path the system takes even when it is longer than MAX_PATH.
std::wstring longPathForm(const std::wstring& path) {
  if (path.size() < MAX_PATH) return path;
  const DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (n == 0) return path;
  std::wstring full(n, L'\0');
  const DWORD got = GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
  if (got == 0 || got >= n) return path;
  full.resize(got);
  if (full.rfind(L"\\\\?\\", 0) == 0) return full;
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

void removeStaleTemporaries(const std::wstring& wfolder) {
  WIN32_FIND_DATAW found{};
  HANDLE find = FindFirstFileW(longPathForm(wfolder + L".m*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  const DWORD self = GetCurrentProcessId();
  FILETIME nowFt{};
  GetSystemTimeAsFileTime(&nowFt);
  const auto ticks = [](const FILETIME& ft) {
    return (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  };
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    const std::wstring name = found.cFileName;
    if (name.size() != kNameLength && name.size() != kOldNameLength) continue;
    bool hex = true;
    for (std::size_t i = 2; i < name.size(); ++i)
      hex = hex && name[i] < 0x80 && isHex(static_cast<char>(name[i]));
    if (!hex) continue;
    bool stale = false;
    if (name.size() == kNameLength) {
      const DWORD pid = static_cast<DWORD>(std::wcstoul(name.substr(2, 8).c_str(), nullptr, 16));
      stale = pid != self && processIsGone(pid);
    } else {
      const std::uint64_t age = ticks(nowFt) - ticks(found.ftLastWriteTime);
      stale = age / 10'000'000ull > static_cast<std::uint64_t>(kStaleSeconds);
    }
    if (stale) DeleteFileW(longPathForm(wfolder + name).c_str());
  } while (FindNextFileW(find, &found));
  FindClose(find);
}

ReplaceResult replace(const std::string& path, std::string_view bytes,
                      const ReplaceOptions& options) {
  if (path.empty()) return failed(ReplaceStep::NoPath);
  bool ok = false;
  const std::wstring wpath = widen(path, ok);
  if (!ok || path.find('\0') != std::string::npos)
    return failedWith(ReplaceStep::BadPath, ERROR_INVALID_NAME);
  const DWORD attrs = GetFileAttributesW(wpath.c_str());
  if (attrs != INVALID_FILE_ATTRIBUTES) {
    if (attrs & FILE_ATTRIBUTE_DIRECTORY) return failed(ReplaceStep::TargetIsFolder);
    // MoveFileEx would fail on it anyway; the desktop refuses that.
    if ((attrs & FILE_ATTRIBUTE_READONLY) && options.refuseReadOnlyTarget)
      return failedWith(ReplaceStep::Permission, ERROR_ACCESS_DENIED);
  }
  const std::string folder = folderOfPath(path);
  if (path.size() == folder.size()) return failed(ReplaceStep::TargetIsFolder);
  const std::wstring wfolder = widen(folder, ok);
  removeStaleTemporaries(wfolder);

  std::wstring wtemp;
  HANDLE h = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 100 && h == INVALID_HANDLE_VALUE; ++attempt) {
    wtemp = longPathForm(wfolder + temporaryName(nameSeed()));
    h = CreateFileW(wtemp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                    nullptr);
    if (h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
      return failedWith(ReplaceStep::CreateTemporary, GetLastError());
  }
  if (h == INVALID_HANDLE_VALUE) return failedWith(ReplaceStep::CreateTemporary, ERROR_FILE_EXISTS);
  if (options.onStage) options.onStage(ReplaceStage::Created);
  DWORD err = 0;
  ReplaceStep step = ReplaceStep::Write;
  for (std::size_t done = 0; done < bytes.size() && !err;) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    DWORD wrote = 0;
    if (!WriteFile(h, bytes.data() + done, chunk, &wrote, nullptr) || wrote == 0)
      err = GetLastError() ? GetLastError() : ERROR_WRITE_FAULT;
    done += wrote;
  }
  if (!err) {
    if (!FlushFileBuffers(h)) {
      err = GetLastError();
      step = ReplaceStep::Flush;
    } else if (options.onStage) {
      options.onStage(ReplaceStage::Flushed);
    }
  }
  if (!CloseHandle(h) && !err) {
    err = GetLastError();
    step = ReplaceStep::Close;
  }
  if (!err && options.onStage) {
    options.onStage(ReplaceStage::Written);
    options.onStage(ReplaceStage::Named);
  }
  if (!err && !MoveFileExW(wtemp.c_str(), wpath.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    err = GetLastError();
    step = ReplaceStep::Rename;
  }
  if (err) {
    DeleteFileW(wtemp.c_str());
    return failedWith(step, err);
  }
  if (options.onStage) options.onStage(ReplaceStage::FolderFlushed);
  return {};
}

#else
// ---------------------------------------------------------------- POSIX

SystemFault faultOf(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return SystemFault::NotFound;
    case EACCES:
    case EPERM:
      return SystemFault::AccessDenied;
    case EROFS:
      return SystemFault::ReadOnlyDisk;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return SystemFault::DiskFull;
    case EFBIG:
      return SystemFault::FileTooLarge;
    case EISDIR:
      return SystemFault::IsFolder;
    case ENAMETOOLONG:
      return SystemFault::NameTooLong;
    default:
      return SystemFault::Other;
  }
}

ReplaceResult failedWith(ReplaceStep step, int err) {
  return failed(step, faultOf(err), static_cast<std::uint32_t>(err));
}

/// While it lives, a write past the file-size limit (RLIMIT_FSIZE) fails with
/// EFBIG in this thread instead of killing the whole process with SIGXFSZ: the
/// signal is blocked, and one it raised is taken back before it is unblocked.
class FileSizeSignalGuard {
 public:
  FileSizeSignalGuard() {
    sigset_t xfsz;
    sigemptyset(&xfsz);
    sigaddset(&xfsz, SIGXFSZ);
    blocked_ = pthread_sigmask(SIG_BLOCK, &xfsz, &previous_) == 0;
    sigset_t pending;
    sigemptyset(&pending);
    // One that was already waiting belongs to the caller; leave it be.
    pendingBefore_ = sigpending(&pending) == 0 && sigismember(&pending, SIGXFSZ) == 1;
  }
  ~FileSizeSignalGuard() {
    if (!blocked_) return;
    if (!pendingBefore_) {
      sigset_t xfsz;
      sigemptyset(&xfsz);
      sigaddset(&xfsz, SIGXFSZ);
      const timespec now{0, 0};
      while (sigtimedwait(&xfsz, nullptr, &now) == SIGXFSZ) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  FileSizeSignalGuard(const FileSizeSignalGuard&) = delete;
  FileSizeSignalGuard& operator=(const FileSizeSignalGuard&) = delete;

 private:
  sigset_t previous_{};
  bool blocked_ = false;
  bool pendingBefore_ = false;
};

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

constexpr std::string_view kTemporaryPrefix = ".marnock-";

/// ".marnock-<pid>-<6 letters or digits>"; older versions wrote ".marnock-" and
/// the 6 characters of mkstemp alone.
std::string temporaryName(std::uint64_t seed) {
  std::string name(kTemporaryPrefix);
  name += std::to_string(static_cast<long long>(::getpid()));
  name += '-';
  for (int i = 0; i < 6; ++i) {
    name += kNameChars[seed % kNameChars.size()];
    seed /= kNameChars.size();
  }
  return name;
}

bool isNameChar(char c) { return kNameChars.find(c) != std::string_view::npos; }

/// The writer's process id of a temporary's name; 0 for the older names without
/// one, -1 for a name that is not a temporary of ours.
long long writerOf(std::string_view name) {
  if (name.substr(0, kTemporaryPrefix.size()) != kTemporaryPrefix) return -1;
  name.remove_prefix(kTemporaryPrefix.size());
  const auto suffixOk = [](std::string_view s) {
    return s.size() == 6 && std::all_of(s.begin(), s.end(), isNameChar);
  };
  const std::size_t dash = name.find('-');
  if (dash == std::string_view::npos) return suffixOk(name) ? 0 : -1;
  if (dash == 0 || dash > 18 || !suffixOk(name.substr(dash + 1))) return -1;
  long long pid = 0;
  for (char c : name.substr(0, dash)) {
    if (c < '0' || c > '9') return -1;
    pid = pid * 10 + (c - '0');
  }
  return pid > 0 ? pid : -1;
}

bool processIsGone(long long pid) {
  if (pid > 0x7FFFFFFF) return true;
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

void removeStaleTemporaries(int dirFd) {
  const int scanFd = ::dup(dirFd);
  if (scanFd < 0) return;
  DIR* dir = ::fdopendir(scanFd);
  if (!dir) {
    ::close(scanFd);
    return;
  }
  const long long self = ::getpid();
  const uid_t me = ::geteuid();
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = ::readdir(dir)) {
    const long long pid = writerOf(entry->d_name);
    if (pid < 0 || pid == self) continue;
    struct stat st {};
    if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != me) continue;
    const bool stale = pid > 0 ? processIsGone(pid) : now - st.st_mtime > kStaleSeconds;
    if (stale) ::unlinkat(dirFd, entry->d_name, 0);
  }
  ::closedir(dir);
}

/// Gives the unnamed temporary fd a fresh name in the folder; false with err set
/// when the system cannot (no /proc, a file system without links). err is left
/// alone when a name is given, whichever way gave it.
bool nameUnnamed(int fd, int dirFd, std::string& name, int& err) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = temporaryName(nameSeed());
    if (::linkat(AT_FDCWD, self.c_str(), dirFd, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno == EEXIST) continue;
    const int viaProc = errno;
#ifdef AT_EMPTY_PATH
    // Without /proc: Linux 6.10 on lets the opener of the file do it; older kernels ask
    // for CAP_DAC_READ_SEARCH, so it fails there for most users.
    if (::linkat(fd, "", dirFd, name.c_str(), AT_EMPTY_PATH) == 0) return true;
    if (errno == EEXIST) continue;
#endif
    err = viaProc;
    return false;
  }
  err = EEXIST;
  return false;
}

ReplaceResult replace(const std::string& path, std::string_view bytes,
                      const ReplaceOptions& options) {
  if (path.empty()) return failed(ReplaceStep::NoPath);
  if (path.find('\0') != std::string::npos) return failedWith(ReplaceStep::BadPath, EINVAL);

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
    if (S_ISDIR(st.st_mode)) return failedWith(ReplaceStep::TargetIsFolder, EISDIR);
    if (!S_ISREG(st.st_mode)) return failed(ReplaceStep::TargetNotRegular);
    // rename would replace a file we may not write to; the desktop refuses that.
    if (options.refuseReadOnlyTarget && ::access(target.c_str(), W_OK) != 0)
      return failedWith(ReplaceStep::Permission, errno);
    exists = true;
    mode = st.st_mode & 07777;
  } else if (errno != ENOENT) {
    return failedWith(ReplaceStep::InspectTarget, errno);
  }

  const std::string folder = folderOfPath(target);
  const std::string base = target.substr(folder.size());
  if (base.empty()) return failedWith(ReplaceStep::TargetIsFolder, EISDIR);
  const std::string dirPath = folder.empty() ? std::string(".") : folder;
  const int dirFd = ::open(dirPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return failedWith(ReplaceStep::CreateTemporary, errno);
  removeStaleTemporaries(dirFd);

  const FileSizeSignalGuard sizeGuard;
  // A new file's mode is 0666 less the umask, which the system applies itself;
  // an existing one's is set once the temporary is open, before any byte is in it.
  const mode_t createMode = exists ? 0600 : 0666;
  std::string name;
  bool named = false;
  int fd = -1;
#ifdef O_TMPFILE
  if (options.allowUnnamedTemporary)
    fd = ::openat(dirFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, createMode);
#endif
  if (fd < 0) {
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
      name = temporaryName(nameSeed());
      fd = ::openat(dirFd, name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, createMode);
      if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
      const int err = errno;
      ::close(dirFd);
      return failedWith(ReplaceStep::CreateTemporary, err);
    }
    named = true;
  }
  if (options.onStage) options.onStage(ReplaceStage::Created);

  int err = 0;
  ReplaceStep step = ReplaceStep::Write;
  if (exists) (void)::fchmod(fd, mode);  // not fatal: the file keeps a private mode
  if (!writeAll(fd, bytes, err)) {
    step = ReplaceStep::Write;
  } else if (::fsync(fd) != 0) {
    err = errno;
    step = ReplaceStep::Flush;
  } else if (options.onStage) {
    options.onStage(ReplaceStage::Flushed);
  }
  if (!err && options.onStage) options.onStage(ReplaceStage::Written);
  if (!err && !named) {
    if (nameUnnamed(fd, dirFd, name, err))
      named = true;
    else
      step = ReplaceStep::CreateTemporary;
  }
  if (::close(fd) != 0 && !err) {
    err = errno;
    step = ReplaceStep::Close;
  }
  if (!err && options.onStage) options.onStage(ReplaceStage::Named);
  if (!err && ::renameat(dirFd, name.c_str(), AT_FDCWD, target.c_str()) != 0) {
    err = errno;
    step = ReplaceStep::Rename;
  }
  if (err) {
    if (named) ::unlinkat(dirFd, name.c_str(), 0);
    ::close(dirFd);
    if (step == ReplaceStep::CreateTemporary && options.allowUnnamedTemporary) {
      // The unnamed temporary could not be given a name here: a named one can.
      ReplaceOptions plain = options;
      plain.allowUnnamedTemporary = false;
      return replace(path, bytes, plain);
    }
    return failedWith(step, err);
  }
  // Make the rename itself durable; a failure here no longer risks the data.
  if (::fsync(dirFd) == 0 && options.onStage) options.onStage(ReplaceStage::FolderFlushed);
  ::close(dirFd);
  return {};
}
#endif

}  // namespace

SystemFault systemFaultOf(std::uint32_t systemError) {
#ifdef _WIN32
  return faultOf(static_cast<DWORD>(systemError));
#else
  return faultOf(static_cast<int>(systemError));
#endif
}

ReplaceResult replaceFileContents(const std::string& path, std::string_view bytes,
                                  const ReplaceOptions& options) {
  return replace(path, bytes, options);
}

}  // namespace marnock
