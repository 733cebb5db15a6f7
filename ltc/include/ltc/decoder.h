#pragma once
// LTC words out of sound samples, over libltc.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace marnock::ltc {

inline constexpr int kFramesPerSecond = 25;
/// Frames in a day of time code (00:00:00:00 to 23:59:59:24).
inline constexpr int32_t kFramesPerDay = 24 * 3600 * kFramesPerSecond;
/// Without a valid frame for this long the input has no time code.
inline constexpr double kNoTimeCodeSeconds = 0.5;

/// One LTC word read from the samples.
struct DecodedFrame {
  int32_t frames = 0;       ///< its time code, frames since 00:00:00:00 at 25 per second
  int64_t startSample = 0;  ///< position of its first sample in the samples fed (0 = first)
  int64_t endSample = 0;    ///< position of its last sample; while reversed, where it ended in time
  bool reverse = false;     ///< read backwards (the tape is shuttling back)
  double speed = 1.0;       ///< play speed, 0.5 to 2 within the range followed; 1 = normal
};

/// The time code of whatever the samples carry, at 25 frames per second. It
/// follows play from 0.5× to 2× speed in either direction. A word counts only
/// when its neighbour in the stream confirms it (the next word is the frame
/// after it, or before it while reversed), so a burst of noise that happens to
/// look like a word is never reported; the first word after a gap or a jump is
/// reported together with the one that confirms it.
class Decoder {
 public:
  /// sampleRate: samples per second, 8000 to 192000.
  explicit Decoder(int sampleRate);
  ~Decoder();
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  /// Feeds count mono samples (-1 to 1).
  void feed(const float* samples, size_t count);
  /// Feeds count mono 16-bit samples.
  void feed(const int16_t* samples, size_t count);

  /// The next confirmed word, in stream order; nothing when none is waiting.
  std::optional<DecodedFrame> read();

  /// Samples fed so far.
  int64_t position() const { return position_; }
  int sampleRate() const { return sampleRate_; }
  /// The last word read() gave, if any.
  const std::optional<DecodedFrame>& last() const { return last_; }
  /// True while the last word read() gave ended within kNoTimeCodeSeconds of
  /// the samples fed.
  bool hasTimeCode() const;

 private:
  void collect();

  struct Impl;
  std::unique_ptr<Impl> impl_;
  int sampleRate_;
  int64_t position_ = 0;
  std::optional<DecodedFrame> last_;
};

}  // namespace marnock::ltc
