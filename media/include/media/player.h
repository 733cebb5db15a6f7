#pragma once
// A player of one video file over libmpv: paused on its first frame when opened, played,
// stepped, shuttled and positioned by frames, its pictures rendered by mpv's software
// renderer into a buffer the caller owns, its sound through mpv's own audio output.
//
// Threads: the wake-up function is called from mpv's threads whenever an event or a new
// picture waits; it must only post a note to the caller's thread (it must not call the
// player). Every other call belongs to that one thread: update() takes the events and
// renders the waiting picture; nothing here waits for the picture to be due.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "media/outcome.h"
#include "media/probe.h"

namespace marnock {

enum class PixelOrder : uint8_t {
  /// Bytes R, G, B, unused (QImage::Format_RGBX8888).
  Rgb0,
  /// Bytes B, G, R, unused (QImage::Format_RGB32 on a little-endian machine).
  Bgr0,
};

struct PlayerOptions {
  /// mpv's audio output: "pulse" for the user, "null" for tests and benchmarks.
  std::string audioOutput = "pulse";
  PixelOrder pixels = PixelOrder::Bgr0;
};

/// The buffer a picture is rendered into: width × height pixels of 4 bytes, stride bytes
/// from one line to the next (a multiple of 4, better of 64), stride × height bytes.
struct FrameBuffer {
  uint8_t* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  std::size_t stride = 0;
};

class Player {
 public:
  explicit Player(PlayerOptions options = {}) noexcept;
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  /// Called from mpv's threads when update() has something to do. Set before open().
  void setWakeUp(std::function<void()> wakeUp) noexcept;

  /// Probes the file and, when it can be played, loads it paused on its first frame.
  /// CannotOpen with probeOutcome() saying why; NoEngine when libmpv would not start.
  PlayerOutcome open(const std::string& path) noexcept;
  /// Closes the file (nothing is shown afterwards).
  void close() noexcept;

  bool isOpen() const noexcept;
  /// The probe's finding for the last open() (Ok or NoTimeCode once open).
  ProbeOutcome probeOutcome() const noexcept;
  /// The open file's rate, start time code, length and reel.
  const VideoInfo& info() const noexcept;
  const std::string& path() const noexcept;

  /// Takes mpv's events and, when a new picture is ready, renders it into buffer (or
  /// renders the last one again when the buffer's size changed). True when the buffer
  /// now holds a picture it did not hold before; shownFrame() is then its frame.
  bool update(const FrameBuffer& buffer) noexcept;

  /// The frame number (the file's start time code plus the frame's index, at info().rate)
  /// of the picture last rendered into the buffer; -1 before the first.
  int64_t shownFrame() const noexcept;
  /// The index of that picture in the file (0 for the first frame); -1 before the first.
  int64_t shownIndex() const noexcept;

  /// The pictures mpv's output dropped since the last seek or step back (mpv counts anew
  /// at each): late ones while playing, and any it gave up waiting to have taken (one not
  /// taken within 200 ms, e.g. while a seek waits for its first picture).
  int64_t droppedPictures() noexcept;

  /// Whether the file plays (at any speed, either way).
  bool playing() const noexcept;
  /// The shuttle's speed: 2, 4 or 8 forward, -2, -4 or -8 back, 0 when not shuttling.
  int shuttleSpeed() const noexcept;
  /// Whether nothing the player was told is still on its way: paused, no seek or step
  /// waiting, and the picture rendered is the one at mpv's position.
  bool settled() noexcept;

  /// Plays from the frame shown when paused, pauses when playing; a shuttle stops (paused).
  void playPause() noexcept;
  void pause() noexcept;
  /// One frame forward or back, paused (after several quick presses, as many frames).
  void stepForward() noexcept;
  void stepBack() noexcept;
  /// Whole seconds (timebase frames each) forward (seconds > 0) or back, exactly, paused.
  void seekSeconds(int seconds) noexcept;
  /// Shuttle forward or back: 2× at the first press, then 4× and 8×; a press the other
  /// way starts again at 2× that way. Forward plays at that speed with its sound; back is
  /// silent, a run of exact seeks back as fast as the frames come (at least a frame each),
  /// ending paused on the first frame.
  void shuttleForward() noexcept;
  void shuttleBack() noexcept;
  /// Shows the frame of that number (start time code included), paused; clamped to the
  /// file.
  void goToFrame(int64_t frame) noexcept;

 private:
  struct Engine;
  std::unique_ptr<Engine> engine_;
};

}  // namespace marnock
