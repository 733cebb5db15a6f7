#pragma once
// LTC words out of sound samples, over libltc, at the rate of a document.

#include <core/framerate.h>
#include <core/timecode.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace marnock::ltc {

/// Frames in a day of time code at a rate (00:00:00:00 up to, not including, 24:00:00:00).
constexpr int32_t framesPerDay(FrameRate rate) noexcept { return 24 * framesPerHour(rate); }
/// Frames in a day of time code at 25 a second.
inline constexpr int32_t kFramesPerDay = framesPerDay(kPal);
/// Without a valid frame for this long the input has no time code.
inline constexpr double kNoTimeCodeSeconds = 0.5;
/// The most frames a second an LTC word can count: its frame field holds 0 to 39, and
/// the word is made for 24, 25 and 30 frames a second. Time code at a rate with more
/// (50, 59.94, 60) is never carried by LTC as its own frames.
inline constexpr int32_t kMostLtcFramesPerSecond = 30;

/// Whether LTC can carry the time code of a rate frame by frame (timebases 24, 25, 30).
constexpr bool ltcCarries(FrameRate rate) noexcept {
  return rate.timebase() <= kMostLtcFramesPerSecond;
}

/// One LTC word read from the samples.
struct DecodedFrame {
  int32_t frames = 0;       ///< its time code, frames since 00:00:00:00 at rate
  int64_t startSample = 0;  ///< position of its first sample in the samples fed (0 = first)
  int64_t endSample = 0;    ///< position of its last sample; while reversed, where it ended in time
  bool reverse = false;     ///< read backwards (the tape is shuttling back)
  double speed = 1.0;       ///< play speed, 0.5 to 2 within the range followed; 1 = normal
  FrameRate rate{};         ///< the rate its frames count at
};

/// A word whose time code is not at the decoder's rate: its label as the tape writes
/// it (";" before the frames when the word carries the drop-frame flag).
struct OtherRateWord {
  TimeCodeFields label{};
  int64_t endSample = 0;  ///< position of its last sample
};

/// The time code of whatever the samples carry, at a rate (25 unless told). It
/// follows play from 0.5× to 2× speed in either direction. A word counts only
/// when its neighbour in the stream confirms it (the next word is the frame
/// after it, or before it while reversed), so a burst of noise that happens to
/// look like a word is never reported; the first word after a gap or a jump is
/// reported together with the one that confirms it.
///
/// Time code at another rate is told apart and never reported by read(): a word whose
/// drop-frame flag differs from the rate's, whose frames reach the rate's timebase or
/// whose label the rate's drop-frame count skips, and a second that turns before the
/// rate's last frame (the tape counts fewer frames a second: 24 heard at 25). Once
/// heard, the tape counts as at another rate until a second turns after the rate's last
/// frame, until no word arrives for kNoTimeCodeSeconds, or until the rate is set anew.
/// At a rate LTC does not carry (ltcCarries) every word is at another rate.
class Decoder {
 public:
  /// sampleRate: samples per second, 8000 to 192000.
  explicit Decoder(int sampleRate, FrameRate rate = kPal);
  ~Decoder();
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  /// Decodes at another rate from here on: the words waiting, those of the samples fed
  /// so far, the last word and what was heard of another rate are forgotten; the
  /// samples' positions go on.
  void setRate(FrameRate rate);
  FrameRate rate() const { return rate_; }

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
  /// the samples fed and no time code at another rate was heard since.
  bool hasTimeCode() const;
  /// True while the time code heard is at another rate than rate(): the last word of
  /// such a tape ended within kNoTimeCodeSeconds of the samples fed.
  bool otherRate() const;
  /// The last word heard while the tape counts as at another rate.
  const std::optional<OtherRateWord>& lastOtherRate() const { return lastOther_; }

 private:
  void write(size_t count);
  void collect();

  struct Impl;
  std::unique_ptr<Impl> impl_;
  int sampleRate_;
  FrameRate rate_;
  int64_t position_ = 0;
  std::optional<DecodedFrame> last_;
  std::optional<OtherRateWord> lastOther_;
};

}  // namespace marnock::ltc
