#pragma once
// Plays samples into a PulseAudio sink in real time, for the capture tests, and
// knows which of them is being heard at any moment from the playback latency the
// server reports.

#include <core/framerate.h>
#include <pulse/simple.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace marnock::ltc::testing {

class Player {
 public:
  /// Starts playing mono 16-bit samples at rate into sink on server.
  Player(const std::string& server, const std::string& sink, int rate,
         std::vector<int16_t> samples);
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  bool ok() const { return stream_ != nullptr; }
  /// Everything was written and played out.
  bool done() const { return done_; }
  /// The position of the sample being heard now, or -1 before playing began.
  double heardNow() const;

 private:
  using Clock = std::chrono::steady_clock;
  void play();

  int rate_;
  std::vector<int16_t> samples_;
  pa_simple* stream_ = nullptr;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> done_{false};
  mutable std::mutex mutex_;
  int64_t written_ = 0;
  double latency_ = 0;
  Clock::time_point writtenAt_{};
};

/// Mono 16-bit LTC at 25 fps and rate, seconds long, from frame first.
std::vector<int16_t> ltcSamples(int32_t first, double seconds, int rate);
/// The same with time code at frameRate (first counted at it).
std::vector<int16_t> ltcSamples(int32_t first, double seconds, int rate, FrameRate frameRate);

}  // namespace marnock::ltc::testing
