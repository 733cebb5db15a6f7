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
/// Never blocks start-up waiting for a sound server.
std::unique_ptr<ToneOutput> makeSystemToneOutput();

/// Renders tones as one signed 16-bit mono buffer at sampleRate, each tone a
/// sine with short fades at both ends against clicks.
std::vector<int16_t> synthesizeTones(std::span<const Tone> tones, int sampleRate);

}  // namespace marnock
