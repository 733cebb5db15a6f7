#pragma once
// What the windows ask of a live time code input.

#include <core/framerate.h>
#include <core/timecode.h>

#include <cstdint>
#include <optional>

namespace marnock::ltc {

/// What an input hears at a moment.
struct TimeReading {
  enum class Kind : uint8_t {
    None,       ///< no time code in the last half second
    Frame,      ///< time code at the input's rate: frames holds the frame on the tape now
    OtherRate,  ///< time code at another rate: label holds the last one heard
  };
  Kind kind = Kind::None;
  int32_t frames = 0;
  /// The label as the tape writes it (";" before the frames with the drop-frame flag).
  TimeCodeFields label{};
};

/// A live time code input as the windows see it. Calls may come from any thread.
class TimeSource {
 public:
  virtual ~TimeSource() = default;
  /// The frame on the tape now (frames since 00:00:00:00 at the input's rate), or
  /// nothing while no valid frame at that rate arrived in the last half second.
  virtual std::optional<int32_t> frameNow() const = 0;
  /// What the input hears now; by default frameNow, never another rate.
  virtual TimeReading readingNow() const {
    TimeReading reading;
    if (const std::optional<int32_t> frame = frameNow()) {
      reading.kind = TimeReading::Kind::Frame;
      reading.frames = *frame;
    }
    return reading;
  }
  /// Decodes at rate from now on (the document's rate); what was heard at the old rate
  /// is forgotten. By default the input counts at 25.
  virtual void setRate(FrameRate rate) { (void)rate; }
  /// The peak level of the last tenth of a second, 0 (silence) to 1 (full scale).
  virtual float level() const = 0;
};

}  // namespace marnock::ltc
