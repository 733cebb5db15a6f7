// The serial line on Windows: CreateFileW, the DCB and the COMMTIMEOUTS of the Win32
// communications functions. A read waits at most its timeout for the first byte
// (ReadIntervalTimeout and ReadTotalTimeoutMultiplier MAXDWORD), a write at most its own.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>

#include "deck/serialline.h"

namespace marnock::deck {

namespace {

std::wstring widen(const std::string& text) {
  if (text.empty()) return {};
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
  if (size > 0)
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

/// COM10 and above open only as \\.\COM10; the prefix does no harm to the others.
std::wstring devicePath(const std::string& path) {
  std::wstring wide = widen(path);
  if (wide.rfind(L"\\\\", 0) != 0) wide = L"\\\\.\\" + wide;
  return wide;
}

LineOutcome openOutcome(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_NAME:
      return LineOutcome::NoSuchPath;
    case ERROR_ACCESS_DENIED:  // a port another program holds opens with this
    case ERROR_SHARING_VIOLATION:
      return LineOutcome::Busy;
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_NOT_READY:
      return LineOutcome::Unplugged;
    default:
      return LineOutcome::OpenFailed;
  }
}

LineOutcome ioOutcome(DWORD error) {
  switch (error) {
    case ERROR_DEVICE_REMOVED:
    case ERROR_BAD_COMMAND:
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_OPERATION_ABORTED:
    case ERROR_GEN_FAILURE:
    case ERROR_INVALID_HANDLE:
      return LineOutcome::Unplugged;
    default:
      return LineOutcome::IoFailed;
  }
}

DWORD millis(std::chrono::milliseconds timeout) {
  if (timeout.count() <= 0) return 1;
  return static_cast<DWORD>(timeout.count());
}

class WindowsLine final : public SerialLine {
 public:
  explicit WindowsLine(HANDLE handle) : handle_(handle) {}
  ~WindowsLine() override { CloseHandle(handle_); }
  WindowsLine(const WindowsLine&) = delete;
  WindowsLine& operator=(const WindowsLine&) = delete;

  LineResult write(std::span<const uint8_t> bytes, std::chrono::milliseconds timeout) override {
    LineResult result;
    if (!setTimeouts(0, millis(timeout))) return failed(result);
    DWORD written = 0;
    if (!WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
      return failed(result);
    result.bytes = written;
    if (written < bytes.size()) result.outcome = LineOutcome::IoFailed;
    return result;
  }

  LineResult read(std::span<uint8_t> into, std::chrono::milliseconds timeout) override {
    LineResult result;
    if (!setTimeouts(millis(timeout), 0)) return failed(result);
    DWORD got = 0;
    if (!ReadFile(handle_, into.data(), static_cast<DWORD>(into.size()), &got, nullptr))
      return failed(result);
    result.bytes = got;
    return result;
  }

  void discardInput() override { PurgeComm(handle_, PURGE_RXCLEAR | PURGE_RXABORT); }

 private:
  LineResult& failed(LineResult& result) {
    const DWORD error = GetLastError();
    result.systemError = static_cast<int>(error);
    result.outcome = ioOutcome(error);
    ClearCommError(handle_, nullptr, nullptr);
    return result;
  }

  bool setTimeouts(DWORD readMs, DWORD writeMs) {
    if (readMs == readMs_ && writeMs == writeMs_) return true;
    COMMTIMEOUTS t{};
    // With both MAXDWORD and a constant, ReadFile returns as soon as a byte is there, or
    // after the constant with nothing.
    t.ReadIntervalTimeout = MAXDWORD;
    t.ReadTotalTimeoutMultiplier = MAXDWORD;
    t.ReadTotalTimeoutConstant = readMs == 0 ? 1 : readMs;
    t.WriteTotalTimeoutMultiplier = 0;
    t.WriteTotalTimeoutConstant = writeMs == 0 ? 50 : writeMs;
    if (!SetCommTimeouts(handle_, &t)) return false;
    readMs_ = readMs;
    writeMs_ = writeMs;
    return true;
  }

  HANDLE handle_;
  DWORD readMs_ = 0xFFFFFFFF;
  DWORD writeMs_ = 0xFFFFFFFF;
};

}  // namespace

OpenedLine openSerialLine(const std::string& path) {
  OpenedLine opened;
  const std::wstring name = devicePath(path);
  HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    opened.result.systemError = static_cast<int>(error);
    opened.result.outcome = openOutcome(error);
    return opened;
  }
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  if (!GetCommState(handle, &dcb)) {
    opened.result.systemError = static_cast<int>(GetLastError());
    opened.result.outcome = LineOutcome::NotSerial;
    CloseHandle(handle);
    return opened;
  }
  dcb.BaudRate = 38400;
  dcb.ByteSize = 8;
  dcb.Parity = ODDPARITY;
  dcb.StopBits = ONESTOPBIT;
  dcb.fBinary = TRUE;
  dcb.fParity = TRUE;
  dcb.fOutxCtsFlow = FALSE;
  dcb.fOutxDsrFlow = FALSE;
  dcb.fDtrControl = DTR_CONTROL_ENABLE;
  dcb.fRtsControl = RTS_CONTROL_ENABLE;
  dcb.fDsrSensitivity = FALSE;
  dcb.fOutX = FALSE;
  dcb.fInX = FALSE;
  dcb.fErrorChar = FALSE;
  dcb.fNull = FALSE;
  dcb.fAbortOnError = FALSE;
  if (!SetCommState(handle, &dcb)) {
    opened.result.systemError = static_cast<int>(GetLastError());
    opened.result.outcome = LineOutcome::OpenFailed;
    CloseHandle(handle);
    return opened;
  }
  PurgeComm(handle, PURGE_RXCLEAR | PURGE_TXCLEAR | PURGE_RXABORT | PURGE_TXABORT);
  opened.line = std::make_unique<WindowsLine>(handle);
  return opened;
}

std::chrono::nanoseconds threadCpuTime() noexcept {
  FILETIME created{}, ended{}, kernel{}, user{};
  if (!GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user)) return {};
  auto ticks = [](const FILETIME& t) {
    return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  };
  // FILETIME counts 100 ns.
  return std::chrono::nanoseconds(static_cast<long long>((ticks(kernel) + ticks(user)) * 100));
}

}  // namespace marnock::deck
