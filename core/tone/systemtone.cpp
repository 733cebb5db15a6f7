#include <core/systemtone.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#if defined(MARNOCK_HAVE_PULSE)
#include <pulse/error.h>
#include <pulse/simple.h>
#elif defined(MARNOCK_HAVE_WINBEEP)
#include <windows.h>
#endif

namespace marnock {

namespace {

class SilentToneOutput final : public ToneOutput {
 public:
  void play(std::span<const Tone>) override {}
};

#if defined(MARNOCK_HAVE_PULSE)

constexpr int kSampleRate = 44100;

/// One PulseAudio playback connection, opened at the first tone so that start-up never waits
/// for a sound server. A connection that cannot be opened, or breaks, leaves the output silent
/// for the rest of the process: a retry on every beep could stall the interface each time.
class PulseToneOutput final : public ToneOutput {
 public:
  ~PulseToneOutput() override {
    if (stream_ != nullptr) pa_simple_free(stream_);
  }

  void play(std::span<const Tone> tones) override {
    if (tones.empty() || !connect()) return;
    const std::vector<int16_t> samples = synthesizeTones(tones, kSampleRate);
    if (samples.empty()) return;
    int error = 0;
    if (pa_simple_write(stream_, samples.data(), samples.size() * sizeof(int16_t), &error) < 0 ||
        pa_simple_drain(stream_, &error) < 0) {
      giveUp();
    }
  }

 private:
  bool connect() {
    if (stream_ != nullptr) return true;
    if (failed_) return false;
    pa_sample_spec format{};
    format.format = PA_SAMPLE_S16NE;
    format.rate = kSampleRate;
    format.channels = 1;
    // A short target buffer keeps the tones close to the key that caused them.
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.tlength = static_cast<uint32_t>(kSampleRate / 50 * sizeof(int16_t));
    attr.prebuf = static_cast<uint32_t>(-1);
    attr.minreq = static_cast<uint32_t>(-1);
    attr.fragsize = static_cast<uint32_t>(-1);
    int error = 0;
    stream_ = pa_simple_new(nullptr, "Marnock", PA_STREAM_PLAYBACK, nullptr, "beep", &format,
                            nullptr, &attr, &error);
    if (stream_ == nullptr) failed_ = true;
    return stream_ != nullptr;
  }

  void giveUp() {
    pa_simple_free(stream_);
    stream_ = nullptr;
    failed_ = true;
  }

  pa_simple* stream_ = nullptr;
  bool failed_ = false;
};

#elif defined(MARNOCK_HAVE_WINBEEP)

class WinBeepToneOutput final : public ToneOutput {
 public:
  void play(std::span<const Tone> tones) override {
    for (const Tone& tone : tones) {
      // Beep takes 37 .. 32767 Hz; anything else would fail, so it is passed over as a pause.
      if (tone.lengthMs <= 0) continue;
      if (tone.frequency >= 37 && tone.frequency <= 32767) {
        Beep(static_cast<DWORD>(tone.frequency), static_cast<DWORD>(tone.lengthMs));
      } else {
        Sleep(static_cast<DWORD>(tone.lengthMs));
      }
    }
  }
};

#endif

/// Appends every tone to a text file before it sounds. The file is opened and closed on each
/// call, so nothing is lost in a crash and several processes can share one log.
class LoggingToneOutput final : public ToneOutput {
 public:
#ifdef _WIN32
  using Path = std::wstring;
#else
  using Path = std::string;
#endif
  LoggingToneOutput(std::unique_ptr<ToneOutput> inner, Path path)
      : inner_(std::move(inner)), path_(std::move(path)) {}

  void play(std::span<const Tone> tones) override {
    if (std::FILE* log = openLog()) {
      for (const Tone& tone : tones) std::fprintf(log, "%d %d\n", tone.frequency, tone.lengthMs);
      std::fflush(log);
      std::fclose(log);
    }
    inner_->play(tones);
  }

 private:
  std::FILE* openLog() const {
#ifdef _WIN32
    return _wfopen(path_.c_str(), L"a");
#else
    return std::fopen(path_.c_str(), "a");
#endif
  }

  std::unique_ptr<ToneOutput> inner_;
  Path path_;
};

std::unique_ptr<ToneOutput> makePlatformOutput() {
#if defined(MARNOCK_HAVE_PULSE)
  return std::make_unique<PulseToneOutput>();
#elif defined(MARNOCK_HAVE_WINBEEP)
  return std::make_unique<WinBeepToneOutput>();
#else
  return std::make_unique<SilentToneOutput>();
#endif
}

}  // namespace

std::unique_ptr<ToneOutput> makeSystemToneOutput() {
  std::unique_ptr<ToneOutput> output = makePlatformOutput();
#ifdef _WIN32
  // The variable as Windows keeps it, in UTF-16: a path with letters outside the
  // code page (Cyrillic on a Western system) still names the file.
  const wchar_t* logPath = _wgetenv(L"MARNOCK_TONE_LOG");
  if (logPath != nullptr && *logPath != L'\0') {
#else
  const char* logPath = std::getenv("MARNOCK_TONE_LOG");
  if (logPath != nullptr && *logPath != '\0') {
#endif
    output = std::make_unique<LoggingToneOutput>(std::move(output), logPath);
  }
  return output;
}

}  // namespace marnock
