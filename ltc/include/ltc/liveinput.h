#pragma once
// The live time code input: a capture thread that records from a PulseAudio
// source and decodes the LTC it carries.

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "ltc/keypress.h"
#include "ltc/timesource.h"

namespace marnock::ltc {

struct CaptureOptions {
  std::string device;  ///< the source to record from; empty: the default input
  std::string server;  ///< the PulseAudio server; empty: the default one
  int sampleRate = 48000;
  /// How much is read at a time, in milliseconds (1 to 100); also the longest a stop waits.
  int fragmentMs = 10;
  /// The rate the time code is decoded at (setRate changes it while running).
  FrameRate rate{};
};

enum class StartError {
  None,
  Unsupported,  ///< this build has no capture path
  Connect,      ///< the server or the source could not be opened
  Running,      ///< already started
  Thread,       ///< no thread could be started (the source is closed again)
};

/// Records mono 16-bit samples on a thread of its own while started. Nothing
/// is opened and no thread exists before start() or after stop().
class LiveInput final : public TimeSource {
 public:
  LiveInput();
  ~LiveInput() override;
  LiveInput(const LiveInput&) = delete;
  LiveInput& operator=(const LiveInput&) = delete;

  /// Opens the source and starts the capture thread.
  StartError start(const CaptureOptions& options);
  /// Ends the thread (within one fragment) and closes the source.
  void stop();
  bool running() const { return thread_.joinable(); }
  /// True when the capture ended by itself (the source went away).
  bool failed() const { return failed_.load(); }

  std::optional<int32_t> frameNow() const override;
  TimeReading readingNow() const override;
  /// The capture decodes at rate from its next fragment on; until then, and at once,
  /// nothing heard at the old rate is given.
  void setRate(FrameRate rate) override;
  FrameRate rate() const;
  float level() const override { return level_.load(); }
  /// The input's latency at the last read, in microseconds.
  int64_t latencyUs() const { return latencyUs_.load(); }

 private:
  void run(int sampleRate, size_t fragmentSamples);

  struct Connection;
  std::unique_ptr<Connection> connection_;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> failed_{false};
  std::atomic<float> level_{0.0F};
  std::atomic<int64_t> latencyUs_{0};
  mutable std::mutex mutex_;
  // Guarded by mutex_: the rate asked for, the last word at it, and the last label of
  // another rate with the moment it reached the input.
  FrameRate rate_{};
  std::optional<FrameAnchor> anchor_;
  struct OtherRateHeard {
    TimeCodeFields label;
    Clock::time_point endedAt;
    FrameRate judgedAt;
  };
  std::optional<OtherRateHeard> other_;
};

}  // namespace marnock::ltc
