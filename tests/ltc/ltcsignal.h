#pragma once
// LTC audio made with libltc's own encoder, for the decoder and capture tests.

#include <core/framerate.h>
#include <core/timecode.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace marnock::ltc::testing {

/// Where one encoded word lies in the samples.
struct EncodedFrame {
  int32_t frames;  ///< at the signal's rate
  int64_t startSample;
  int64_t endSample;  ///< inclusive
};

struct SignalOptions {
  int sampleRate = 48000;
  double speed = 1.0;      ///< play speed; negative plays backwards (frames counting down)
  double volumeDb = -3.0;  ///< peak level of the signal in dBFS
  double noise = 0.0;      ///< amplitude of white noise added, 0 to 1 of full scale
  uint32_t seed = 1;
  /// The rate of the time code: its labels, its frames a second and its drop-frame flag.
  FrameRate rate{};
};

/// Samples (-1 to 1) and the words in them, appended by each call.
struct Signal {
  std::vector<float> samples;
  std::vector<EncodedFrame> frames;
};

/// Appends count words starting at frame first (frames since 00:00:00:00 at the options'
/// rate), counting up, or down while speed is negative. The words last as long as the
/// rate's frames do (1001/30000 s at 29.97df) and carry its drop-frame flag.
void appendLtc(Signal& signal, int32_t first, int count, const SignalOptions& options);
/// Appends seconds of silence (with the options' noise, if any).
void appendSilence(Signal& signal, double seconds, const SignalOptions& options);
/// Frames from h:m:s:f.
constexpr int32_t frameCount(int h, int m, int s, int f) {
  return ((h * 60 + m) * 60 + s) * 25 + f;
}
/// Frames from h:m:s:f at a rate (a label drop-frame skips has none).
inline std::optional<int32_t> frameCount(FrameRate rate, int h, int m, int s, int f) {
  return framesOf(TimeCodeFields{h, m, s, f, FrameSeparator::Colon}, rate);
}

}  // namespace marnock::ltc::testing
