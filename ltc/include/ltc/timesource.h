#pragma once
// What the windows ask of a live time code input.

#include <cstdint>
#include <optional>

namespace marnock::ltc {

/// A live time code input as the windows see it. Calls may come from any thread.
class TimeSource {
 public:
  virtual ~TimeSource() = default;
  /// The frame on the tape now (frames since 00:00:00:00 at 25 per second), or
  /// nothing while no valid frame arrived in the last half second.
  virtual std::optional<int32_t> frameNow() const = 0;
  /// The peak level of the last tenth of a second, 0 (silence) to 1 (full scale).
  virtual float level() const = 0;
};

}  // namespace marnock::ltc
