#pragma once
// Frame counts of PAL video (25 frames per second) and their HH:MM:SS:FF text.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace marnock {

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

/// Text HH:MM:SS:FF of a frame count from 0 to 23,039,999 (frames at 25 per second);
/// hours of 100 or more are written with all their digits. Outside that range:
/// no text (std::nullopt).
std::optional<std::string> framesToTimeCode(int32_t frames);

/// Writes the text framesToTimeCode gives into out, which has room for 12
/// characters, and returns its length (11, or 12 from 100 hours on); 0, and
/// nothing written, when frames lies outside 0 .. kMaxTextFrames. For callers
/// that build many texts and want no string in between.
std::size_t writeTimeCode(int32_t frames, char* out) noexcept;

/// The room writeAnyTimeCode needs: the hours of the largest count take 15 digits, and
/// 28 leaves a copy of fixed size room to spare.
inline constexpr std::size_t kMaxAnyTimeCodeLength = 28;

/// Writes HH:MM:SS:FF of any count (a negative one as 0) into out, which has room for
/// kMaxAnyTimeCodeLength characters; hours take as many digits as they need, at least
/// two. Returns its length. Within 0 .. kMaxTextFrames the text is framesToTimeCode's.
std::size_t writeAnyTimeCode(int64_t frames, char* out) noexcept;

/// Appends the text writeAnyTimeCode writes to out.
void appendTimeCode(std::string& out, int64_t frames);

/// The four numbers of a time code text, as written.
struct TimeCodeFields {
  int32_t hours = 0;
  int32_t minutes = 0;
  int32_t seconds = 0;
  int32_t frames = 0;
};

/// The fields of a text H:MM:SS:FF: 1 to 3 hour digits, then ":" and exactly two digits
/// each for minutes, seconds and frames, and nothing else (no spaces). Only the form is
/// checked, not the fields' ranges.
std::optional<TimeCodeFields> readTimeCodeFields(std::string_view text) noexcept;

/// The frame count of fields, at 25 a second.
constexpr int32_t framesOf(const TimeCodeFields& f) noexcept {
  return f.hours * kFramesPerHour + f.minutes * kFramesPerMinute + f.seconds * kFramesPerSecond +
         f.frames;
}

/// The frame count of a text H:MM:SS:FF (readTimeCodeFields' form) with minutes and
/// seconds below 60 and frames below 25, any hours; nothing for anything else (";" of
/// drop frame, "." or a count of frames).
std::optional<int32_t> readTimeCode(std::string_view text) noexcept;

/// The process-wide state shared by every time code box of every window:
/// the last valid text of each of the eight slots (0 IN, 1 OUT, 2 IN+, 3 OUT+,
/// 4 DUR, 5 and 6 the calculator's numbers, 7 unused), each initially the empty
/// text, and the flag that enables the boxes' change check.
struct TimeCodeState {
  std::array<std::string, 8> lastValidText{};
  bool maskCheckOn = false;
};

/// Checks an entry text ("*" counts as 0; hours 0-24, minutes and seconds 0-59,
/// frames 0-24). On success: ok = true, normalized = text with "*" as "0",
/// frames = its count, lastValidText[slot] = text (stars kept); text unchanged.
/// On failure: ok = false, text = lastValidText[slot], normalized and frames not
/// written; badField (0, 3, 6 or 9, the rightmost failing field) is written only on
/// a range failure. maskCheckOn is cleared while it runs and set when it returns.
/// slot is 0 to 7.
void parseTimeCode(TimeCodeState& state, int slot, std::string& text, std::string& normalized,
                   bool& ok, int& badField, int32_t& frames);

/// Frame count of an entry text, 0 when the text is not valid. Convenience for
/// callers that do not consult the validity (uses and updates the slot as
/// parseTimeCode does).
int32_t timeCodeFrames(TimeCodeState& state, int slot, std::string text);

}  // namespace marnock
