#pragma once
// The time code calculator's arithmetic: the two numbers read from their boxes,
// their sum and difference, the result it leaves and what the typed characters do.

#include <core/timecode.h>

#include <cstdint>
#include <string>

namespace marnock {

/// The lastValidText slots of the calculator's first and second number (edbox1 5 and 6).
inline constexpr int kFirstNumberSlot = 5;
inline constexpr int kSecondNumberSlot = 6;

/// The result the calculator shows.
struct CalcResult {
  /// The caption: a TimeCodeText, or empty before the first operation.
  std::string text;
  /// True after a sum of kFirstOutOfRange (2,250,000 frames, 25:00:00:00) or more,
  /// until the next sum or successful difference.
  bool red = false;

  /// True when the result may be sent into a box: not empty and not red. Such a
  /// result is always a valid time code (0 to 2,249,999 frames).
  bool maySend() const noexcept { return !text.empty() && !red; }

  friend bool operator==(const CalcResult&, const CalcResult&) = default;
};

/// The two numbers of an operation, in frames at the document's rate (25 unless told).
struct CalcNumbers {
  int32_t first = 0;   ///< box 5
  int32_t second = 0;  ///< box 6
  friend bool operator==(const CalcNumbers&, const CalcNumbers&) = default;
};

/// The window loads: slots 5 and 6 take the texts its boxes open with (the empty
/// mask) and the boxes' change check is switched on.
void loadCalculatorNumbers(TimeCodeState& state, const std::string& firstText,
                           const std::string& secondText);

/// Reads the texts of box 5 and box 6 with parseTimeCode on slots 5 and 6 (each
/// slot takes its text when it is valid). A text that fails the check counts as
/// 0 frames; the validity is not reported. Each number is 0 to 2,249,999 frames at 25,
/// below firstOutOfRange(rate) at a rate; the texts are read at the rate.
CalcNumbers readCalculatorNumbers(TimeCodeState& state, const std::string& firstText,
                                  const std::string& secondText, FrameRate rate = kPal);

/// The sum first + second (frames at 25 per second; for numbers read from the boxes
/// 0 to 4,499,998, at most 49:59:59:23). red when the sum is 2,250,000 or more. A sum
/// outside 0 to 23,039,999, which two box numbers never give, has an empty text. At a
/// rate: the text at the rate, red from firstOutOfRange(rate) (25:00:00:00 at the rate) on,
/// no text beyond maxTextFrames(rate).
CalcResult calculatorSum(int32_t first, int32_t second, FrameRate rate = kPal) noexcept;

/// How a difference ended.
enum class CalcOutcome {
  Shown,         ///< the difference is the new result
  FirstSmaller,  ///< refused: the first number is smaller than the second
};

/// A difference and the result it leaves.
struct CalcAnswer {
  CalcOutcome outcome = CalcOutcome::Shown;
  /// The result afterwards: the difference, never red, when Shown; the earlier
  /// result untouched (a red one stays red) when FirstSmaller.
  CalcResult result;
  friend bool operator==(const CalcAnswer&, const CalcAnswer&) = default;
};

/// The difference first − second (frames at 25 per second). 0 or more: Shown, the
/// difference with its text and not red (equal numbers give 00:00:00:00). Less than 0:
/// FirstSmaller, and the result stays `current`. A difference beyond 23,039,999, which
/// two box numbers never give, has an empty text. At a rate the text is the rate's.
CalcAnswer calculatorDifference(int32_t first, int32_t second, const CalcResult& current,
                                FrameRate rate = kPal);

/// What a character typed into the calculator window does.
enum class CalcCommand {
  None,      ///< not the window's: it goes on to the box
  Add,       ///< "+"
  Subtract,  ///< "-"
  Minimize,  ///< character 10 (Ctrl+Enter, Ctrl+J)
  Exit,      ///< character 17 (Ctrl+Q)
};

/// The command of a typed character (its code, 0 to 0x10FFFF); None for any other.
CalcCommand commandForCharacter(char32_t character) noexcept;

}  // namespace marnock
