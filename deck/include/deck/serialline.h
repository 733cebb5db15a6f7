#pragma once
// The serial line to a deck: 38400 baud, 8 data bits, odd parity, one stop bit, raw. POSIX
// termios on Linux (serialline_posix.cpp), the Win32 communications functions on Windows
// (serialline_win.cpp). Neither call waits longer than it is told.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace marnock::deck {

/// What became of an open, a read or a write.
enum class LineOutcome : uint8_t {
  Ok,
  NoSuchPath,  ///< the path names nothing
  NoAccess,    ///< not allowed to open it
  Busy,        ///< another program holds it
  NotSerial,   ///< it is there but no serial line (a plain file, /dev/null)
  OpenFailed,  ///< any other failure to open or set up
  Unplugged,   ///< the line went away (its other side closed, the adapter pulled)
  IoFailed,    ///< a read or write failed otherwise
};

/// An outcome with the system's error code (errno, GetLastError) where there is one and, for
/// a read or a write, the bytes moved.
struct LineResult {
  LineOutcome outcome = LineOutcome::Ok;
  int systemError = 0;
  std::size_t bytes = 0;
};

/// An open line. One thread at a time.
class SerialLine {
 public:
  virtual ~SerialLine() = default;
  /// Writes the bytes, waiting at most timeout for room; bytes says how many went.
  virtual LineResult write(std::span<const uint8_t> bytes, std::chrono::milliseconds timeout) = 0;
  /// Reads what has arrived, waiting at most timeout for the first byte; bytes 0 when none
  /// came in time (outcome Ok).
  virtual LineResult read(std::span<uint8_t> into, std::chrono::milliseconds timeout) = 0;
  /// Throws away what has arrived and not been read.
  virtual void discardInput() = 0;
};

struct OpenedLine {
  LineResult result;
  std::unique_ptr<SerialLine> line;  ///< set when result.outcome is Ok
};

/// Opens the line at path (/dev/ttyUSB0; on Windows COM3 or \\.\COM3) and sets it to 38400
/// baud, 8 data bits, odd parity, one stop bit, no flow control, raw. Never waits for the
/// other side.
OpenedLine openSerialLine(const std::string& path);

/// The processor time the calling thread has used so far.
std::chrono::nanoseconds threadCpuTime() noexcept;

}  // namespace marnock::deck
