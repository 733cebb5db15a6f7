// The serial line on POSIX systems: termios, non-blocking descriptor, poll() for the waits.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <array>

#include "deck/serialline.h"

namespace marnock::deck {

namespace {

LineOutcome openOutcome(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENODEV:
      return LineOutcome::NoSuchPath;
    case EACCES:
    case EPERM:
    case EROFS:
      return LineOutcome::NoAccess;
    case EBUSY:
      return LineOutcome::Busy;
    case ENXIO:  // a device node whose device is gone
    case EIO:
      return LineOutcome::Unplugged;
    default:
      return LineOutcome::OpenFailed;
  }
}

LineOutcome ioOutcome(int error) {
  switch (error) {
    case EIO:
    case ENXIO:
    case ENODEV:
    case EPIPE:
    case EBADF:
      return LineOutcome::Unplugged;
    default:
      return LineOutcome::IoFailed;
  }
}

/// Whether fd is the slave of a pseudo-terminal (Unix98 ptys: majors 136 to 143).
bool isPseudoTerminal(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return false;
  const unsigned m = major(st.st_rdev);
  return m >= 136 && m <= 143;
}

int millis(std::chrono::milliseconds timeout) {
  return timeout.count() < 0 ? 0 : static_cast<int>(timeout.count());
}

class PosixLine final : public SerialLine {
 public:
  explicit PosixLine(int fd) : fd_(fd) {}
  ~PosixLine() override { ::close(fd_); }
  PosixLine(const PosixLine&) = delete;
  PosixLine& operator=(const PosixLine&) = delete;

  LineResult write(std::span<const uint8_t> bytes, std::chrono::milliseconds timeout) override {
    LineResult result;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (result.bytes < bytes.size()) {
      const ssize_t n = ::write(fd_, bytes.data() + result.bytes, bytes.size() - result.bytes);
      if (n > 0) {
        result.bytes += static_cast<std::size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
        result.systemError = errno;
        result.outcome = ioOutcome(errno);
        return result;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        result.outcome = LineOutcome::IoFailed;
        result.systemError = EAGAIN;
        return result;
      }
      pollfd p{fd_, POLLOUT, 0};
      if (::poll(&p, 1, millis(left)) < 0 && errno != EINTR) {
        result.systemError = errno;
        result.outcome = LineOutcome::IoFailed;
        return result;
      }
      if ((p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        result.outcome = LineOutcome::Unplugged;
        result.systemError = EIO;
        return result;
      }
    }
    return result;
  }

  LineResult read(std::span<uint8_t> into, std::chrono::milliseconds timeout) override {
    LineResult result;
    pollfd p{fd_, POLLIN, 0};
    int ready = ::poll(&p, 1, millis(timeout));
    if (ready < 0) {
      if (errno == EINTR) return result;
      result.systemError = errno;
      result.outcome = LineOutcome::IoFailed;
      return result;
    }
    if (ready == 0) return result;
    const ssize_t n = ::read(fd_, into.data(), into.size());
    if (n > 0) {
      result.bytes = static_cast<std::size_t>(n);
      return result;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return result;
    // Ready, yet nothing to read: the other side is gone (a pty whose master closed reads
    // EIO; some adapters read 0 once pulled).
    result.systemError = n < 0 ? errno : EIO;
    result.outcome = n < 0 ? ioOutcome(errno) : LineOutcome::Unplugged;
    return result;
  }

  void discardInput() override { ::tcflush(fd_, TCIFLUSH); }

 private:
  int fd_;
};

}  // namespace

OpenedLine openSerialLine(const std::string& path) {
  OpenedLine opened;
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    opened.result.systemError = errno;
    opened.result.outcome = openOutcome(errno);
    return opened;
  }
  termios tio{};
  if (::tcgetattr(fd, &tio) != 0) {
    opened.result.systemError = errno;
    opened.result.outcome =
        errno == ENOTTY || errno == EINVAL ? LineOutcome::NotSerial : LineOutcome::OpenFailed;
    ::close(fd);
    return opened;
  }
  ::cfmakeraw(&tio);
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | CSTOPB | CRTSCTS);
  tio.c_cflag |= CS8 | PARENB | PARODD | CLOCAL | CREAD;
  tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  if (isPseudoTerminal(fd)) {
    // A pseudo-terminal (a deck simulated, a network bridge) has no speed and no parity:
    // the system keeps it at 8 bits without parity and refuses to be told otherwise.
    tio.c_cflag &= ~static_cast<tcflag_t>(PARENB | PARODD);
  } else {
    ::cfsetispeed(&tio, B38400);
    ::cfsetospeed(&tio, B38400);
  }
  if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
    opened.result.systemError = errno;
    opened.result.outcome = LineOutcome::OpenFailed;
    ::close(fd);
    return opened;
  }
  ::tcflush(fd, TCIOFLUSH);
  opened.line = std::make_unique<PosixLine>(fd);
  return opened;
}

std::chrono::nanoseconds threadCpuTime() noexcept {
  timespec ts{};
  if (::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) != 0) return {};
  return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

}  // namespace marnock::deck
