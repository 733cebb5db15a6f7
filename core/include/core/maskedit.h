#pragma once
// The key routine of the masked time code boxes.

#include <core/beep.h>
#include <core/timecode.h>

#include <string>

namespace marnock {

inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyDelete = 46;

/// Rewrites a box text and its caret for one key that went down (Windows key
/// codes: 8 Backspace, 13 Enter, 46 Delete, 48-57 digits, 96-105 keypad digits,
/// anything else ignored). caret is 0 to 11, selectionLength the selected
/// characters from it. A refused digit plays beeps::refusedDigit through beeper.
/// The separators at positions 3, 6 and 9 (":", at drop-frame ";" before the frames) are
/// skipped and never written. The frames field takes 00 to the rate's timebase - 1 (25
/// unless told): its tens digit up to (timebase - 1) / 10, and its units as the hours'
/// are, against the last frame's units. A text that is not 11 characters long starts
/// over from emptyMask(rate) on an editing key; nothing is written past its end.
/// Clears state.maskCheckOn while it runs and sets it when it returns.
void editMaskKey(int keyCode, std::string& text, int& caret, int selectionLength,
                 TimeCodeState& state, const Beeper& beeper, FrameRate rate = kPal);

}  // namespace marnock
