#pragma once
// What a look into a video file found, as a value: the words for each come from the
// message table (app/messages), which needs this header alone, not the media libraries.

#include <cstdint>

namespace marnock {

enum class ProbeOutcome : uint8_t {
  /// A video with its own start time code.
  Ok,
  /// A video without a time code: its time counts from 00:00:00:00.
  NoTimeCode,
  /// The file opens but holds no video stream (sound alone, text, a picture list).
  NotVideo,
  /// The file cannot be opened or its streams cannot be read (not there, cut short,
  /// damaged).
  Damaged,
  /// A video at a frame rate the program does not know (or a drop-frame time code at a
  /// rate that has none).
  UnknownRate,
};

/// Whether a file of that outcome can be played and logged (Ok, NoTimeCode).
constexpr bool playable(ProbeOutcome outcome) noexcept {
  return outcome == ProbeOutcome::Ok || outcome == ProbeOutcome::NoTimeCode;
}

/// Why a player could not do what it was asked.
enum class PlayerOutcome : uint8_t {
  Ok,
  /// The playing engine (libmpv) could not be started.
  NoEngine,
  /// The file was refused by the probe (its ProbeOutcome says why) or by the engine.
  CannotOpen,
  /// Nothing is open.
  NotOpen,
};

}  // namespace marnock
