#pragma once
// What the program needs to know of a video file before it logs from it, read with
// libavformat: its start time code, its frame rate, its reel and its length.

#include <core/framerate.h>

#include <cstdint>
#include <optional>
#include <string>

#include "media/outcome.h"

namespace marnock {

struct VideoInfo {
  /// The rate of the file's time code: the video's frame rate, with drop-frame where the
  /// time code is written with ';' (or the time code track says it drops).
  FrameRate rate{};
  /// The frame count of the first frame's time code at rate (0 without a time code).
  int64_t startFrame = 0;
  /// The number of frames of the video.
  int64_t durationFrames = 0;
  /// The reel: the "reel_name" tag (or a tape name tag) of the file or a stream, else the
  /// file's name without folder and extension.
  std::string reel;
  /// The start time code as the file writes it ("10:00:00:00"), empty without one.
  std::string timeCodeText;
  /// The exact frame rate as numerator / denominator (25/1, 30000/1001).
  int32_t rateNumerator = 25;
  int32_t rateDenominator = 1;
  /// The picture's size in pixels.
  int32_t width = 0;
  int32_t height = 0;
  bool hasAudio = false;
};

struct ProbeResult {
  ProbeOutcome outcome = ProbeOutcome::Damaged;
  /// Filled for Ok and NoTimeCode; for UnknownRate the reel, size and exact rate.
  VideoInfo info;
};

/// Looks into the file at path (UTF-8). Never throws.
ProbeResult probeVideo(const std::string& path) noexcept;

/// The rate of a video of num/den frames a second, its time code dropping frames or not;
/// nothing for a rate the program does not know. 25/1 is 25, 30000/1001 is 29.97 (or
/// 29.97df with dropFrame), 2997/100 is 29.97 too.
std::optional<FrameRate> frameRateOfVideo(int32_t num, int32_t den, bool dropFrame) noexcept;

}  // namespace marnock
