#pragma once
// The active time source of the main window: whatever gives the time for F5, F6 and
// Insert and takes the transport keys (F7, F8, F9, with Ctrl and Shift, F4). The player
// window, the live time code input and the tape deck each implement it; the one opened
// or turned on last is active (ActiveSources keeps the order), and ltc1 shows its time
// and its name.
//
// Every call belongs to the window's thread. A source that only gives time (the live
// time code input) leaves the transport calls as they are here: transport() false, and
// the keys play the no-time-code tone.

#include <core/framerate.h>

#include <QString>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace marnock {

/// The frame a source gives now, or why it gives none.
struct SourceFrame {
  enum class Reason : uint8_t {
    /// frame holds the frame, at rate.
    Frame,
    /// The source is there but gives no time code now (no signal, no picture yet,
    /// a file without its own time code where the source says so).
    NoTimeCode,
    /// Time code arrives, but at another rate than the source was set to.
    OtherRate,
    /// The source is off, closed or not connected.
    Unavailable,
  };

  Reason reason = Reason::Unavailable;
  /// The frame number (the time code's count, start included) at rate; set with Frame.
  std::optional<int64_t> frame;
  FrameRate rate{};

  static SourceFrame at(int64_t frame, FrameRate rate) { return {Reason::Frame, frame, rate}; }
  static SourceFrame none(Reason why) { return {why, std::nullopt, FrameRate{}}; }
};

class ActiveSource {
 public:
  virtual ~ActiveSource() = default;

  /// The short name ltc1 shows beside the time: "LTC", "Видео", "Дека".
  virtual QString sourceName() const = 0;
  /// The frame now: for a player the picture on screen, for the tape the frame at this
  /// instant.
  virtual SourceFrame frameNow() const = 0;
  /// What ltc1 shows for the time: the time code, "нет ТС", or a word of why none (one
  /// line; a second line only for what cannot be said in one).
  virtual QString caption() const = 0;

  /// The file it plays (UTF-8 path), the clips logged from it keep as their media file;
  /// empty for a tape.
  virtual std::string mediaFile() const { return {}; }
  /// What the window puts over caption() as its tooltip; nothing leaves the tooltip as it is.
  virtual QString toolTip() const { return {}; }

  /// Whether the source takes the transport calls below; false: only time.
  virtual bool transport() const { return false; }
  /// Plays when paused or stopped; pauses when playing; a shuttle stops.
  virtual void playPause() {}
  /// frames (±1) frames forward or back, paused.
  virtual void stepFrames(int frames) { (void)frames; }
  /// seconds (±1) whole seconds forward or back, paused.
  virtual void stepSeconds(int seconds) { (void)seconds; }
  /// Shuttles forward (direction > 0) or back, faster at each press: 2×, 4×, 8×; a press
  /// the other way starts again at 2× that way.
  virtual void shuttle(int direction) { (void)direction; }
  /// Goes to that frame (at the rate frameNow gives), paused.
  virtual void cueTo(int64_t frame) { (void)frame; }

  /// Called by the window: changed() is then told whenever the time or the caption
  /// changes (a new picture, a reading, a reconnection).
  void setChanged(std::function<void()> changed) { changed_ = std::move(changed); }

 protected:
  /// For the implementations: tells the window that frameNow or caption changed.
  void notifyChanged() const {
    if (changed_) changed_();
  }

 private:
  std::function<void()> changed_;
};

/// The sources in the order they were opened or turned on; the last is active.
class ActiveSources {
 public:
  /// source was opened or turned on: it becomes the active one (moved to the end when
  /// it is listed already).
  void activate(ActiveSource* source) {
    remove(source);
    if (source != nullptr) order_.push_back(source);
  }
  /// source was closed or turned off: the one before it becomes active again.
  void remove(const ActiveSource* source) { std::erase(order_, source); }
  /// The active source; null when none is on.
  ActiveSource* active() const { return order_.empty() ? nullptr : order_.back(); }
  bool contains(const ActiveSource* source) const {
    return std::find(order_.begin(), order_.end(), source) != order_.end();
  }

 private:
  std::vector<ActiveSource*> order_;
};

}  // namespace marnock
