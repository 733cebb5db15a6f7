#pragma once
// The platform's tone output.

#include <core/beep.h>

#include <memory>
#include <string>

namespace marnock {

/// The tone output of this machine: PulseAudio (simple API) on Linux, the system
/// tone call on Windows, a silent output when no audio device answers. When
/// the environment variable MARNOCK_TONE_LOG names a file, every tone played is
/// also appended to it as one line "FREQUENCY LENGTH_MS", at the moment it plays.
/// The variable is read when the output is made; the file is opened, appended to and
/// closed on every play. The sound server is first contacted at the first tone, never at
/// start-up; when it cannot be reached the output stays silent for the rest of the process.
std::unique_ptr<ToneOutput> makeSystemToneOutput();

/// Renders tones as one signed 16-bit mono buffer at sampleRate, each tone a
/// sine with short fades (2 ms, at most half the tone) at both ends against clicks. Each
/// tone is round(lengthMs * sampleRate / 1000) samples; a frequency of 0 or less, or at or
/// above half the rate, gives silence of the same length.
std::vector<int16_t> synthesizeTones(std::span<const Tone> tones, int sampleRate);

}  // namespace marnock
