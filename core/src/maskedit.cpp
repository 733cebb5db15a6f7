#include <core/maskedit.h>

#include <algorithm>

namespace marnock {

namespace {

constexpr bool isColonPosition(int p) { return p == 3 || p == 6 || p == 9; }

/// Character at 1-based position p.
char& at(std::string& text, int p) { return text[static_cast<size_t>(p - 1)]; }

/// Puts "*" back in every digit position p with k < p <= k + L.
void clearSelection(std::string& text, int k, int selectionLength) {
  if (selectionLength <= 0) return;
  const int last = std::min(k + selectionLength, kTimeCodeLength);
  for (int p = k + 1; p <= last; ++p) {
    if (!isColonPosition(p)) at(text, p) = '*';
  }
}

int digitOfKey(int keyCode) {
  // The numeric keypad's digits come 48 codes above the main row's.
  if (keyCode > 95) keyCode -= 48;
  if (keyCode >= '0' && keyCode <= '9') return keyCode - '0';
  return -1;
}

void editText(int keyCode, std::string& text, int& k, int selectionLength, const Beeper& beeper,
              FrameRate rate) {
  if (k >= kTimeCodeLength) return;
  if (keyCode == kKeyEnter) return;
  const int digit = digitOfKey(keyCode);
  if (keyCode != kKeyBackspace && keyCode != kKeyDelete && digit < 0) return;

  // Only the fallback to a slot that never held a valid text leaves a box with another
  // length; an editing key starts such a box over from the empty mask.
  if (text.size() != static_cast<size_t>(kTimeCodeLength)) text = emptyMask(rate);

  clearSelection(text, k, selectionLength);

  if (keyCode == kKeyBackspace) {
    if (k == 0) return;
    if (k == 3 || k == 6 || k == 9) --k;
    at(text, k) = '*';
    --k;
    return;
  }

  if (keyCode == kKeyDelete) {
    if (k == 2 || k == 5 || k == 8) ++k;
    at(text, k + 1) = '*';
    ++k;
    return;
  }

  // The largest hours (24) and frames (the timebase - 1) as their tens and units digits.
  const int lastFrame = rate.timebase() - 1;
  const bool framesField = k >= 8;
  const int tensLimit = framesField ? lastFrame / 10 : 2;
  const int unitsLimit = framesField ? lastFrame % 10 : 4;

  if (k == 2 || k == 5 || k == 8) ++k;
  if (k == 0 || k == 9) {
    if (digit > tensLimit) {
      beeper.playBeepPattern(beeps::refusedDigit);
      return;
    }
    // A units digit that could not follow the largest tens digit is dropped.
    const char units = at(text, k + 2);
    if (units > '0' + unitsLimit && units <= '9') at(text, k + 2) = '*';
  } else if (k == 3 || k == 6) {
    if (digit > 5) {
      beeper.playBeepPattern(beeps::refusedDigit);
      return;
    }
  } else if (k == 1 || k == 10) {
    if (at(text, k) == '0' + tensLimit && digit > unitsLimit) {
      beeper.playBeepPattern(beeps::refusedDigit);
      return;
    }
  }
  at(text, k + 1) = static_cast<char>('0' + digit);
  ++k;
}

}  // namespace

void editMaskKey(int keyCode, std::string& text, int& caret, int selectionLength,
                 TimeCodeState& state, const Beeper& beeper, FrameRate rate) {
  state.maskCheckOn = false;
  int k = std::clamp(caret, 0, kTimeCodeLength);
  editText(keyCode, text, k, std::max(selectionLength, 0), beeper, rate);
  caret = k;
  state.maskCheckOn = true;
}

}  // namespace marnock
