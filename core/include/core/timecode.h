#pragma once
// Frame counts and their time code text HH:MM:SS:FF (HH:MM:SS;FF at drop-frame), at any
// rate of core/framerate.h; without a rate, PAL (25 frames per second).

#include <core/framerate.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace marnock {

// The 25 values; at another rate the functions below that take a FrameRate.
inline constexpr int32_t kFramesPerSecond = 25;
inline constexpr int32_t kFramesPerMinute = 1500;
inline constexpr int32_t kFramesPerHour = 90000;
/// kFramesPerSecond as the files of other systems write it ("FPS 25", a timebase of 25).
inline constexpr std::string_view kFramesPerSecondText = "25";
/// Largest count framesToTimeCode accepts (hours up to 255).
inline constexpr int32_t kMaxTextFrames = 23039999;
/// 25:00:00:00, the first count beyond the largest valid time code 24:59:59:24.
inline constexpr int32_t kFirstOutOfRange = 2250000;
/// Initial text of every time code entry box; worth 0 frames.
inline constexpr const char* kEmptyMask = "**:**:**:**";
inline constexpr int kTimeCodeLength = 11;

/// The character written before the frames: ';' at drop-frame, ':' otherwise.
constexpr char frameSeparator(FrameRate rate) noexcept { return rate.dropFrame() ? ';' : ':'; }

/// The entry boxes' empty mask at a rate: "**:**:**:**", at drop-frame "**:**:**;**".
constexpr const char* emptyMask(FrameRate rate) noexcept {
  return rate.dropFrame() ? "**:**:**;**" : kEmptyMask;
}

/// The frames of one hour of time code at the rate (01:00:00:00): 90,000 at 25, 108,000
/// at 29.97 and 30, 107,892 at 29.97df, 215,784 at 59.94df.
constexpr int32_t framesPerHour(FrameRate rate) noexcept {
  const int32_t nominal = rate.timebase() * 3600;
  // Drop-frame skips timebase/15 labels (2 or 4) in 54 of every 60 minutes.
  return rate.dropFrame() ? nominal - 54 * (rate.timebase() / 15) : nominal;
}

/// The largest count with a text of hours up to 255 (255:59:59:FF, the last frame):
/// 23,039,999 at 25.
constexpr int32_t maxTextFrames(FrameRate rate) noexcept { return 256 * framesPerHour(rate) - 1; }

/// 25:00:00:00 at the rate, the first count beyond the largest valid time code of an entry
/// box: 2,250,000 at 25, 2,697,300 at 29.97df.
constexpr int32_t firstOutOfRange(FrameRate rate) noexcept { return 25 * framesPerHour(rate); }

static_assert(framesPerHour(kPal) == kFramesPerHour && maxTextFrames(kPal) == kMaxTextFrames &&
                  firstOutOfRange(kPal) == kFirstOutOfRange,
              "the 25 values are the rate's at 25");

/// Text HH:MM:SS:FF of a frame count from 0 to 23,039,999 (frames at 25 per second);
/// hours of 100 or more are written with all their digits. Outside that range:
/// no text (std::nullopt).
std::optional<std::string> framesToTimeCode(int32_t frames);

/// The same at a rate: frames 0 .. maxTextFrames(rate) as HH:MM:SS:FF, frames below
/// the timebase; at drop-frame the label of the count, written HH:MM:SS;FF. At 25 the text
/// framesToTimeCode(frames) gives.
std::optional<std::string> framesToTimeCode(int32_t frames, FrameRate rate);

/// Writes the text framesToTimeCode gives into out, which has room for 12
/// characters, and returns its length (11, or 12 from 100 hours on); 0, and
/// nothing written, when frames lies outside 0 .. kMaxTextFrames. For callers
/// that build many texts and want no string in between.
std::size_t writeTimeCode(int32_t frames, char* out) noexcept;

/// writeTimeCode at a rate: the text framesToTimeCode(frames, rate) gives, 0 and nothing
/// written outside 0 .. maxTextFrames(rate). out has room for 12 characters.
std::size_t writeTimeCode(int32_t frames, char* out, FrameRate rate) noexcept;

/// The room writeAnyTimeCode needs: the hours of the largest count take 15 digits, and
/// 28 leaves a copy of fixed size room to spare.
inline constexpr std::size_t kMaxAnyTimeCodeLength = 28;

/// Writes HH:MM:SS:FF of any count (a negative one as 0) into out, which has room for
/// kMaxAnyTimeCodeLength characters; hours take as many digits as they need, at least
/// two. Returns its length. Within 0 .. kMaxTextFrames the text is framesToTimeCode's.
std::size_t writeAnyTimeCode(int64_t frames, char* out) noexcept;

