#include <core/timecode.h>

#include <array>
#include <cstring>

namespace marnock {

namespace {

// "00" to "99", so each field is one two-byte copy.
constexpr std::array<char, 200> kTwoDigits = [] {
  std::array<char, 200> digits{};
  for (int v = 0; v < 100; ++v) {
    digits[static_cast<std::size_t>(2 * v)] = static_cast<char>('0' + v / 10);
    digits[static_cast<std::size_t>(2 * v + 1)] = static_cast<char>('0' + v % 10);
  }
  return digits;
}();

}  // namespace

std::size_t writeAnyTimeCode(int64_t frames, char* out) noexcept {
  if (frames < 0) frames = 0;
  int64_t hours = frames / kFramesPerHour;
  const auto r1 = static_cast<int32_t>(frames % kFramesPerHour);
  const int32_t minutes = r1 / kFramesPerMinute;
  const int32_t r2 = r1 % kFramesPerMinute;
  const int32_t seconds = r2 / kFramesPerSecond;
  const int32_t rest = r2 % kFramesPerSecond;
  // Written by hand: the reader builds three texts per clip, and snprintf, then
  // growing a string a character at a time, dominated reading a long list.
  char* p = out;
  if (hours >= 100) {
    // The digits above the last two, from the right.
    char digits[20];
    char* first = digits + sizeof digits;
    for (int64_t high = hours / 100; high != 0; high /= 10)
      *--first = static_cast<char>('0' + high % 10);
    const auto n = static_cast<std::size_t>(digits + sizeof digits - first);
    std::memcpy(p, first, n);
    p += n;
    hours %= 100;
  }
  const auto two = [&p](int64_t v) {
    std::memcpy(p, kTwoDigits.data() + 2 * v, 2);
    p += 2;
  };
  two(hours);
  *p++ = ':';
  two(minutes);
  *p++ = ':';
  two(seconds);
  *p++ = ':';
  two(rest);
  return static_cast<std::size_t>(p - out);
}

std::size_t writeTimeCode(int32_t frames, char* out) noexcept {
  if (frames < 0 || frames > kMaxTextFrames) return 0;
  return writeAnyTimeCode(frames, out);
}

void appendTimeCode(std::string& out, int64_t frames) {
  char text[kMaxAnyTimeCodeLength];
  out.append(text, writeAnyTimeCode(frames, text));
}

std::optional<std::string> framesToTimeCode(int32_t frames) {
  char text[kTimeCodeLength + 1];
  const std::size_t n = writeTimeCode(frames, text);
  if (n == 0) return std::nullopt;
  return std::string(text, n);
}

namespace {

constexpr bool isColonPosition(size_t index) { return index == 2 || index == 5 || index == 8; }

int twoDigits(const std::string& digits, size_t at) {
  return (digits[at] - '0') * 10 + (digits[at + 1] - '0');
}

}  // namespace

void parseTimeCode(TimeCodeState& state, int slot, std::string& text, std::string& normalized,
                   bool& ok, int& badField, int32_t& frames) {
  state.maskCheckOn = false;
  ok = true;
  // A slot outside the table has no fallback text: the check fails and the text stays.
  const bool slotValid = slot >= 0 && slot < static_cast<int>(state.lastValidText.size());

  std::string digits;
  bool wellFormed = slotValid && text.size() == static_cast<size_t>(kTimeCodeLength);
  if (wellFormed) {
    digits = text;
    for (size_t i = 0; i < digits.size(); ++i) {
      char& c = digits[i];
      if (isColonPosition(i)) {
        if (c != ':') {
          wellFormed = false;
          break;
        }
        continue;
      }
      if (c == '*') c = '0';
      if (c < '0' || c > '9') {
        wellFormed = false;
        break;
      }
    }
  }

  if (wellFormed) {
    const int hours = twoDigits(digits, 0);
    const int minutes = twoDigits(digits, 3);
    const int seconds = twoDigits(digits, 6);
    const int frameField = twoDigits(digits, 9);
    // Every range check runs so that the rightmost failing field is the one reported.
    if (hours > 24) {
      ok = false;
      badField = 0;
    }
    if (minutes > 59) {
      ok = false;
      badField = 3;
    }
    if (seconds > 59) {
      ok = false;
      badField = 6;
    }
    if (frameField > 24) {
      ok = false;
      badField = 9;
    }
    if (ok) {
      frames = hours * kFramesPerHour + minutes * kFramesPerMinute + seconds * kFramesPerSecond +
               frameField;
      normalized = std::move(digits);
      state.lastValidText[static_cast<size_t>(slot)] = text;
      state.maskCheckOn = true;
      return;
    }
  }

  ok = false;
  if (slotValid) text = state.lastValidText[static_cast<size_t>(slot)];
  state.maskCheckOn = true;
}

int32_t timeCodeFrames(TimeCodeState& state, int slot, std::string text) {
  std::string normalized;
  bool ok = false;
  int badField = 0;
  int32_t frames = 0;
  parseTimeCode(state, slot, text, normalized, ok, badField, frames);
  return ok ? frames : 0;
}

}  // namespace marnock