/// writeAnyTimeCode at a rate (at drop-frame the label, with ';' before the frames).
std::size_t writeAnyTimeCode(int64_t frames, char* out, FrameRate rate) noexcept;

/// Appends the text writeAnyTimeCode writes to out, at the rate.
void appendTimeCode(std::string& out, int64_t frames, FrameRate rate = kPal);

/// The text of a count at its rate (writeAnyTimeCode's form).
std::string timeCodeText(const FrameTime& time);

/// The character a text had before its frames.
enum class FrameSeparator : uint8_t {
  Colon,      ///< ":", non-drop (and drop-frame as some systems write it)
  Semicolon,  ///< ";", drop-frame
  Period,     ///< ".", drop-frame as some systems write it
};

/// The four numbers of a time code text, as written, and the separator before the frames.
struct TimeCodeFields {
  int32_t hours = 0;
  int32_t minutes = 0;
  int32_t seconds = 0;
  int32_t frames = 0;
  FrameSeparator separator = FrameSeparator::Colon;
};

/// The fields of a text H:MM:SS:FF: 1 to 3 hour digits, then ":" and exactly two digits
/// each for minutes and seconds, then ":", ";" or "." and two digits for the frames, and
/// nothing else (no spaces). Only the form is checked, not the fields' ranges.
std::optional<TimeCodeFields> readTimeCodeFields(std::string_view text) noexcept;

/// The frame count of fields, at 25 a second.
constexpr int32_t framesOf(const TimeCodeFields& f) noexcept {
  return f.hours * kFramesPerHour + f.minutes * kFramesPerMinute + f.seconds * kFramesPerSecond +
         f.frames;
}

/// The frame count of fields at a rate, their separator aside: nothing when minutes or
/// seconds are 60 or more, frames are the timebase or more, or, at drop-frame, the label
/// is one the rate skips (frames 00 and 01 at 29.97df, 00 to 03 at 59.94df, in second 00
/// of every minute not divisible by ten). Any hours (up to 999).
std::optional<int32_t> framesOf(const TimeCodeFields& f, FrameRate rate) noexcept;

/// The frame count of a text H:MM:SS:FF (readTimeCodeFields' form) with minutes and
/// seconds below 60 and frames below the timebase, any hours; nothing for anything else
/// (a count of frames, spaces). At a non-drop rate (25 unless told) the frames follow ":"
/// only; ";" and "." of drop frame are refused. At drop-frame ";", "." and ":" are all
/// taken (systems that write a drop-frame file's codes with ":" throughout leave the rate
/// to its heading), and a label the rate skips is refused.
std::optional<int32_t> readTimeCode(std::string_view text, FrameRate rate = kPal) noexcept;

/// The process-wide state shared by every time code box of every window:
/// the last valid text of each of the eight slots (0 IN, 1 OUT, 2 IN+, 3 OUT+,
/// 4 DUR, 5 and 6 the calculator's numbers, 7 unused), each initially the empty
/// text, and the flag that enables the boxes' change check.
struct TimeCodeState {
  std::array<std::string, 8> lastValidText{};
  bool maskCheckOn = false;
};

/// Checks an entry text ("*" counts as 0; hours 0-24, minutes and seconds 0-59,
/// frames 0 to the rate's timebase - 1; 25 unless told). The text is 11 characters with
/// ":" at positions 3 and 6 and, before the frames, the rate's separator: ":", at
/// drop-frame ";" (emptyMask(rate)). On success: ok = true, normalized = text with "*" as
/// "0", frames = its count at the rate, lastValidText[slot] = text (stars kept); text
/// unchanged. On failure: ok = false, text = lastValidText[slot], normalized and frames not
/// written; badField (0, 3, 6 or 9, the rightmost failing field) is written only on
/// a range failure; a label drop-frame skips fails as a frames field out of range (9).
/// maskCheckOn is cleared while it runs and set when it returns. slot is 0 to 7.
void parseTimeCode(TimeCodeState& state, int slot, std::string& text, std::string& normalized,
                   bool& ok, int& badField, int32_t& frames, FrameRate rate = kPal);

/// Frame count of an entry text at the rate, 0 when the text is not valid. Convenience
/// for callers that do not consult the validity (uses and updates the slot as
/// parseTimeCode does).
int32_t timeCodeFrames(TimeCodeState& state, int slot, std::string text, FrameRate rate = kPal);

}  // namespace marnock
